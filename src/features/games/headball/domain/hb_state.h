#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// One seated headball player as the service last placed him, in world units
// of the 1400 x 720 field (y down).
struct HbPlayer {
  QString id;
  double x = 0;
  double y = 0;
  int dir = 1;  // 1 faces larger x, -1 smaller
  bool kicking = false;
};

// One whole headball "state" frame; replaced whole, never edited.
struct HbState {
  QString phase = QStringLiteral("lobby");  // "lobby", "play", "end"
  QStringList joined;
  QList<HbPlayer> players;  // index = seat
  double ballX = 700;
  double ballY = 240;
  QList<int> scores{0, 0};  // at least two items
  bool freeze = false;      // the kick-off pause
  QString winner;
  QString chFrom;
  QString chTo;

  // Only seats 0 and 1 play: a name found later in the list is a watcher's.
  // An empty name matches no seat. -1 when `name` is not playing.
  int seatOf(const QString& name) const;
  // The score of seat 0 or 1; 0 for any other index.
  int scoreOf(int seat) const;
  QStringList playerIds() const;

  // Nullopt for a frame whose keys have types the frame never carries (the
  // caller keeps the last state).
  static std::optional<HbState> fromJson(const QJsonObject& frame);
};

}  // namespace tavrune
