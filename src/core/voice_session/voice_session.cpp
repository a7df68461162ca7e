/*
 * Holds one voice room at a time, for a channel, a match or a meeting, and announces its state
 * through changed(). A join raises joinSerial_, tears down the old room, resets the per-room state
 * and hands over to connectRoom, which gets credentials, builds and wires the room, connects it
 * and sets up the microphone. A newer join or a leave can run during those waits, so connectRoom
 * compares its serial before it touches shared state again. Room signals and gateway events come
 * back to handlers that update this state and call notify. The ActiveVoice record written by join
 * lets autoRejoinAfterRestart repeat it.
 */
#include "core/voice_session/voice_session.h"

#include "core/analytics/analytics.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/di/providers.h"
#include "core/format_helpers/time_format.h"
#include "core/json/json_read.h"
#include "core/logging/app_logger.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/sound/sound_fx.h"
#include "core/time/clock.h"
#include "core/voice_session/active_voice.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/media_room_factory.h"
#include "core/voice_session/voice_session_internal.h"

#include <stdexcept>
#include <utility>

namespace tavrune {

using voice_detail::errorTextOf;

namespace {

// These are state markers that join and onRoomConnected compare, and also the translation keys
// status() looks up.
const QString kStatusConnecting = QStringLiteral("connecting");
const QString kStatusConnected = QStringLiteral("connected");
const QString kStatusReconnecting = QStringLiteral("reconnecting");

// The old room leaves and goes away behind the caller's back; its failures
// concern no one any more. A backend whose connect may still be suspended on
// the room guards itself against the room's end.
QCoro::Task<> disposeRoomInBackground(std::unique_ptr<MediaRoomClient> room) {
  // The coroutine frame owns the room, so it is destroyed only once leave() has finished or
  // thrown.
  try {
    co_await room->leave();
  } catch (...) {
  }
}

}  // namespace

VoiceSession::VoiceSession(GatewayClient* gateway, RoomFactory roomFactory, ClientSource clientSource,
                           QObject* parent)
    : QObject(parent), gateway_(gateway), roomFactory_(std::move(roomFactory)), clientSource_(std::move(clientSource)) {}

VoiceSession::~VoiceSession() {
  QObject::disconnect(gatewaySubscription_);
  // room_ is destroyed after this body but before the QObject base drops its connections; without
  // this line a signal from the dying room could reach a half-destroyed session.
  if (room_) disconnect(room_.get(), nullptr, this, nullptr);
}

VoiceSession& VoiceSession::instance() {
  // Never deleted, so it takes no part in the destruction order at exit.
  static auto* voice = new VoiceSession();
  return *voice;
}

// True as soon as a room object exists, so also while connecting and after a failed connect.
// connectedRoom() asks the room itself.
bool VoiceSession::connected() const { return room_ && !channelId_.isEmpty(); }

RoomDeviceControl* VoiceSession::connectedRoom() const {
  return room_ && room_->isConnected() ? room_.get() : nullptr;
}

// An empty key means there is no running state to name, and the error text, possibly empty, is
// shown instead.
QString VoiceSession::status() const { return statusKey_.isEmpty() ? errorText_ : t(statusKey_); }

bool VoiceSession::recentlyLeftChannel(const QString& channelId) const {
  if (channelId.isEmpty() || channelId == channelId_ || channelId != lastLeftChannelId_) return false;
  if (!lastLeftAt_.isValid()) return false;
  // A clock set back since the leave makes it no more recent than it was.
  const qint64 since = lastLeftAt_.msecsTo(Clock::instance().now());
  return since >= 0 && since < kRecentLeaveMs;
}

// An injected source wins over the app container. The result is null when there is no container,
// and callers have to cope with that.
std::shared_ptr<HttpClient> VoiceSession::client() const {
  if (clientSource_) return clientSource_();
  if (!hasAppContainer()) return nullptr;
  return appContainer().read(dioProvider);
}

GatewayClient& VoiceSession::gateway() const { return gateway_ ? *gateway_ : GatewayClient::instance(); }

void VoiceSession::ensureGatewaySubscription() {
  // The subscription is made once and outlives single rooms; connecting again for each join would
  // run the handler several times per event.
  if (gatewaySubscription_) return;
  gatewaySubscription_ = connect(&gateway(), &GatewayClient::event, this, &VoiceSession::onGatewayEvent);
}

void VoiceSession::snack(const QString& text) {
  if (messageSink_) messageSink_(text);
}

// Joins several changes into one queued changed(): three calls in one event loop turn emit it
// once. The flag falls before the signal goes out, so a slot that calls notify() itself gets
// another round. With `this` as context, the queued call is dropped if the session is destroyed
// first.
void VoiceSession::notify() {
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

void VoiceSession::onGatewayEvent(const GwEvent& event) {
  if (event.t == QLatin1String("VOICE_MOD") && !channelId_.isEmpty() && event.c == channelId_) {
    voice_detail::ignoreErrors(enforceModeration());
  }
  if (event.t == QLatin1String("ACTIVITY")) onActivityEvent(event);
  if (event.t == QLatin1String("VOICE_VOTE")) onVoiceVote(event);
  if (event.t == QLatin1String("VOICE_MODE")) onVoiceMode(event);
  if (event.t == QLatin1String("PUBLISH_QUALITY_LIMIT")) onPublishQualityLimit();
}

// --- Joins ---

QCoro::Task<> VoiceSession::join(QString channelId, QString channelName, QString guildName, QString token,
                                 QString username, bool isStage, QString afkChannelId, int afkTimeoutMin) {
  // A room that is neither connecting nor connected nor being repaired (a
  // failed connect, a lost connection) is joined afresh.
  const bool live = statusKey_ == kStatusConnecting || statusKey_ == kStatusConnected ||
                    statusKey_ == kStatusReconnecting || reconnectPending_;
  // Joining the channel one is already in, or on the way into, is a no-op and must not interrupt
  // the running connection.
  if (room_ && channelId_ == channelId && live) co_return;
  // Raised before anything else, so a connectRoom still suspended for an earlier join finds its
  // serial outdated and stops.
  const quint64 serial = ++joinSerial_;
  // Has to run while channelId_ still names the old channel, because teardown sends the leave for
  // it.
  if (room_) teardown();

  if (inMatch_) voice_detail::postIgnoringOutcome(client(), QStringLiteral("/matchmaking/leave"), QJsonObject());
  inMatch_ = false;
  inMeeting_ = false;
  // With the flags and the preset gone, fetchCredentials asks the service for this channel instead
  // of reusing a match's or meeting's way in.
  presetCredentials_.reset();
  resetMatchVoiceState();

  beginRoom(channelId);
  channelName_ = std::move(channelName);
  guildName_ = std::move(guildName);
  username_ = std::move(username);
  token_ = std::move(token);
  isStage_ = isStage;
  afkChannelId_ = std::move(afkChannelId);
  afkTimeoutMin_ = afkTimeoutMin;
  // Written before the connect, so a restart in the middle of it can still find the channel.
  ActiveVoice::store(ActiveVoice{channelId_, channelName_, guildName_, isStage_, afkChannelId_, afkTimeoutMin_});

  resetRoomState();
  statusKey_ = kStatusConnecting;
  notify();
  ensureGatewaySubscription();
  QPointer<VoiceSession> self(this);
  co_await connectRoom(serial);
  // The session may be gone or on another join after the wait; `self` is tested first because
  // isCurrentJoin reads members.
  if (!self || !isCurrentJoin(serial)) co_return;
  if (room_) Analytics::instance().log(QStringLiteral("voice_channel_join"), QVariantMap{{"stage", isStage_}});
}

QCoro::Task<> VoiceSession::joinMatch(QString matchId, QString group, QString url, QString mediaToken, bool premium,
                                      QString username) {
  const quint64 serial = ++joinSerial_;
  if (room_) teardown();
  inMatch_ = true;
  inMeeting_ = false;
  // The media server and token are already known here, so fetchCredentials returns these without a
  // request.
  presetCredentials_ = Credentials{std::move(url), std::move(mediaToken), premium};
  resetMatchVoiceState();
  matchGroup_ = std::move(group);
  beginRoom(matchId);
  channelName_ = QStringLiteral("Global");
  guildName_.clear();
  username_ = std::move(username);
  isStage_ = false;
  resetRoomState();
  statusKey_ = kStatusConnecting;
  notify();
  ensureGatewaySubscription();
  co_await connectRoom(serial);
}

QCoro::Task<> VoiceSession::joinMeeting(QString mediaToken, QString url, bool premium, QString roomId, QString title,
                                        QString username, QString code, QString link) {
  const quint64 serial = ++joinSerial_;
  if (room_) teardown();
  inMatch_ = false;
  inMeeting_ = true;
  meetingCode_ = std::move(code);
  meetingLink_ = std::move(link);
  presetCredentials_ = Credentials{std::move(url), std::move(mediaToken), premium};
  resetMatchVoiceState();
  beginRoom(roomId);
  // An untitled meeting gets the translated default name.
  channelName_ = title.isEmpty() ? t("meet_title") : title;
  guildName_.clear();
  username_ = std::move(username);
  isStage_ = false;
  resetRoomState();
  statusKey_ = kStatusConnecting;
  notify();
  ensureGatewaySubscription();
  co_await connectRoom(serial);
}

void VoiceSession::beginRoom(const QString& channelId) {
  channelId_ = channelId;
  // Coming back cancels the earlier leave. Leave A, rejoin A, then switch to B: A does not count
  // as recently left on account of that first leave.
  if (lastLeftChannelId_ == channelId) lastLeftChannelId_.clear();
}

// Clears what belongs to one room only. statusKey_ is not touched, so the joins set it themselves
// afterwards.
void VoiceSession::resetRoomState() {
  leaving_ = false;
  reconnectPending_ = false;
  forcedOut_ = false;
  serverMuted_ = false;
  deafened_ = false;
  camOn_ = false;
  camWanted_ = false;
  screenOn_ = false;
  reconnectAttempts_ = 0;
  heartbeatMisses_ = 0;
  deafenedSince_.reset();
  stageSpeakers_.clear();
  serverDeafened_.clear();
  voiceChat_.clear();
  errorText_.clear();
  micUnavailableReason_.clear();
}

// Three outcomes: credentials, nullopt with the service's status and reply for a refusal, or an
// exception. `status` and `reply` are written after a wait, so they must outlive the task;
// connectRoom keeps them in its own frame.
QCoro::Task<std::optional<VoiceSession::Credentials>> VoiceSession::fetchCredentials(QString channel, int* status,
                                                                                    QJsonObject* reply) {
  if ((inMatch_ || inMeeting_) && presetCredentials_) {
    *status = 200;
    // as_const forces a copy, so the preset stays in place for a later call.
    co_return std::as_const(presetCredentials_);
  }
  VoiceRemoteDataSource source(client());
  const VoiceJsonReply answer = co_await source.getJson(QStringLiteral("/livekit/token"), voice_detail::channelQuery(channel));
  *status = answer.status;
  *reply = answer.json;
  // A request that got no answer, or had no client, arrives here as status 0 and is treated as a
  // refusal; connectRoom then shows "(0)".
  if (answer.status != 200) co_return std::nullopt;
  Credentials credentials;
  const QJsonValue url = answer.json.value(QLatin1String("url"));
  const QJsonValue token = answer.json.value(QLatin1String("token"));
  // A 200 without a usable url or token is not a refusal: it is marked incomplete, and connectRoom
  // reports it as an error.
  credentials.complete = url.isString() && token.isString();
  credentials.url = url.toString();
  credentials.token = token.toString();
  // Left unset when the reply has no such key, which makes connectRoom fall back to
  // AppSettings::premium.
  if (answer.json.contains(QLatin1String("premium"))) {
    credentials.premium = json::isTrue(answer.json.value(QLatin1String("premium")));
  }
  co_return credentials;
}

void VoiceSession::showRestriction(const QJsonObject& reply) {
  const QString until = fmtUntilMs(reply.value(QLatin1String("until")).toVariant(), Clock::instance().nowMs());
  snack(t("account_restricted_msg") + QLatin1Char(' ') + t("restriction_ends") + QStringLiteral(": ") + until +
        QStringLiteral(". ") + t("account_restricted_note") + QLatin1Char(' ') + t("restriction_appeal"));
}

RoomOptions VoiceSession::roomOptions() const {
  RoomOptions o;
  o.identity = username_;
  // The values are positional: width, height, fps, maximum bitrate, maximum framerate (0 for no
  // cap), device, front facing, autofocus. Reordering VideoCaptureOptions would shift them, in
  // places without a compile error.
  o.camera = VideoCaptureOptions{1280, 720, 30, 1'700'000, 0, std::nullopt, true, true};
  // Premium raises the screen share from 720p at 30 fps and 3 Mbit/s to 1080p at 60 fps and 8
  // Mbit/s, and doubles the audio bitrate; the camera is the same for both. premium_ must be set
  // before this is called.
  if (premium_) {
    o.screen = VideoCaptureOptions{1920, 1080, 60, 8'000'000, 60, std::nullopt, true, true};
    o.screenShareFps = 60;
    o.screenShareBitrate = 8'000'000;
    o.audioMaxBitrate = 96'000;
  } else {
    o.screen = VideoCaptureOptions{1280, 720, 30, 3'000'000, 30, std::nullopt, true, true};
    o.screenShareFps = 30;
    o.screenShareBitrate = 3'000'000;
    o.audioMaxBitrate = 48'000;
  }
  return o;
}

// Called before connectTo, since a room may emit connected while that call is still running.
// `this` is the receiver or context of each connection, the lambda included, so one disconnect in
// teardown cuts them all.
void VoiceSession::wireRoom(MediaRoomClient* room) {
  connect(room, &MediaRoomClient::connected, this, &VoiceSession::onRoomConnected);
  connect(room, &MediaRoomClient::reconnecting, this, [this] {
    statusKey_ = kStatusReconnecting;
    notify();
  });
  connect(room, &MediaRoomClient::reconnected, this, &VoiceSession::onRoomReconnected);
  connect(room, &MediaRoomClient::disconnected, this, &VoiceSession::onRoomDisconnected);
  connect(room, &MediaRoomClient::participantConnected, this, &VoiceSession::onParticipantConnected);
  connect(room, &MediaRoomClient::participantDisconnected, this, &VoiceSession::onParticipantDisconnected);
  connect(room, &MediaRoomClient::trackSubscribed, this, &VoiceSession::onTrackSubscribed);
  connect(room, &MediaRoomClient::tracksChanged, this, &VoiceSession::notify);
  connect(room, &MediaRoomClient::dataReceived, this, &VoiceSession::onData);
}

QCoro::Task<> VoiceSession::connectRoom(quint64 serial) {
  QPointer<VoiceSession> self(this);
  const QString channel = channelId_;

  int status = 0;
  QJsonObject reply;
  std::optional<Credentials> credentials;
  std::exception_ptr failure;
  try {
    credentials = co_await fetchCredentials(channel, &status, &reply);
  } catch (...) {
    // Kept instead of handled on the spot, so the serial check below comes first and an outdated
    // join can't write its error over a newer one's state.
    failure = std::current_exception();
  }
  if (!self || !isCurrentJoin(serial)) co_return;  // left or moved on meanwhile

  // The service answered no, or nothing at all. No room has been made, so room_ stays null, which
  // autoRejoinAfterRestart takes as a reason to forget the channel.
  if (!failure && !credentials) {
    statusKey_.clear();
    if (status == 403 && json::text(reply.value(QLatin1String("error"))) == QLatin1String("account_restricted")) {
      errorText_ = t("account_restricted_msg");
      showRestriction(reply);
    } else {
      errorText_ = t("no_access2") + QStringLiteral(" (%1)").arg(status);
    }
    notify();
    co_return;
  }

  MediaRoomClient* room = nullptr;
  if (!failure) {
    // Set before roomOptions() runs below, which picks the bitrates from it.
    premium_ = credentials->premium.value_or(AppSettings::premium);
    qualityLimited_ = false;
    try {
      room_ = roomFactory_ ? roomFactory_(roomOptions()) : makeMediaRoom(credentials->url, roomOptions());
      if (!room_) throw std::runtime_error("no media room");
      room = room_.get();
      wireRoom(room);
      if (!credentials->complete) throw std::runtime_error("credentials without url or token");
      const QString url = credentials->url;
      const QString mediaToken = credentials->token;
      QCoro::Task<> connecting = room->connectTo(url, mediaToken);
      co_await std::move(connecting);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!self || !isCurrentJoin(serial)) co_return;  // the superseding join tore this room down
  if (failure) {
    // The room stays until the next teardown; join treats it as dead, so
    // choosing the channel again joins afresh.
    statusKey_.clear();
    errorText_ = t("error_short") + QStringLiteral(": ") + errorTextOf(failure);
    notify();
    co_return;
  }
  // The same serial doesn't prove the same room: room_ can be emptied or replaced during the wait.
  // Only the pointers are compared, as `room` may already be destroyed.
  if (room_.get() != room) co_return;

  // Handles its own failures, so a missing microphone doesn't end the join.
  co_await setUpMicrophone(room);
  if (!self || !isCurrentJoin(serial) || room_.get() != room) co_return;
  // Matches and meetings skip the channel's heartbeat, chat history and activity.
  if (!inMatch_ && !inMeeting_) {
    startHeartbeat();
    voice_detail::ignoreErrors(loadHistory(serial));
    voice_detail::ignoreErrors(loadActivity(serial));
  }
  notify();
}

QCoro::Task<> VoiceSession::setUpMicrophone(MediaRoomClient* room) {
  QPointer<VoiceSession> self(this);
  // A teardown during a wait hands the room to a background task that destroys it, so the room
  // needs a guard of its own beside the session's.
  QPointer<MediaRoomClient> roomAlive(room);
  using S = AppSettings;
  try {
    // Push-to-talk mode starts muted, and so does a stage until the speaker
    // list says the user may talk.
    micOn_ = !S::ptt && !isStage_ && micMayOpen();
    // A first attempt with the cached lists, before the microphone is set; the fresh lists below
    // are used only if a selection is still missing.
    if (!S::selectedMic || !S::selectedSpeaker) S::resolveSavedDevices(S::micList, S::spkList, QList<MediaDevice>());
    co_await room->setMicrophoneEnabled(micOn_, S::audioOptions());
    if (!self || !roomAlive) co_return;
    try {
      QCoro::Task<QList<MediaDevice>> listing = room->enumerateDevices();
      const QList<MediaDevice> devices = co_await std::move(listing);
      if (!self || !roomAlive) co_return;
      QList<MediaDevice> mics, speakers, cameras;
      for (const MediaDevice& d : devices) {
        if (d.kind == MediaDeviceKind::AudioInput) mics.append(d);
        if (d.kind == MediaDeviceKind::AudioOutput) speakers.append(d);
        if (d.kind == MediaDeviceKind::VideoInput) cameras.append(d);
      }
      S::cacheAudio(mics, speakers);
      if (!S::selectedMic || !S::selectedSpeaker) S::resolveSavedDevices(mics, speakers, cameras);
    } catch (...) {
      // Listing is optional; the saved selection still applies.
    }
    co_await S::applyToRoom(*room);
  } catch (...) {
    const QString why = errorTextOf(std::current_exception());
    if (!self) co_return;
    // The flag was set before the device was tried, so it has to be taken back here.
    micOn_ = false;
    // Without an input device the room still joins; the reason is shown.
    micUnavailableReason_ = t("mic_unavailable") + QStringLiteral(": ") + why;
    AppLogger::instance().w(QStringLiteral("Voice: mic setup failed, joining listen-only: ") + why);
  }
}

void VoiceSession::onRoomConnected() {
  // Worked out before the next two lines overwrite both inputs. A connect after two reconnect
  // attempts gives false, so the join sound isn't played again.
  const bool first = reconnectAttempts_ == 0 && statusKey_ == kStatusConnecting;
  reconnectAttempts_ = 0;
  statusKey_ = kStatusConnected;
  AppSettings::inVoice = true;
  if (first) SoundFx::instance().join();
  gateway().setFastPing(true);
  notify();
}

// Ends the room but keeps channelId_ and the names: the leave request needs the channel, and
// callers replace or clear these afterwards.
void VoiceSession::teardown() {
  AppSettings::inVoice = false;
  voice_detail::dropTimer(heartbeatTimer_);
  voice_detail::dropTimer(reconnectTimer_);
  heartbeatTimer_.clear();
  reconnectTimer_.clear();
  clearActivity();
  if (!channelId_.isEmpty()) sendLeave(channelId_);
  // Moving the pointer out empties room_ at once, so the session counts as disconnected while the
  // old room is still leaving.
  if (std::unique_ptr<MediaRoomClient> old = std::move(room_)) {
    // Cut before the room leaves, or its disconnected signal would reach onRoomDisconnected as if
    // the connection had been lost.
    disconnect(old.get(), nullptr, this, nullptr);
    disposeRoomInBackground(std::move(old));
  }
}

void VoiceSession::sendLeave(const QString& channelId) {
  voice_detail::postIgnoringOutcome(client(), QStringLiteral("/voice/leave"), voice_detail::channelBody(channelId));
}

QCoro::Task<> VoiceSession::leave() {
  // Makes a join that is still waiting outdated, so it can't bring the room back after the leave.
  ++joinSerial_;
  leaving_ = true;
  if (inMatch_) {
    inMatch_ = false;
    presetCredentials_.reset();
    resetMatchVoiceState();
    voice_detail::postIgnoringOutcome(client(), QStringLiteral("/matchmaking/leave"), QJsonObject());
  }
  if (inMeeting_) {
    inMeeting_ = false;
    presetCredentials_.reset();
    meetingCode_.clear();
    meetingLink_.clear();
  }
  ActiveVoice::remove();
  // Asked before teardown, which empties room_ and would make connected() false.
  if (connected()) SoundFx::instance().leave();
  gateway().setFastPing(false);
  teardown();
  // Recorded for recentlyLeftChannel, and only possible before channelId_ is cleared below.
  if (!channelId_.isEmpty()) {
    lastLeftChannelId_ = channelId_;
    lastLeftAt_ = Clock::instance().now();
  }
  channelId_.clear();
  channelName_.clear();
  guildName_.clear();
  // The name the room was joined under goes with it: pages that prefer it to
  // the signed-in account's (a guest's match) must not see it after leaving.
  username_.clear();
  statusKey_.clear();
  errorText_.clear();
  micOn_ = true;
  camOn_ = false;
  camWanted_ = false;
  screenOn_ = false;
  deafened_ = false;
  voiceChat_.clear();
  notify();
  // There is no wait in this coroutine, so all state is already reset when the call returns.
  co_return;
}

QCoro::Task<> VoiceSession::leaveForQuit() {
  // Removed first, so the next start doesn't rejoin even if the request below fails or runs out of
  // time.
  ActiveVoice::remove();
  if (channelId_.isEmpty()) co_return;
  std::shared_ptr<HttpClient> http = client();
  if (!http) co_return;
  RequestOptions options;
  // One deadline from the start: the user is quitting, a reply that trickles in
  // must not keep the window open past it.
  options.untilResponseMs = kQuitLeaveLimitMs;
  try {
    // The room is not torn down: the process is about to end.
    co_await http->postJson(QStringLiteral("/voice/leave"), voice_detail::channelBody(channelId_), options);
  } catch (...) {
  }
}

QCoro::Task<> VoiceSession::autoRejoinAfterRestart() {
  if (!channelId_.isEmpty()) co_return;
  const std::optional<QString> stored = ActiveVoice::stored();
  if (!stored || stored->isEmpty()) co_return;
  const std::optional<QString> user = Prefs::currentUser();
  const std::optional<QString> token = SecureTokenStore::currentToken();
  // Without a signed-in user the record is of no use, so it is dropped rather than tried again at
  // each start.
  if (!user || user->isEmpty() || !token || token->isEmpty()) {
    ActiveVoice::remove();
    co_return;
  }
  const std::optional<ActiveVoice> voice = ActiveVoice::decode(*stored);
  if (!voice || voice->channelId.isEmpty()) {
    ActiveVoice::remove();
    co_return;
  }
  QPointer<VoiceSession> self(this);
  try {
    co_await join(voice->channelId, voice->channelName, voice->guildName, *token, *user, voice->isStage,
                  voice->afkChannelId, voice->afkTimeoutMin);
  } catch (...) {
  }
  if (!self) co_return;
  // room_ is null when credentials were refused or no room could be made, and the record goes. A
  // connect that failed later leaves its room in place, so the record stays for another start.
  if (!room_) ActiveVoice::remove();
}

}  // namespace tavrune
