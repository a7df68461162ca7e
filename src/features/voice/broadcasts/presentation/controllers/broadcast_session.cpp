/*
 * Runs one broadcast at a time over a media room and the broadcast service. startBroadcast asks
 * the service to go live, lets connectRoom join the room named in the reply and then starts the
 * heartbeat; stopBroadcast and endForSignOut undo this with fireStop, teardown and reset. Start,
 * stop and sign-out each raise op_, and a coroutine that resumes with an older number knows it was
 * superseded. A QPointer tells it whether the session still exists. State changes reach listeners
 * through notify(), which bundles them into one queued changed().
 */
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/time/clock.h"
#include "core/voice_session/media_room_factory.h"
#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"

#include <QJsonDocument>
#include <QPointer>

#include <stdexcept>

namespace tavrune {

namespace {

// The old room leaves behind the caller's back; its failures concern no one.
QCoro::Task<> leaveBroadcastRoomInBackground(std::unique_ptr<MediaRoomClient> room) {
  // The coroutine owns the room: its parameter lives in the frame, so the room exists until
  // leave() has finished and is destroyed after that.
  try {
    co_await room->leave();
  } catch (...) {
  }
}



// Uses deleteLater so that it may be called from the timer's own timeout. The pointer is taken by
// reference so that the member becomes null and a second call does nothing.
void dropBroadcastTimer(Timer*& timer) {
  if (!timer) return;
  timer->stop();
  timer->deleteLater();
  timer = nullptr;
}

}  // namespace

QString broadcastModeText(BroadcastMode mode) {
  switch (mode) {
    case BroadcastMode::Idle:
      return QStringLiteral("BroadcastMode.idle");
    case BroadcastMode::Streamer:
      return QStringLiteral("BroadcastMode.streamer");
    case BroadcastMode::Viewer:
      return QStringLiteral("BroadcastMode.viewer");
  }
  return {};
}

BroadcastSession::BroadcastSession(GatewayClient* gateway, RoomFactory roomFactory, ApiSource api, QObject* parent)
    : QObject(parent), gateway_(gateway), roomFactory_(std::move(roomFactory)), apiSource_(std::move(api)) {}

// Disconnects by hand because members such as room_ are destroyed before QObject drops its
// connections. A signal sent in between would run a lambda on a half-destroyed session.
BroadcastSession::~BroadcastSession() {
  QObject::disconnect(gatewaySub_);
  for (const auto& c : roomListener_) QObject::disconnect(c);
}

BroadcastSession& BroadcastSession::instance() {
  // Created on first use and never deleted, so it takes no part in the destruction of statics at
  // exit.
  static auto* session = new BroadcastSession();
  return *session;
}

bool BroadcastSession::heartbeatRunning() const { return heartbeatTimer_ && heartbeatTimer_->isActive(); }
bool BroadcastSession::watchBeatRunning() const { return watchBeatTimer_ && watchBeatTimer_->isActive(); }

// The key is translated at each read, so the text follows the current language. errorText_ shows
// only while the key is empty, which is why setting an error also clears the key.
QString BroadcastSession::status() const { return statusKey_.isEmpty() ? errorText_ : L10n::t(statusKey_); }

// Several calls before the event loop runs give one changed(). The flag is cleared before the
// signal, so a listener that causes another notify() gets a new round.
void BroadcastSession::notify() {
  if (notifyScheduled_) return;
  notifyScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        notifyScheduled_ = false;
        Q_EMIT changed();
      },
      Qt::QueuedConnection);
}

std::shared_ptr<BroadcastRemoteDataSource> BroadcastSession::api() const {
  if (apiSource_) return apiSource_();
  return appContainer().read(broadcastRemoteDataSourceProvider);
}

GatewayClient& BroadcastSession::gateway() const { return gateway_ ? *gateway_ : GatewayClient::instance(); }

// Reads myName_, premium_ and mode_, so these must be set before a room is made.
RoomOptions BroadcastSession::roomOptions() const {
  RoomOptions o;
  o.identity = myName_;
  o.camera = VideoCaptureOptions{1280, 720, 30, 1'700'000};
  // These frame rates and bitrates appear again in screenShareFps and screenShareBitrate below and
  // in setScreenShare(), and have to be changed together.
  o.screen = premium_ ? VideoCaptureOptions{1920, 1080, 60, 8'000'000, 60} : VideoCaptureOptions{1280, 720, 30, 3'000'000, 30};
  o.screenAudio = false;
  o.videoCodec = QStringLiteral("vp8");
  o.backupCodec = QStringLiteral("vp8");
  o.simulcast = true;
  o.maintainFramerate = true;
  o.screenShareFps = premium_ ? 60 : 30;
  o.screenShareBitrate = premium_ ? 8'000'000 : 3'000'000;
  o.audioMaxBitrate = premium_ ? 96'000 : 48'000;
  o.dtx = true;
  o.red = true;
  // Every subscribed video arrives at the layer the viewer asks for.
  o.adaptiveStream = false;
  o.dynacast = false;
  // A viewer only receives: were it to publish, every viewer would be a feed
  // the streamer and all other viewers receive.
  o.publish = mode_ != BroadcastMode::Viewer;
  return o;
}

// The connections are collected in roomListener_, so that the session can cut them all when it
// lets the room go.
void BroadcastSession::attachRoom(MediaRoomClient* room) {
  // A room the session has let go reports nothing any more.
  const auto mine = [this, room] { return room_.get() == room; };
  roomListener_.append(connect(room, &MediaRoomClient::connected, this, [this, mine] {
    if (!mine()) return;
    statusKey_ = QStringLiteral("connected");
    notify();
  }));
  roomListener_.append(connect(room, &MediaRoomClient::reconnected, this, [this, mine] {
    if (!mine()) return;
    statusKey_ = QStringLiteral("connected");
    notify();
  }));
  roomListener_.append(connect(room, &MediaRoomClient::reconnecting, this, [this, mine] {
    if (!mine()) return;
    statusKey_ = QStringLiteral("reconnecting");
    notify();
  }));
  roomListener_.append(connect(room, &MediaRoomClient::disconnected, this, [this, mine] {
    if (!mine()) return;
    statusKey_ = QStringLiteral("disconnected");
    // stopping_ tells a wanted disconnect from a lost room. A viewer is only marked as ended and
    // keeps its mode; a streamer's broadcast is stopped. stopBroadcast() has no co_await and QCoro
    // tasks start at once, so teardown and reset are done before the notify() below.
    if (!stopping_) {
      if (mode_ == BroadcastMode::Viewer) ended_ = true;
      if (mode_ == BroadcastMode::Streamer) stopBroadcast();
    }
    notify();
  }));
  roomListener_.append(connect(room, &MediaRoomClient::trackSubscribed, this, [this, mine] {
    if (!mine()) return;
    // With adaptiveStream off the room does not pick a layer itself, so the viewer's choice is
    // applied again for each newly subscribed track.
    if (mode_ == BroadcastMode::Viewer) applyQuality();
    notify();
  }));
  roomListener_.append(connect(room, &MediaRoomClient::tracksChanged, this, [this, mine] {
    if (mine()) notify();
  }));
}

// False means the caller is superseded or the session is gone, and the caller must leave the state
// alone. True means it is still current, but not that joining worked: after a failure room_ is
// null, so callers must check it.
QCoro::Task<bool> BroadcastSession::connectRoom(QJsonObject reply, int op) {
  // The service's word on premium beats the local setting. It has to be stored before
  // roomOptions() picks the bitrates.
  premium_ = reply.contains(QLatin1String("premium")) ? json::isTrue(reply.value(QLatin1String("premium")))
                                                       : AppSettings::premium;
  QPointer<BroadcastSession> self(this);
  const QJsonValue url = reply.value(QLatin1String("url"));
  const QJsonValue token = reply.value(QLatin1String("token"));
  MediaRoomClient* made = nullptr;
  try {
    if (!url.isString() || !token.isString()) throw std::runtime_error("no media address or token");
    const RoomOptions options = roomOptions();
    std::unique_ptr<MediaRoomClient> room =
        roomFactory_ ? roomFactory_(url.toString(), options) : makeMediaRoom(url.toString(), options);
    if (!room) throw std::runtime_error("no media room");
    // After the co_await this pointer is only compared with room_, not followed, because the room
    // may be gone by then.
    made = room.get();
    // Stored before joining, so that signals sent during the join pass the check in attachRoom()
    // and a newer operation can find this room and drop it.
    room_ = std::move(room);
    attachRoom(made);
    QCoro::Task<> joining = made->connectTo(url.toString(), token.toString());
    co_await joining;
  } catch (const std::exception& e) {
    if (!self) co_return false;
    // Cleans up only if the room is still this call's own; a newer operation may have put another
    // in its place.
    if (made && room_.get() == made) {
      for (const auto& c : std::exchange(roomListener_, {})) QObject::disconnect(c);
      leaveBroadcastRoomInBackground(std::move(room_));
    }
    if (op != op_) co_return false;
    statusKey_.clear();
    errorText_ = L10n::t(QStringLiteral("error_short")) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    notify();
    co_return true;
  }
  if (!self) co_return false;
  if (op != op_ || room_.get() != made) {
    // Superseded while joining: the room goes unless a newer operation
    // took it over already.
    if (room_.get() == made) teardown();
    co_return false;
  }
  subscribeGateway();
  notify();
  co_return true;
}

// Lets go of timers and room but leaves the visible state to reset(). The room leaves in the
// background, so nobody waits for it, and room_ is null as soon as it has been moved out.
void BroadcastSession::teardown() {
  dropBroadcastTimer(heartbeatTimer_);
  stopWatchBeat();
  for (const auto& c : std::exchange(roomListener_, {})) QObject::disconnect(c);
  if (room_) leaveBroadcastRoomInBackground(std::move(room_));
}

// Leaves op_, stopping_, premium_, myName_ and durationLimitHit_ as they are. pulse() and
// endForSignOut() deal with the limit flag themselves.
void BroadcastSession::reset() {
  stopWatchBeat();
  mode_ = BroadcastMode::Idle;
  obsActive_ = false;
  rtmpUrl_.clear();
  streamKey_.clear();
  inputType_ = QStringLiteral("rtmp");
  streamer_.clear();
  broadcastId_.clear();
  title_.clear();
  guildId_.clear();
  viewers_ = 0;
  hlsUrl_.clear();
  saving_ = false;
  cdnWatch_ = false;
  ended_ = false;
  statusKey_.clear();
  errorText_.clear();
  micOn_ = false;
  camOn_ = false;
  screenOn_ = false;
  chat_.clear();
  notify();
}

// The task is not awaited: QCoro runs it at once and it goes on after the task object is dropped.
// The catch covers a failure to get the data source, while an error of the request itself stays
// inside the task.
void BroadcastSession::fireStop() {
  try {
    api()->stop();
  } catch (...) {
  }
}

void BroadcastSession::fireWatchLeave(const QString& streamer) {
  try {
    api()->watchLeave(streamer);
  } catch (...) {
  }
}

void BroadcastSession::dropOwnLiveRoom() {
  if (!liveFromApp()) return;
  // Set before the room goes, so that its disconnect is not taken for a lost connection.
  stopping_ = true;
  fireStop();
}

// The room's metadata about this participant counts first. Without a room, participant or metadata
// the stored premium_ is used, but metadata that is there and is no JSON object counts as not
// premium.
bool BroadcastSession::premiumTier() const {
  if (!room_) return premium_;
  const std::optional<ParticipantInfo> me = room_->localParticipant();
  if (!me || me->metadata.isEmpty()) return premium_;
  const std::optional<QJsonObject> meta = json::parseObject(me->metadata.toUtf8());
  if (!meta) return false;
  return json::isTrue(meta->value(QLatin1String("premium")));
}

// Gives nullopt on success, and also when the session was destroyed meanwhile; otherwise an error
// key or the service's own error text. Raising op_ first makes any operation still waiting see
// that it is superseded.
QCoro::Task<std::optional<QString>> BroadcastSession::startBroadcast(QString guildId, QString title) {
  QPointer<BroadcastSession> self(this);
  const int op = ++op_;
  opKind_ = OpKind::Start;
  starting_ = true;
  pendingWatch_.clear();
  if (obsActive_) endObsBroadcast();
  stopWatchBeat();
  // The service is told to stop before the room is dropped, and both happen before the new start
  // request is sent.
  if (room_) {
    dropOwnLiveRoom();
    teardown();
  }
  // Must be set before connectRoom(), since the room options forbid publishing in viewer mode.
  mode_ = BroadcastMode::Streamer;
  guildId_ = guildId;
  myName_ = Prefs::currentUser().value_or(QString());
  // dropOwnLiveRoom() may just have set this. Left true, a later loss of the new room would be
  // ignored.
  stopping_ = false;
  ended_ = false;
  saving_ = false;
  durationLimitHit_ = false;
  cdnWatch_ = false;
  viewers_ = 0;
  hlsUrl_.clear();
  chat_.clear();
  statusKey_ = QStringLiteral("connecting");
  notify();

  // Passes the key through in any case, but puts the state back to idle only while this start is
  // still the current one. A newer operation's state is not touched.
  const auto failed = [this, self, op](QString key) -> std::optional<QString> {
    if (!self) return key;
    if (op == op_) {
      starting_ = false;
      startAsked_ = false;
      mode_ = BroadcastMode::Idle;
      statusKey_.clear();
      errorText_.clear();
      notify();
    }
    return key;
  };
  PostJsonResult reply;
  startAsked_ = true;
  try {
    QCoro::Task<PostJsonResult> sending = api()->start(guildId, title);
    reply = co_await sending;
  } catch (...) {
    if (self && op == op_) startAsked_ = false;
    co_return failed(QStringLiteral("error_short"));
  }
  if (!self) co_return std::nullopt;
  if (op == op_) startAsked_ = false;
  if (op != op_) {
    // Superseded: the service must not keep this one live, unless a newer
    // start replaces it there anyway (a stop now could end that one).
    if (reply.status == 200 && opKind_ != OpKind::Start) fireStop();
    co_return QStringLiteral("error_short");
  }
  if (reply.status != 200) {
    const QJsonValue error = reply.json.value(QLatin1String("error"));
    // The service's text is returned unchanged, so the caller can get something other than
    // "error_short".
    if (error.isString()) co_return failed(error.toString());
    co_return failed(QStringLiteral("error_short"));
  }
  const QJsonObject& j = reply.json;
  // The reply's own fields win over what was asked for. Without a broadcastId the lower-case
  // streamer name serves as id, so "Nova" gives "nova".
  streamer_ = j.contains(QLatin1String("streamer")) ? json::text(j.value(QLatin1String("streamer"))) : myName_;
  broadcastId_ = j.contains(QLatin1String("broadcastId")) ? json::text(j.value(QLatin1String("broadcastId")))
                                                           : streamer_.toLower();
  title_ = j.contains(QLatin1String("title")) ? json::text(j.value(QLatin1String("title"))) : title;
  QCoro::Task<bool> joining = connectRoom(j, op);
  const bool current = co_await joining;
  if (!self) co_return std::nullopt;
  if (!current) {
    // The stop request names no broadcast, so after a newer start it could end that one. In that
    // case it is left out.
    if (opKind_ != OpKind::Start) fireStop();
    co_return QStringLiteral("error_short");
  }
  starting_ = false;
  startAsked_ = false;
  // connectRoom() said this start is current, so a null room means that joining failed.
  if (!room_) {
    // The service has it live already; it must not wait for a heartbeat
    // that never comes.
    fireStop();
    reset();
    co_return QStringLiteral("error_short");
  }
  // Drops any timer left over, so that two never beat side by side.
  dropBroadcastTimer(heartbeatTimer_);
  heartbeatTimer_ = Clock::instance().createTimer(this);
  connect(heartbeatTimer_, &Timer::timeout, this, [this] { pulse(); });
  heartbeatTimer_->start(kHeartbeatMs);
  notify();
  // Catches up on a microphone choice made while there was no room yet; toggleMic() only noted it
  // then. The task is not awaited, so a slow microphone does not hold up the start.
  if (micOn_) publishChosenMic();
  co_return std::nullopt;
}

// Sends one heartbeat and acts only on a clear refusal. A failed request, a status other than 200
// or a reply without a boolean "ok" leaves the broadcast running until the next beat.
QCoro::Task<> BroadcastSession::pulse() {
  if (!liveFromApp()) co_return;
  QPointer<BroadcastSession> self(this);
  // The service ends an over-long broadcast and says so twice, in the reply
  // and as an end event; whichever comes first stops it and raises the
  // limit, so the other must not raise it again for a broadcast now gone.
  const int op = op_;
  PostJsonResult reply;
  try {
    QCoro::Task<PostJsonResult> beat = api()->heartbeat();
    reply = co_await beat;
  } catch (...) {
    co_return;
  }
  if (!self || reply.status != 200 || op != op_ || !liveFromApp()) co_return;
  const QJsonValue ok = reply.json.value(QLatin1String("ok"));
  if (!ok.isBool() || ok.toBool()) co_return;
  const bool limit = json::text(reply.json.value(QLatin1String("reason"))) == QLatin1String("duration_limit");
  QCoro::Task<> stopping = stopBroadcast();
  co_await stopping;
  if (!self || !limit) co_return;
  // Set after the stop, and only for the reason "duration_limit". Other refusals end the broadcast
  // without raising it.
  durationLimitHit_ = true;
  notify();
}

// Raising op_ makes a start that is still waiting give up when it resumes. stopping_ comes before
// teardown() so that the room's end is expected, and reset() comes last because it clears the
// mode.
QCoro::Task<> BroadcastSession::stopBroadcast() {
  if (mode_ != BroadcastMode::Streamer) co_return;
  ++op_;
  opKind_ = OpKind::Other;
  starting_ = false;
  startAsked_ = false;
  stopping_ = true;
  fireStop();
  teardown();
  reset();
}

QCoro::Task<> BroadcastSession::toggleMic() {
  if (mode_ != BroadcastMode::Streamer || obsActive_) co_return;
  const bool next = !micOn_;
  if (!room_) {
    // Still joining: the choice is kept and published once the room is there.
    micOn_ = next;
    notify();
    co_return;
  }
  QPointer<BroadcastSession> self(this);
  MediaRoomClient* room = room_.get();
  QCoro::Task<> switching = room->setMicrophoneEnabled(next, AppSettings::audioOptions());
  co_await switching;
  // The room may have been replaced during the wait, and the result then says nothing about the
  // new one. If switching throws, micOn_ keeps its old value and the exception goes to the caller.
  if (!self || room_.get() != room) co_return;
  micOn_ = next;
  notify();
}

QCoro::Task<> BroadcastSession::publishChosenMic() {
  QPointer<BroadcastSession> self(this);
  MediaRoomClient* room = room_.get();
  try {
    QCoro::Task<> opening = room->setMicrophoneEnabled(true, AppSettings::audioOptions());
    co_await opening;
  } catch (...) {
    // The button shows what is published.
    if (self && room_.get() == room) {
      micOn_ = false;
      notify();
    }
  }
}

QCoro::Task<> BroadcastSession::toggleCam() {
  if (!liveFromApp()) co_return;
  QPointer<BroadcastSession> self(this);
  MediaRoomClient* room = room_.get();
  VideoCaptureOptions options;
  // Options are filled in only for switching on; switching off passes the defaults. The tier is
  // asked for now, so metadata that arrived after joining counts.
  if (!camOn_) {
    options = premiumTier() ? VideoCaptureOptions{1920, 1080, 30, 3'000'000} : VideoCaptureOptions{1280, 720, 30, 1'700'000};
    if (AppSettings::selectedCamera) options.deviceId = AppSettings::selectedCamera->deviceId;
  }
  QCoro::Task<> switching = room->setCameraEnabled(!camOn_, options);
  co_await switching;
  if (!self || room_.get() != room) co_return;
  camOn_ = !camOn_;
  notify();
}

// Takes the wanted state and does not toggle, so a repeated call with the same value asks the room
// for the same thing again.
QCoro::Task<> BroadcastSession::setScreenShare(bool on, std::optional<QString> sourceId, bool sourceIsWindow) {
  if (!liveFromApp()) co_return;
  QPointer<BroadcastSession> self(this);
  MediaRoomClient* room = room_.get();
  ScreenShareOptions options;
  if (on) {
    options.capture = premiumTier() ? VideoCaptureOptions{1920, 1080, 60, 8'000'000, 60}
                                    : VideoCaptureOptions{1280, 720, 30, 3'000'000, 30};
    options.capture.deviceId = sourceId;
    options.sourceIsWindow = sourceIsWindow;
    options.cursor = AppSettings::hideScreenCursor ? QStringLiteral("never") : QStringLiteral("always");
  }
  options.captureAudio = false;
  QCoro::Task<> switching = room->setScreenShareEnabled(on, options);
  co_await switching;
  if (!self || room_.get() != room) co_return;
  screenOn_ = on;
  notify();
}

// Gives a tile for each of the streamer's own videos that has a track and is not muted. One
// running video and one muted one give a single tile; without a room or local participant the list
// is empty.
QList<VoiceTile> BroadcastSession::selfTiles() const {
  QList<VoiceTile> tiles;
  if (!room_) return tiles;
  const std::optional<ParticipantInfo> me = room_->localParticipant();
  if (!me) return tiles;
  for (const TrackPublication& t : me->tracks) {
    if (t.kind != TrackKind::Video || !t.hasTrack || t.muted) continue;
    tiles.append(VoiceTile{streamer_, t.sid, me->speaking, true, mirroredInView(t, true)});
  }
  return tiles;
}

// Reading clears the flag, so one hit is reported once, however many callers ask.
bool BroadcastSession::consumeDurationLimit() {
  if (!durationLimitHit_) return false;
  durationLimitHit_ = false;
  return true;
}

// Works in any mode, unlike stopBroadcast(). An OBS broadcast may have no room here, so obsActive_
// alone is enough to send the stop. That check must come before teardown() and reset(), which
// clear what it reads; name and limit flag are cleared by hand because reset() keeps them.
void BroadcastSession::endForSignOut() {
  ++op_;
  opKind_ = OpKind::Other;
  starting_ = false;
  startAsked_ = false;
  pendingWatch_.clear();
  stopping_ = true;
  if (mode_ == BroadcastMode::Streamer && (obsActive_ || room_)) fireStop();
  teardown();
  reset();
  myName_.clear();
  durationLimitHit_ = false;
}

}  // namespace tavrune
