#pragma once

#include "features/games/caravan/domain/caravan_rules.h"
#include "support/stand_in_room_rules.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

namespace tavrune::testing {

inline constexpr char kCaravanGameKey[] = "caravan";

// The caravan service on "/caravan/ws", the authority of the game: every
// connection gets its own "snap" (at most one per 66 ms), one-shot "fx"
// frames go to the connections they concern. A joined player starts at 3 or
// more with the sender's settings, clamped, and 3 s later the game runs:
// traitors and tasks drawn from the seeded source (or `traitors` when
// given). Positions and the clock are the service's own: a "pos" farther
// than the walking speed allows is refused, one through a wall is cut where
// the wall stops it (ghosts pass). Kills, reports, meetings, repairs, tasks
// and vents are checked against the same reaches the client offers them in,
// with a little slack. A meeting ends when every living player voted or its
// time ran out; the one name with most votes (more than skips) is ejected.
// The crew win when all crew tasks are done or no traitor lives; the
// traitors at parity or when a reactor fuse burns down. Secrets stay with
// their owners: "you" and "tasks" per viewer, "roles" and "winner" only at
// "end", other vented players and ghosts hidden from the living and the
// watchers, others' votes blank when votes are anonymous. Stand-in players
// ("standin1"...) sit in the lobby from the start and play: the crew walk to
// their tasks and stay at each a moment, report bodies they pass and go to the nearest panel to
// repair a sabotage; a traitor kills whom it meets, sabotages (the lights,
// then the reactor, by turns) every kStandInSabotageMs of play, and now and
// then walks to a vent, goes in, comes up at the linked one and out; all
// skip in meetings.
class CaravanRoomRules final : public StandInRoomRules {
 public:
  static constexpr int kMinPlayers = 3;
  static constexpr qint64 kStartDelayMs = 3'000;
  // What a position or an action may be off by, in world units: frames
  // leave every 66 ms while the player keeps walking.
  static constexpr double kSlack = 40;
  static constexpr double kActionSlack = 10;
  static constexpr qint64 kStandInStepMs = 200;
  static constexpr qint64 kStandInSabotageMs = 30'000;
  static constexpr qint64 kStandInVentStepMs = 800;
  // How long a crew stand-in stays at a station, as a player does over the
  // mini-game, before the task counts.
  static constexpr qint64 kStandInTaskMs = 2'500;

  CaravanRoomRules(GameRoomEnv env, int standIns = 0, QStringList traitors = {});

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  qint64 deadlineMs() const override;
  void deadlinePassed() override;
  QList<Effect> takeEffects() override;

  // For tests and the stand-ins: where a player stands, whether it lives.
  CvVec positionOf(const QString& player) const;
  void placeForTest(const QString& player, const CvVec& at);
  bool isAlive(const QString& player) const;
  bool isTraitor(const QString& player) const;
  bool isVented(const QString& player) const;
  QStringList tasksOf(const QString& player) const;
  const CaravanConfig& config() const { return config_; }
  const CaravanMapData& map() const { return map_; }
  const QString& winner() const { return winner_; }

 private:
  struct Seat {
    QString name;
    bool traitor = false;
    bool alive = true;
    CvVec at;
    int dir = 0;
    bool vented = false;
    int ventIndex = -1;
    qint64 lastMoveMs = 0;
    qint64 killReadyMs = 0;
    QStringList tasks;
    QSet<QString> done;
    int emergencies = 0;
    // Stand-ins: the path to walk and where it leads; a traitor's next step
    // in a vent.
    QList<CvVec> path;
    QString goal;
    qint64 ventStepDueMs = 0;
    bool hopped = false;
    qint64 taskDoneAtMs = 0;
  };
  struct Body {
    CvVec at;
    QString victim;
  };

  Verdict lobbyAct(const QString& user, const QString& op, const QJsonObject& frame);
  Verdict playAct(Seat& seat, const QString& op, const QJsonObject& frame);
  Verdict move(Seat& seat, const QJsonObject& frame);
  Verdict kill(Seat& killer, const QString& victim);
  Verdict vote(Seat& voter, const QJsonObject& frame);
  void begin();
  void openMeeting(const QString& caller);
  void closeMeeting();
  void checkWin();
  void finish(const QString& winner);
  void effect(QStringList to, const QString& kind, QJsonObject data, bool everyone = false);
  double visionOf(const Seat& seat) const;
  Seat* seatOf(const QString& name);
  const Seat* seatOf(const QString& name) const;
  int livingTraitors() const;
  int livingCrew() const;
  QJsonObject playersFor(const QString& viewer) const;
  void standInsPlay();
  void standInWalk(Seat& seat);
  void standInWalkTo(Seat& seat, const QString& goal, const CvVec& to);
  void standInTraitor(Seat& seat);
  bool standInRepair(Seat& seat);
  QList<CvVec> pathTo(const CvVec& from, const CvVec& to) const;

  QStringList fixedTraitors_;
  CaravanConfig config_;
  CaravanMapData map_;
  QJsonObject mapJson_;
  QList<Seat> seats_;
  QList<Body> bodies_;
  QList<std::pair<QString, QString>> votes_;  // voter -> target ("" skip), in vote order
  QString sabotage_;
  qint64 sabotageEndMs_ = 0;
  qint64 startAtMs_ = 0;
  qint64 standInDueMs_ = 0;
  qint64 standInSabotageDueMs_ = 0;
  bool nextSabotageReactor_ = false;
  int tasksDone_ = 0;
  int tasksTotal_ = 0;
  QString winner_;
  QString lastEjected_;
  QString lastRole_;
  QList<Effect> effects_;
};

// The bazaar: quarters in the four corners and the great court between,
// laid out as the bazaar painting draws them.
const CaravanMapData& caravanBazaarMap();

}  // namespace tavrune::testing
