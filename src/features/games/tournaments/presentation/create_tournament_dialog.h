#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// What the create dialog was left holding when "tr_create" closed it.
struct NewTournament {
  QString name;  // trimmed
  QString game;
  qint64 reward = 0;
};

// The create dialog: a name, one of the rated games (chess first) and a
// reward. None when it was cancelled or dismissed.
QCoro::Task<std::optional<NewTournament>> askNewTournament(QPointer<QWidget> context);

}  // namespace tavrune
