#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <utility>

namespace tavrune {

// World coordinates: x to the right, y downwards, in a 2400 x 1600 world.
struct CvVec {
  double x = 0;
  double y = 0;
  double dist(const CvVec& o) const;
  bool operator==(const CvVec& o) const = default;
};

// A player's pose; `dir` 0 down, 1 left, 2 right, 3 up.
struct CvPose {
  double x = 0;
  double y = 0;
  int dir = 0;
  bool moving = false;
  bool vented = false;
  CvVec at() const { return {x, y}; }
};

struct CvRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const CvRect& o) const = default;
};

struct CvStation {
  QString id;
  CvVec pos;
  QString kind;  // picks the mini-game
  bool operator==(const CvStation& o) const = default;
};

struct CvPanel {
  QString id;
  CvVec pos;
  bool operator==(const CvPanel& o) const = default;
};

struct CvVent {
  int id = 0;
  CvVec pos;
  QList<int> links;
  bool operator==(const CvVent& o) const = default;
};

struct CvKillFx {
  CvVec at;
  QString victim;
  qint64 startMs = 0;  // local clock
};

// The mini-game kind of a station or task id: what stands before its first
// "_" when that is not the first character, else the whole id.
QString cvStationKind(const QString& id);

// An insertion-ordered text map: the service's key order decides which key
// matches the user when several differ only in case, and the order of the
// result list.
class CvTextMap {
 public:
  void insert(const QString& key, QString value);
  const QList<std::pair<QString, QString>>& entries() const { return entries_; }
  std::optional<QString> value(const QString& key) const;
  bool isEmpty() const { return entries_.isEmpty(); }
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  QList<std::pair<QString, QString>> entries_;
};

// The same for whole numbers (emergency meetings called per player).
class CvCountMap {
 public:
  void insert(const QString& key, qint64 value);
  const QList<std::pair<QString, qint64>>& entries() const { return entries_; }
  std::optional<qint64> value(const QString& key) const;

 private:
  QList<std::pair<QString, qint64>> entries_;
};

// The settings of one game.
struct CaravanConfig {
  int impostors = 0;  // 0: the service chooses
  int killCooldownMs = 25000;
  int meetingSec = 90;
  int emergencyPerPlayer = 1;
  int sabotageFuseSec = 45;
  int tasksPerCrew = 4;
  double moveSpeed = 260;
  double crewVision = 460;
  double traitorVision = 640;
  bool anonymousVotes = false;
  bool confirmEjects = true;
  QString mapId;

  // Throws nlohmann::json::exception for a value of the wrong kind.
  static CaravanConfig fromJson(const nlohmann::ordered_json& v);
  // The twelve keys in the order above, the reals written as reals.
  nlohmann::ordered_json toJson() const;
  bool operator==(const CaravanConfig& o) const = default;
};

// The client's view of the game, rebuilt from every snapshot.
struct CaravanState {
  QString phase = QStringLiteral("lobby");
  CaravanConfig config;
  QStringList roster;
  QSet<QString> joined;
  QSet<QString> alive;
  qint64 tasksDone = 0;
  qint64 tasksTotal = 0;
  CvCountMap emergencyUsed;
  QString sabotageKind;
  qint64 sabotageDeadlineMs = 0;
  CvTextMap votes;
  QString winner;
  CvTextMap roles;
  qint64 deadlineMs = 0;
  qint64 startInMs = 0;

  bool sabotageActive() const { return !sabotageKind.isEmpty(); }
  static CaravanState fromServer(const nlohmann::ordered_json& snap);
};

}  // namespace tavrune
