#pragma once

#include "support/fake_service.h"
#include "support/game_server.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace tavrune::devservice {

// One finished two-seat game: who sat, and who won ("" for a draw).
struct DemoGameResult {
  QString game;
  QString room;
  QStringList players;
  QString winner;
};

// Every game the stand-in's board-game rooms have finished, in the order they
// ended: the statistics, the leaderboard, the achievements, the league and
// the tournaments all read it, so the next read shows a game just played.
class DemoGameResults : public QObject {
  Q_OBJECT
 public:
  static DemoGameResults& of(testing::FakeService& service);

  // Records each end of a game in `server`'s rooms once (a rematch that ends
  // is a game of its own).
  void observe(testing::GameServer& server, const QString& gameKey);
  void add(const DemoGameResult& result);
  const QList<DemoGameResult>& all() const { return results_; }

 Q_SIGNALS:
  void finished(const tavrune::devservice::DemoGameResult& result);

 private:
  explicit DemoGameResults(testing::FakeService& service);

  QList<DemoGameResult> results_;
  QSet<QString> endedRooms_;  // "<game> <room>" of rooms showing an end already recorded
};

}  // namespace tavrune::devservice
