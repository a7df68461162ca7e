#pragma once

#include "core/voice_session/media_room_client.h"
#include "core/voice_session/voice_types.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class GatewayClient;
class HttpClient;
class Timer;
struct GwEvent;

// The process-wide owner of the one media room the client can be in: a
// guild voice or stage channel, a match voice room or a meeting room. It
// fetches room credentials, keeps "activeVoice" for the rejoin after a
// restart, runs the heartbeat with moderation, AFK and stage checks, repairs
// dropped connections, drives microphone, camera and screen share, and
// carries the channel's activity and data messages. Changes are announced by
// changed(), coalesced to one per event-loop turn.
class VoiceSession : public QObject {
  Q_OBJECT
 public:
  using RoomFactory = std::function<std::unique_ptr<MediaRoomClient>(const RoomOptions&)>;
  using ClientSource = std::function<std::shared_ptr<HttpClient>()>;
  using ChannelLookup = std::function<std::optional<VoiceChannelInfo>(const QString& channelId)>;
  using MessageSink = std::function<void(const QString& text)>;
  using ChatNotifier = std::function<bool(const QString& title, const QString& body)>;

  static constexpr int kDefaultAfkTimeoutMin = 5;
  static constexpr qint64 kQuitLeaveLimitMs = 3000;
  static constexpr qint64 kHeartbeatMs = 10'000;
  static constexpr int kMaxReconnects = 5;
  static constexpr qint64 kRecentLeaveMs = 6000;
  static constexpr int kMaxChatLines = 500;
  static constexpr int kVolumeTries = 25;
  static constexpr qint64 kVolumeRetryMs = 80;

  // Empty arguments: the process gateway, LoopbackMediaRoom, and the shared
  // HTTP client of appContainer.
  explicit VoiceSession(GatewayClient* gateway = nullptr, RoomFactory roomFactory = {},
                        ClientSource clientSource = {}, QObject* parent = nullptr);
  ~VoiceSession() override;

  static VoiceSession& instance();

  // --- State ---
  // A room exists and a channel is set (also while connecting).
  bool connected() const;
  MediaRoomClient* room() const { return room_.get(); }
  // The room while its connection is up, else null; the settings page
  // switches devices on it and ignores failures.
  RoomDeviceControl* connectedRoom() const;
  const QString& channelId() const { return channelId_; }
  const QString& channelName() const { return channelName_; }
  const QString& guildName() const { return guildName_; }
  const QString& username() const { return username_; }
  bool isStage() const { return isStage_; }
  const QString& afkChannelId() const { return afkChannelId_; }
  int afkTimeoutMin() const { return afkTimeoutMin_; }
  bool inMatch() const { return inMatch_; }
  bool inMeeting() const { return inMeeting_; }
  const QString& meetingCode() const { return meetingCode_; }
  const QString& meetingLink() const { return meetingLink_; }
  bool premium() const { return premium_; }
  // "connecting", "connected", "reconnecting", "disconnected", "conn_lost",
  // or "" (idle, or errorText says why).
  const QString& statusKey() const { return statusKey_; }
  const QString& errorText() const { return errorText_; }
  // The text to show: the translated status, else errorText.
  QString status() const;
  bool leaving() const { return leaving_; }
  int reconnectAttempts() const { return reconnectAttempts_; }
  bool reconnectPending() const { return reconnectPending_; }
  int heartbeatMisses() const { return heartbeatMisses_; }
  bool forcedOut() const { return forcedOut_; }
  bool micOn() const { return micOn_; }
  bool camOn() const { return camOn_; }
  bool screenOn() const { return screenOn_; }
  bool deafened() const { return deafened_; }
  bool serverMuted() const { return serverMuted_; }
  bool pttHeld() const { return pttHeld_; }
  bool qualityLimited() const { return qualityLimited_; }
  const std::optional<QString>& sourceId() const { return sourceId_; }
  bool sourceIsWindow() const { return sourceIsWindow_; }
  // The stage's speakers in lower case.
  const QSet<QString>& stageSpeakers() const { return stageSpeakers_; }
  const QStringList& serverDeafened() const { return serverDeafened_; }
  // Why the microphone could not open (no input device, a failed capture);
  // empty when it is fine.
  const QString& micUnavailableReason() const { return micUnavailableReason_; }
  const QString& lastLeftChannelId() const { return lastLeftChannelId_; }
  bool recentlyLeftChannel(const QString& channelId) const;

  // --- Rooms ---
  // Enters a voice or stage channel; joining the channel one is in does nothing.
  QCoro::Task<> join(QString channelId, QString channelName, QString guildName, QString token, QString username,
                     bool isStage = false, QString afkChannelId = {}, int afkTimeoutMin = kDefaultAfkTimeoutMin);
  QCoro::Task<> joinMatch(QString matchId, QString group, QString url, QString mediaToken, bool premium,
                          QString username);
  QCoro::Task<> joinMeeting(QString mediaToken, QString url, bool premium, QString roomId, QString title,
                            QString username, QString code = {}, QString link = {});
  QCoro::Task<> leave();
  // Last words before the process exits: POST "/voice/leave" within 3 s.
  QCoro::Task<> leaveForQuit();
  // Rejoins the channel kept in "activeVoice" when a session is stored.
  QCoro::Task<> autoRejoinAfterRestart();

  // --- Microphone, deafen, volumes ---
  bool amSpeaker() const;
  // Reads the stage's speakers again (after a promotion or demotion).
  QCoro::Task<> syncStage();
  // None, or the text that says why the microphone stays closed.
  QCoro::Task<std::optional<QString>> toggleMic();
  QCoro::Task<> toggleDeafen();
  // A push-to-talk edge from the native key hook.
  void onNativePtt(bool down);
  QCoro::Task<> pttDown();
  QCoro::Task<> pttUp();
  // Applies the push-to-talk mode (AppSettings.ptt) to the microphone.
  QCoro::Task<> applyInputMode();
  // Restarts an open microphone with the current capture options.
  QCoro::Task<> reapplyMic();
  // The platform's device list changed (also without a room).
  void onDevicesChanged(const QList<MediaDevice>& devices);
  double userVolume(const QString& identity) const;
  void setUserVolume(const QString& identity, double volume);
  void applyUserVolume(const QString& identity, double volume);
  void applyScreenAudioVolume(const QString& identity, double volume);
  bool setTrackVolume(const QString& sid, double volume);
  bool isLocallyMuted(const QString& identity) const;
  void setLocalMute(const QString& identity, bool muted);
  QList<VoiceMember> members() const;
  QStringList otherParticipants() const;
  bool hasScreenAudio(const QString& identity) const;

  // --- Camera and screen ---
  QCoro::Task<> toggleCam();
  QCoro::Task<> setScreenShare(bool enabled, std::optional<QString> sourceId = std::nullopt,
                               bool sourceIsWindow = false);
  QList<VoiceTile> videoTiles() const;
  std::optional<QString> pipTrack() const;
  std::optional<QString> focusedTrack;
  const std::optional<QString>& fullscreenTrack() const { return fullscreenTrack_; }
  void setFullscreenTrack(std::optional<QString> track);
  // Whether a view on screen shows the room's video (the page, the game
  // overlay): each view claims while it is visible and releases once, so
  // one view closing leaves the others' claims standing.
  bool viewOpen() const { return viewClaims_ > 0; }
  void claimView();
  void releaseView();

  // --- Activities, data, chat ---
  QCoro::Task<std::optional<QString>> startGame(QString gameKey);
  QCoro::Task<std::optional<QString>> startActivity(QString url);
  QCoro::Task<bool> stopActivity();
  QCoro::Task<bool> stopGame() { return stopActivity(); }
  QCoro::Task<> seekActivity(double seconds);
  QCoro::Task<> setActivityPlaying(bool playing);
  bool amActivityHost() const;
  bool amGameHost() const;
  QCoro::Task<> publishActivityData(QVariantMap data);
  // The same for a message already in JSON form (no conversion on the way).
  QCoro::Task<> publishActivityMessage(QJsonObject message);
  const std::optional<WatchActivity>& watchActivity() const { return watchActivity_; }
  double watchPosition() const { return watchPosition_; }
  const std::optional<GameActivitySession>& gameActivity() const { return gameActivity_; }
  int gameEndedCount() const { return gameEndedCount_; }
  const QList<QHash<QString, QString>>& voiceChat() const { return voiceChat_; }

  // --- Match voice ---
  const QString& matchGroup() const { return matchGroup_; }
  const std::optional<MatchVoiceMode>& matchVoiceMode() const { return matchVoiceMode_; }
  const QSet<QString>& matchMuted() const { return matchMuted_; }
  const QHash<QString, int>& voteCounts() const { return voteCounts_; }
  qint64 voteDeadline() const { return voteDeadline_; }
  const std::optional<QString>& myVote() const { return myVote_; }
  void markMyVote(MatchVoiceMode mode);
  QString suggestedPartner(const QStringList& candidates) const;

  // --- Wiring ---
  // What the loaded guilds know of a channel, for a moderator's move.
  void setChannelLookup(ChannelLookup lookup) { channelLookup_ = std::move(lookup); }
  // Short, non-persistent messages (the app's messenger).
  void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }
  // A desktop notification for a voice chat line while the window is not
  // focused; the wiring checks the focus and answers whether it showed one.
  void setChatNotifier(ChatNotifier notifier) { chatNotifier_ = std::move(notifier); }
  // The gateway event handler (public for the event tests).
  void onGatewayEvent(const GwEvent& event);

 Q_SIGNALS:
  void changed();
  // Received data messages on topic "activity": as they came, with the
  // sender the room names (activityPayload, read by each listener as it
  // needs: a drawing catch-up is megabytes), and read strictly as a variant
  // map with "_from" added (made only while someone listens).
  void activityPayload(const QByteArray& payload, const QString& sender);
  void activityData(const QVariantMap& data);

 private:
  struct Credentials {
    QString url;
    QString token;
    std::optional<bool> premium;
    bool complete = true;  // both "url" and "token" were texts
  };

  bool isCurrentJoin(quint64 serial) const { return serial == joinSerial_; }
  void beginRoom(const QString& channelId);
  void resetRoomState();
  void resetMatchVoiceState();
  QCoro::Task<> connectRoom(quint64 serial);
  QCoro::Task<std::optional<Credentials>> fetchCredentials(QString channel, int* status, QJsonObject* reply);
  void showRestriction(const QJsonObject& reply);
  RoomOptions roomOptions() const;
  void wireRoom(MediaRoomClient* room);
  QCoro::Task<> setUpMicrophone(MediaRoomClient* room);
  void teardown();
  void onRoomConnected();
  void onRoomReconnected();
  void onRoomDisconnected();
  void onParticipantConnected(const QString& identity, const QString& metadata);
  void onParticipantDisconnected(const QString& identity, const QString& metadata);
  void onTrackSubscribed(const QString& identity, const QString& sid);
  void onData(const QByteArray& payload, const QString& topic, const QString& sender);
  void setPtt(bool down);
  bool micMayOpen() const;
  void sendLeave(const QString& channelId);
  void snack(const QString& text);
  std::shared_ptr<HttpClient> client() const;
  GatewayClient& gateway() const;
  void ensureGatewaySubscription();
  void notify();

  // Heartbeat, moderation, AFK, stage, reconnect.
  void startHeartbeat();
  void voiceHeartbeat();
  QCoro::Task<> heartbeatStatus(QString channel, quint64 serial);
  QCoro::Task<> enforceModeration();
  void checkAfk();
  void scheduleReconnect();
  QCoro::Task<> reconnectAttempt(quint64 serial);
  QCoro::Task<> moveTo(QString channelId);
  QCoro::Task<> setMic(bool enabled);

  // Volumes.
  void retryTrackVolume(QString sid, double volume, int triesLeft);

  // Video.
  bool premiumTier() const;
  void syncMediaFlags();
  void onPublishQualityLimit();
  QCoro::Task<> restartScreenShare(QString sourceId, bool sourceIsWindow);

  // Activities.
  QCoro::Task<> loadActivity(quint64 serial);
  QCoro::Task<> loadHistory(quint64 serial);
  void applyGame(const QString& key, const QString& host);
  void applyActivity(const WatchActivity& activity, std::optional<double> position, bool useOwnPosition);
  void onActivityEvent(const GwEvent& event);
  void clearActivity();
  void onWatchTick();
  QCoro::Task<> pushActivityState();
  QCoro::Task<std::optional<QString>> startWith(QJsonObject body);
  void appendChatLine(QHash<QString, QString> line);

  // Match voice.
  void onVoiceMode(const GwEvent& event);
  void onVoiceVote(const GwEvent& event);
  void applyMatchVoiceMode();
  QString ownGroup() const;

  QPointer<GatewayClient> gateway_;
  RoomFactory roomFactory_;
  ClientSource clientSource_;
  ChannelLookup channelLookup_;
  MessageSink messageSink_;
  ChatNotifier chatNotifier_;
  std::unique_ptr<MediaRoomClient> room_;
  QMetaObject::Connection gatewaySubscription_;
  QPointer<Timer> heartbeatTimer_;
  QPointer<Timer> reconnectTimer_;
  QPointer<Timer> watchTicker_;
  QPointer<Timer> watchPushTimer_;
  // Rises with every join and leave; a step that finds another number after
  // a wait belongs to a room that was superseded.
  quint64 joinSerial_ = 0;

  QString channelId_;
  QString channelName_;
  QString guildName_;
  QString username_;
  QString token_;
  bool isStage_ = false;
  QString afkChannelId_;
  int afkTimeoutMin_ = kDefaultAfkTimeoutMin;
  bool inMatch_ = false;
  bool inMeeting_ = false;
  std::optional<Credentials> presetCredentials_;
  QString meetingCode_;
  QString meetingLink_;
  bool premium_ = false;

  QString statusKey_;
  QString errorText_;
  bool leaving_ = false;
  int reconnectAttempts_ = 0;
  bool reconnectPending_ = false;
  int heartbeatMisses_ = 0;
  bool forcedOut_ = false;
  bool notifyScheduled_ = false;

  bool micOn_ = true;
  bool camOn_ = false;
  bool screenOn_ = false;
  // What the user last asked of the camera, and how many asks of camera and
  // screen went out: a change that finishes after a newer one, or after its
  // room was left, leaves the state alone.
  bool camWanted_ = false;
  quint64 camRequests_ = 0;
  quint64 screenRequests_ = 0;
  bool deafened_ = false;
  bool serverMuted_ = false;
  bool pttHeld_ = false;
  std::optional<QDateTime> deafenedSince_;
  bool qualityLimited_ = false;
  std::optional<QString> sourceId_;
  bool sourceIsWindow_ = false;
  std::optional<QString> fullscreenTrack_;
  int viewClaims_ = 0;
  QString micUnavailableReason_;

  QSet<QString> stageSpeakers_;
  QStringList serverDeafened_;

  QString matchGroup_;
  std::optional<MatchVoiceMode> matchVoiceMode_;
  QSet<QString> matchMuted_;
  qint64 voteDeadline_ = 0;
  QHash<QString, int> voteCounts_;
  std::optional<QString> myVote_;

  std::optional<WatchActivity> watchActivity_;
  double watchPosition_ = 0;
  std::optional<qint64> watchPositionAtMs_;
  std::optional<GameActivitySession> gameActivity_;
  int gameEndedCount_ = 0;
  QList<QHash<QString, QString>> voiceChat_;

  QString lastLeftChannelId_;
  QDateTime lastLeftAt_;
};

}  // namespace tavrune
