#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavrune {

// One ball as the service placed it: 0 the cue ball, 1-7 solids, 8 the
// black, 9-15 stripes.
struct PoolBall {
  int id = 0;
  double x = 0;
  double y = 0;
  bool pocketed = false;
};

// One whole pool "state" frame; replaced whole, never edited.
struct PoolState {
  QString phase = QStringLiteral("lobby");  // "lobby", "play", "end"
  QStringList players;
  QStringList joined;
  QString turn;
  QMap<QString, QString> groups;  // player -> "solid" / "stripe"
  bool inHand = false;
  QString winner;
  QString foul;  // "scratch", "wrong_first", "no_rail", "no_contact", "timeout"
  QList<PoolBall> balls;
  QString chFrom;
  QString chTo;

  // The group entry of `name` ignoring case; "" when it has none (and for
  // an empty name).
  QString groupOf(const QString& name) const;
  // Whether the state lists ball `id` as pocketed.
  bool isPocketed(int id) const;

  // Nullopt for a frame whose keys hold types the service never sends (the
  // caller keeps the last state).
  static std::optional<PoolState> fromJson(const QJsonObject& frame);
};

// One frame of a shot's playback: the balls it names, in its order.
struct PoolShotFrame {
  QList<int> order;
  QHash<int, QPointF> at;
  void put(int id, QPointF p);
};

// The frames of a "shot" frame; nullopt when its values have the wrong types.
std::optional<QList<PoolShotFrame>> readPoolShotFrames(const QJsonObject& frame);

// Whether ball `id` belongs to `group` ("solid" 1-7, "stripe" 9-15).
bool poolBallIsMine(const QString& group, int id);

}  // namespace tavrune
