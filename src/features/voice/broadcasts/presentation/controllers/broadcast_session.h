#pragma once

#include "core/voice_session/media_room_client.h"
#include "core/voice_session/voice_types.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class BroadcastRemoteDataSource;
class GatewayClient;
class Timer;
struct GwEvent;

enum class BroadcastMode { Idle, Streamer, Viewer };
QString broadcastModeText(BroadcastMode mode);

// The user's part in live broadcasts: going live from the app (its own
// media room beside the voice session's, never touching it) or from an
// encoder, or watching one broadcast in its room or over its CDN stream.
// Every change ends in changed(), coalesced to one per event-loop turn.
// Each start and watch carries a number; one that a newer operation
// superseded while it waited lets go of whatever it made.
class BroadcastSession : public QObject {
  Q_OBJECT
 public:
  using RoomFactory = std::function<std::unique_ptr<MediaRoomClient>(const QString& url, const RoomOptions&)>;
  using ApiSource = std::function<std::shared_ptr<BroadcastRemoteDataSource>()>;

  static constexpr qint64 kHeartbeatMs = 30'000;
  static constexpr qint64 kWatchBeatMs = 20'000;
  static constexpr int kMaxChatLines = 500;
  // A received line and its sender's name are cut to these lengths.
  static constexpr int kMaxChatLineChars = 500;
  static constexpr int kMaxChatNameChars = 64;

  // Empty arguments: the process gateway, the media backend the address
  // names, and the data source of appContainer.
  explicit BroadcastSession(GatewayClient* gateway = nullptr, RoomFactory roomFactory = {}, ApiSource api = {},
                            QObject* parent = nullptr);
  ~BroadcastSession() override;

  static BroadcastSession& instance();

  // --- State ---
  BroadcastMode mode() const { return mode_; }
  MediaRoomClient* room() const { return room_.get(); }
  bool obsActive() const { return obsActive_; }
  const QString& rtmpUrl() const { return rtmpUrl_; }
  const QString& streamKey() const { return streamKey_; }
  const QString& inputType() const { return inputType_; }
  const QString& streamer() const { return streamer_; }
  const QString& broadcastId() const { return broadcastId_; }
  const QString& title() const { return title_; }
  const QString& guildId() const { return guildId_; }
  const QString& myName() const { return myName_; }
  qint64 viewers() const { return viewers_; }
  const QString& hlsUrl() const { return hlsUrl_; }
  bool saving() const { return saving_; }
  bool durationLimitHit() const { return durationLimitHit_; }
  bool cdnWatch() const { return cdnWatch_; }
  bool ended() const { return ended_; }
  const QString& statusKey() const { return statusKey_; }
  const QString& errorText() const { return errorText_; }
  bool micOn() const { return micOn_; }
  bool camOn() const { return camOn_; }
  bool screenOn() const { return screenOn_; }
  VideoQuality quality() const { return quality_; }
  const QList<StreamChatMsg>& chat() const { return chat_; }
  bool stopping() const { return stopping_; }
  bool premium() const { return premium_; }
  // A start (from the app or an encoder) waits for the service.
  bool starting() const { return starting_; }
  bool heartbeatRunning() const;
  bool watchBeatRunning() const;
  // The translated status, else errorText.
  QString status() const;

  // --- Going live from the app ---
  // None on success, else a text key or the service's error text.
  QCoro::Task<std::optional<QString>> startBroadcast(QString guildId, QString title);
  QCoro::Task<> stopBroadcast();
  QCoro::Task<> toggleMic();
  QCoro::Task<> toggleCam();
  QCoro::Task<> setScreenShare(bool on, std::optional<QString> sourceId = std::nullopt, bool sourceIsWindow = false);
  // The own camera and screen, as tiles.
  QList<VoiceTile> selfTiles() const;
  bool consumeDurationLimit();

  // --- Going live from an encoder ---
  QCoro::Task<std::optional<QString>> startObsBroadcast(QString guildId, QString title,
                                                        QString inputType = QStringLiteral("rtmp"));
  QCoro::Task<> stopObsBroadcast();

  // --- Watching ---
  QCoro::Task<std::optional<QString>> watch(QString streamer);
  QCoro::Task<> leaveWatch();
  // A page that opened a watch of `streamer` closes: a watch of it still
  // waiting for the service is cancelled, a running one is left.
  void closeWatchOf(const QString& streamer);
  QCoro::Task<> setCdnWatch(bool on);
  // Kept from one broadcast to the next; every subscribed remote video of
  // the room is asked for that layer, and so is each one subscribed later.
  QCoro::Task<> setQuality(VideoQuality quality);
  // The remote video to show: the first screen share, else the first other
  // video; none without a room.
  std::optional<QString> streamTrack() const;

  // --- Chat, CDN, clips ---
  QCoro::Task<> sendChat(QString text);
  QCoro::Task<std::optional<QString>> enableCdn(bool save);
  struct ClipResult {
    std::optional<QString> errorKey;
    std::optional<QString> url;
  };
  QCoro::Task<ClipResult> createClip();

  // Sign-out: ends what the user is doing with the old account's token
  // still in place, and forgets the ingest address and key.
  void endForSignOut();

 Q_SIGNALS:
  void changed();

 private:
  struct Reply;
  void notify();
  std::shared_ptr<BroadcastRemoteDataSource> api() const;
  GatewayClient& gateway() const;
  RoomOptions roomOptions() const;
  // Joins the room of a token reply; afterwards room() is empty when it
  // failed. False when operation `op` was superseded meanwhile (the room it
  // made is let go).
  QCoro::Task<bool> connectRoom(QJsonObject reply, int op);
  void attachRoom(MediaRoomClient* room);
  void teardown();
  void reset();
  void stopWatchBeat(bool sendLeave = true);
  void restoreObsStreamer();
  // Ends the own encoder broadcast at once (the service is told, not awaited).
  void endObsBroadcast();
  // The own in-app broadcast loses its room: the service is told, so it
  // keeps no live broadcast without media or heartbeat.
  void dropOwnLiveRoom();
  bool liveFromApp() const { return mode_ == BroadcastMode::Streamer && !obsActive_ && room_; }
  bool premiumTier() const;
  void subscribeGateway();
  void onGateway(const GwEvent& event);
  QCoro::Task<> endedByService(bool durationLimit);
  QCoro::Task<> pulse();
  QCoro::Task<> applyQuality();
  // `keepChat`: the room again after the CDN stream of the same broadcast.
  QCoro::Task<std::optional<QString>> watchIn(QString streamer, bool keepChat);
  // The microphone chosen while the room was being joined goes out.
  QCoro::Task<> publishChosenMic();
  QCoro::Task<> watchPulse();
  void fireStop();
  void fireWatchLeave(const QString& streamer);

  GatewayClient* gateway_;
  RoomFactory roomFactory_;
  ApiSource apiSource_;

  std::unique_ptr<MediaRoomClient> room_;
  QList<QMetaObject::Connection> roomListener_;
  Timer* heartbeatTimer_ = nullptr;
  Timer* watchBeatTimer_ = nullptr;
  QMetaObject::Connection gatewaySub_;

  BroadcastMode mode_ = BroadcastMode::Idle;
  bool obsActive_ = false;
  QString rtmpUrl_;
  QString streamKey_;
  QString inputType_ = QStringLiteral("rtmp");
  QString streamer_;
  QString broadcastId_;
  QString title_;
  QString guildId_;
  QString myName_;
  qint64 viewers_ = 0;
  QString hlsUrl_;
  bool saving_ = false;
  bool durationLimitHit_ = false;
  bool cdnWatch_ = false;
  bool ended_ = false;
  QString statusKey_;
  QString errorText_;
  bool micOn_ = false;
  bool camOn_ = false;
  bool screenOn_ = false;
  VideoQuality quality_ = VideoQuality::High;
  QList<StreamChatMsg> chat_;
  bool stopping_ = false;
  bool notifyScheduled_ = false;
  bool premium_ = false;
  // The number of the newest start or watch, and whether a start waits.
  int op_ = 0;
  enum class OpKind { Start, Watch, Other };
  OpKind opKind_ = OpKind::Other;
  bool starting_ = false;
  // A start or ingest switch waits for the service's reply: a stop or end
  // event now is the one of what it replaces, not of what it asks for.
  bool startAsked_ = false;
  // The lower-cased streamer of a watch that waits for the service.
  QString pendingWatch_;
};

}  // namespace tavrune
