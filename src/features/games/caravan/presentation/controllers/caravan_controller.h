#pragma once

#include "core/game_ui/game_controller.h"
#include "features/games/caravan/domain/caravan_rules.h"
#include "features/games/caravan/domain/caravan_snap.h"

#include <QHash>
#include <QPointer>

namespace tavrune {

class VoiceSession;

// The caravan game on "/caravan/ws". The service decides everything; this
// keeps its last snapshot, the own predicted position (moved by the game
// view each frame, overridden only when the service's drifts too far), the
// other players' poses, the bodies and the short effects the page shows,
// and offers each action only when the rules allow it.
class CaravanController final : public GameController {
  Q_OBJECT
 public:
  static constexpr qint64 kPumpMs = 66;
  static constexpr qint64 kNotifyMs = 250;
  static constexpr qint64 kBannerMs = 2500;
  static constexpr qint64 kKillFlashMs = 700;
  static constexpr qint64 kEjectMs = 3600;
  static constexpr qint64 kKillFxMs = 2600;
  static constexpr int kKillFxKept = 6;

  CaravanController(VoiceSession& voice, const QString& channel, GameSocket::TokenSource tokens = {},
                    QObject* parent = nullptr);

  // Connects and starts the 66 ms position pump and the 250 ms notify tick.
  void startPlay();
  // The base's dispose, and the pump and the tick stop with it, not at
  // their next firing.
  void dispose();

  const CaravanState& view() const { return view_; }
  const QString& myRole() const { return myRole_; }
  const QStringList& myTasks() const { return myTasks_; }
  const QSet<QString>& doneLocal() const { return doneLocal_; }
  const CaravanConfig& lobbyConfig() const { return lobbyConfig_; }
  QString me() const;
  // The own player's id as the service writes it in "players" (its case may
  // differ from the user name); the user name while it lists no own entry.
  QString selfId() const { return selfId_.isEmpty() ? me() : selfId_; }

  // --- Own pose (the game view writes these each frame) ---
  CvVec myPos;
  int myDir = 0;
  bool moving = false;
  bool vented() const { return vented_; }
  const QList<std::pair<QString, CvPose>>& remote() const { return remote_; }
  const QList<CvBody>& bodies() const { return bodies_; }
  const QList<CvKillFx>& killFx() const { return killFx_; }
  // Drops kill effects older than their show time (the game view, each frame).
  void expireKillFx();

  // --- Effects ---
  const QString& bannerKey() const { return bannerKey_; }
  qint64 bannerUntilMs() const { return bannerUntilMs_; }
  qint64 killFlashUntilMs() const { return killFlashUntilMs_; }
  const QString& ejectWho() const { return ejectWho_; }
  const QString& ejectRole() const { return ejectRole_; }
  qint64 ejectUntilMs() const { return ejectUntilMs_; }
  bool bannerVisible() const { return now() < bannerUntilMs_; }
  bool ejectVisible() const { return now() < ejectUntilMs_; }
  bool killFlashVisible() const { return now() < killFlashUntilMs_; }

  // --- Lobby ---
  QStringList present() const;
  bool canStart() const;
  void joinLobby();
  void leaveLobby();
  void requestStart();
  void requestReset();
  void setLobbyConfig(const CaravanConfig& config);

  // --- Rules ---
  bool amTraitor() const { return myRole_ == QLatin1String("traitor"); }
  bool amAlive() const;
  bool inPlay() const { return view_.phase == QLatin1String("play"); }
  std::optional<QString> killTarget() const;
  qint64 killCdRemainingMs() const;
  bool canReport() const;
  bool canEmergency() const;
  std::optional<QString> taskHere() const;
  std::optional<QString> fixHere() const;
  std::optional<CvVent> ventHere() const;
  double visionRadius() const;

  void attemptKill(const QString& victim);
  void report();
  void emergency();
  // Sends the finished station unless it is done already; false when the
  // frame could not go out now: it then goes out on the next snapshot over
  // a sound link of the same game.
  bool doTask(const QString& station);
  void markDoneOptimistic(const QString& station);
  // A won mini-game: the crew report it, and everyone counts it done at once
  // (a traitor's on its own screen only).
  void finishTask(const QString& station);
  // Stations won while the link was down, not yet told to the service.
  const QSet<QString>& unsentTasks() const { return unsent_; }
  void fix(const QString& panel);
  void enterVent();
  void hopVent();
  void exitVent();
  void sabotage(const QString& kind);
  void vote(const QString& target);
  // Lets the page and its widgets refresh now (a kill target came or went).
  void notifyNow() { notify(); }

  qint64 now() const;

 protected:
  bool applyState(const QJsonObject& frame) override;
  void otherFrame(const QJsonObject& frame) override;

 private:
  void applySnap(CaravanSnap snap);
  void applyFx(const CaravanFx& fx);
  void reconcilePhase();
  void sendUnsentTasks();
  void flash(const QString& key);
  void pumpPos();
  void sendOp(const json::Fields& fields);
  template <typename T>
  std::optional<qint64> caseKeyCount(const T& map) const;

  VoiceSession& voice_;
  CaravanState view_;
  QString myRole_;
  QStringList myTasks_;
  QSet<QString> doneLocal_;
  bool vented_ = false;
  QString selfId_;
  QList<std::pair<QString, CvPose>> remote_;
  QList<CvBody> bodies_;
  // The frame the socket's cut read, until its dispatch comes here.
  std::optional<CaravanFrame> pendingFrame_;
  QString bannerKey_;
  qint64 bannerUntilMs_ = 0;
  qint64 killFlashUntilMs_ = 0;
  QList<CvKillFx> killFx_;
  QString ejectWho_;
  QString ejectRole_;
  qint64 ejectUntilMs_ = 0;
  qint64 killReadyAtMs_ = 0;
  CaravanConfig lobbyConfig_;
  QPointer<Timer> pump_;
  QPointer<Timer> tick_;
  std::optional<CvPose> lastSentPose_;
  // A page opened mid-game takes its first snapshot in play for a start
  // from the lobby: spawn, kill cooldown and all.
  QString lastPhase_ = QStringLiteral("lobby");
  bool sawSnapshot_ = false;
  QSet<QString> unsent_;
};

}  // namespace tavrune
