#pragma once

#include <QJsonValue>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace tavrune {

class HttpClient;

// One bracket match to start: its tournament and game, and its "round" and
// "slot" as the bracket sent them.
struct TournamentMatchStart {
  std::shared_ptr<HttpClient> http;
  int tournamentId = 0;
  QString game;
  QJsonValue round;
  QJsonValue slot;
};

// Starts the user's bracket match from `sheet`: the adult notice, POST
// "/tournaments/match/start" (its refusals explained by their dialogs), the
// matchmaking status, the sheet's `reload`, then the match itself. Once the
// service has accepted, the match is entered through the window, which
// outlives the sheet, so closing the sheet meanwhile no longer drops it;
// when the status gives no way in, the match is left and "mm_error" says so.
QCoro::Task<> startTournamentMatch(QPointer<QWidget> sheet, TournamentMatchStart start,
                                   std::function<QCoro::Task<>()> reload);

}  // namespace tavrune
