// The channel's activity (a game or a watch-together video), data messages
// and the voice text chat.
#include "core/voice_session/voice_session.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/realtime/gw_event.h"
#include "core/sound/sound_fx.h"
#include "core/time/clock.h"
#include "core/voice_session/data_message.h"
#include "core/voice_session/voice_session_internal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

namespace tavrune {

namespace {

// Period of both timers that applyActivity starts: the local position counter and the host's push
// of its state.
constexpr qint64 kWatchTickMs = 1000;
// A guest's own count may differ from the host's reported position by up to this many seconds
// before it is replaced; see the "state" branch of onActivityEvent.
constexpr double kWatchDriftSeconds = 2.0;

QJsonObject gameStartBody(const QString& channel, const QString& gameKey) {
  return QJsonObject{{"channel", channel}, {"type", "game"}, {"gameKey", gameKey}};
}

// Unlike gameStartBody this sends no "type"; the "url" key takes the place of "gameKey".
QJsonObject watchStartBody(const QString& channel, const QString& url) {
  return QJsonObject{{"channel", channel}, {"url", url}};
}

QJsonObject watchStateBody(const QString& channel, bool playing, double position) {
  return QJsonObject{{"channel", channel}, {"playing", playing}, {"position", position}};
}

}  // namespace

// False without a running video, so a true result also guarantees that watchActivity_ holds a
// value. seekActivity and setActivityPlaying dereference it on that ground.
bool VoiceSession::amActivityHost() const {
  return watchActivity_ && watchActivity_->host.compare(username_, Qt::CaseInsensitive) == 0;
}

bool VoiceSession::amGameHost() const {
  return gameActivity_ && gameActivity_->host.compare(username_, Qt::CaseInsensitive) == 0;
}

// Picks up an activity that was already running when the room was entered; later changes come
// through onActivityEvent.
QCoro::Task<> VoiceSession::loadActivity(quint64 serial) {
  QPointer<VoiceSession> self(this);
  VoiceRemoteDataSource source(client());
  const VoiceJsonReply reply =
      co_await source.getJson(QStringLiteral("/voice/activity"), voice_detail::channelQuery(channelId_));
  // The object may be gone or the user may have joined elsewhere while the request was out. self
  // is tested first because isCurrentJoin reads a member.
  if (!self || !isCurrentJoin(serial) || reply.status != 200) co_return;
  const QJsonValue activity = reply.json.value(QLatin1String("activity"));
  if (!activity.isObject()) co_return;
  const QJsonObject o = activity.toObject();
  if (json::text(o.value(QLatin1String("type"))) == QLatin1String("game")) {
    applyGame(json::text(o.value(QLatin1String("gameKey"))), json::text(o.value(QLatin1String("host"))));
    co_return;
  }
  const std::optional<WatchActivity> video = WatchActivity::fromJson(o);
  if (!video) co_return;
  const QJsonValue position = o.value(QLatin1String("position"));
  // Without a numeric "position" in the reply, the true flag lets applyActivity fall back to the
  // position held in the parsed activity.
  applyActivity(*video, position.isDouble() ? std::optional<double>(position.toDouble()) : std::nullopt, true);
}

void VoiceSession::applyGame(const QString& key, const QString& host) {
  if (key.isEmpty()) return;
  // A new key ends any video and its timers, then starts a fresh session. The same key again only
  // updates the host, so a repeated start leaves the running game in place.
  if (!gameActivity_ || gameActivity_->gameKey != key) {
    watchActivity_.reset();
    watchPosition_ = 0;
    watchPositionAtMs_.reset();
    voice_detail::dropTimer(watchTicker_);
    voice_detail::dropTimer(watchPushTimer_);
    gameActivity_ = GameActivitySession{key, host};
  } else {
    gameActivity_ = gameActivity_->copyWith(host);
  }
  notify();
}

// Makes a video current and restarts its timers. An explicit position wins: 42.5 gives 42.5. With
// none, the activity's own position counts if useOwnPosition is set, otherwise playback begins at
// 0.
void VoiceSession::applyActivity(const WatchActivity& activity, std::optional<double> position, bool useOwnPosition) {
  watchActivity_ = activity;
  watchPosition_ = position ? *position : (useOwnPosition ? activity.position : 0.0);
  // The starting point for onWatchTick, which adds the time elapsed since this stamp.
  watchPositionAtMs_ = Clock::instance().nowMs();
  voice_detail::dropTimer(watchTicker_);
  watchTicker_ = Clock::instance().createTimer(this);
  connect(watchTicker_, &Timer::timeout, this, &VoiceSession::onWatchTick);
  watchTicker_->start(kWatchTickMs);
  voice_detail::dropTimer(watchPushTimer_);
  // Only the host reports its position. The test has to follow the assignment of watchActivity_,
  // since amActivityHost reads the host from there.
  if (amActivityHost()) {
    watchPushTimer_ = Clock::instance().createTimer(this);
    connect(watchPushTimer_, &Timer::timeout, this, [this] { voice_detail::ignoreErrors(pushActivityState()); });
    watchPushTimer_->start(kWatchTickMs);
  }
  notify();
}

void VoiceSession::onWatchTick() {
  if (!watchActivity_) {
    voice_detail::dropTimer(watchTicker_);
    return;
  }
  const qint64 now = Clock::instance().nowMs();
  // Adds the measured time instead of a fixed second, so a tick that comes after 1050 ms moves the
  // position by 1.05 and late ticks lose nothing.
  if (watchActivity_->playing && watchPositionAtMs_) watchPosition_ += double(now - *watchPositionAtMs_) / 1000.0;
  // The stamp also moves on while paused; otherwise the whole pause would be added at the first
  // tick after resuming.
  watchPositionAtMs_ = now;
  notify();
}

// Resets video and game together but does not call notify(), which is left to the caller.
// gameEndedCount_ and the chat lines stay as they are.
void VoiceSession::clearActivity() {
  watchActivity_.reset();
  watchPosition_ = 0;
  watchPositionAtMs_.reset();
  voice_detail::dropTimer(watchTicker_);
  voice_detail::dropTimer(watchPushTimer_);
  watchTicker_.clear();
  watchPushTimer_.clear();
  gameActivity_.reset();
}

QCoro::Task<> VoiceSession::pushActivityState() {
  // Checked again at each push, because the video may have ended or passed to another host since
  // the timer was started.
  if (!amActivityHost() || !watchActivity_) co_return;
  const QJsonObject body = watchStateBody(channelId_, watchActivity_->playing, watchPosition_);
  co_await voice_detail::postIgnoringOutcome(client(), QStringLiteral("/voice/activity/state"), body);
}

QCoro::Task<> VoiceSession::seekActivity(double seconds) {
  if (!amActivityHost()) co_return;
  // Negative targets are clamped, so a seek to -3 lands on 0.
  const double position = seconds < 0 ? 0.0 : seconds;
  watchPosition_ = position;
  // The position is kept twice: in the activity, and in watchPosition_, which the ticks advance
  // and pushActivityState sends. A seek sets both.
  watchActivity_ = watchActivity_->copyWith(std::nullopt, position);
  watchPositionAtMs_ = Clock::instance().nowMs();
  notify();
  // Sends the new position at once instead of waiting for the next push timeout.
  co_await pushActivityState();
}

QCoro::Task<> VoiceSession::setActivityPlaying(bool playing) {
  if (!amActivityHost()) co_return;
  watchActivity_ = watchActivity_->copyWith(playing, std::nullopt);
  // Restarts the measurement, so paused time since the last tick is not counted as playback when
  // resuming.
  watchPositionAtMs_ = Clock::instance().nowMs();
  notify();
  co_await pushActivityState();
}

void VoiceSession::onActivityEvent(const GwEvent& event) {
  const QJsonObject& d = event.d;
  // A "channel" in the event's data takes precedence over the event's own c field; events for a
  // channel other than the current one are dropped.
  const QString channel = d.contains(QLatin1String("channel")) ? json::text(d.value(QLatin1String("channel"))) : event.c;
  if (channelId_.isEmpty() || channel != channelId_) return;
  const QString action = json::text(d.value(QLatin1String("action")));
  const QString type = json::text(d.value(QLatin1String("type")));
  if (action == QLatin1String("start")) {
    if (type == QLatin1String("game")) {
      applyGame(json::text(d.value(QLatin1String("gameKey"))), json::text(d.value(QLatin1String("host"))));
      return;
    }
    WatchActivity video;
    video.url = json::text(d.value(QLatin1String("url")));
    video.title = json::text(d.value(QLatin1String("title")));
    video.host = json::text(d.value(QLatin1String("host")));
    video.playing = json::isTrue(d.value(QLatin1String("playing")));
    applyActivity(video, 0.0, false);
  } else if (action == QLatin1String("state")) {
    // The host's own count is the reference, so state events are ignored on its side and only
    // guests follow them.
    if (!watchActivity_ || amActivityHost()) return;
    const bool playing = json::isTrue(d.value(QLatin1String("playing")));
    const QJsonValue p = d.value(QLatin1String("position"));
    // Without a numeric position the local one stands, which makes the difference below zero.
    const double position = p.isDouble() ? p.toDouble() : watchPosition_;
    watchActivity_ = watchActivity_->copyWith(playing, position);
    // Small differences are tolerated so that playback does not jump with every report: at a local
    // 61.0, a reported 62.5 changes nothing, while 64.0 moves the position to 64.0.
    if (std::abs(position - watchPosition_) > kWatchDriftSeconds) watchPosition_ = position;
    watchPositionAtMs_ = Clock::instance().nowMs();
    voice_detail::dropTimer(watchTicker_);
    watchTicker_ = Clock::instance().createTimer(this);
    connect(watchTicker_, &Timer::timeout, this, &VoiceSession::onWatchTick);
    watchTicker_->start(kWatchTickMs);
    notify();
  } else if (action == QLatin1String("stop")) {
    // Must run before clearActivity, which resets the gameActivity_ tested here. A stop without a
    // type still counts as a game's end if a game was running.
    if (type == QLatin1String("game") || gameActivity_) ++gameEndedCount_;
    clearActivity();
    notify();
  }
}

// Gives nullopt on success, otherwise a text to show: the server's "error" if there is one, else a
// general message. Success changes no local state; the activity appears once its "start" event
// reaches onActivityEvent.
QCoro::Task<std::optional<QString>> VoiceSession::startWith(QJsonObject body) {
  if (!room_ || channelId_.isEmpty()) co_return t("error_short");
  VoiceRemoteDataSource source(client());
  VoiceJsonReply reply;
  try {
    reply = co_await source.postJson(std::move(body));
  } catch (...) {
    co_return t("error_short");
  }
  if (reply.status == 200) co_return std::nullopt;
  const QJsonValue error = reply.json.value(QLatin1String("error"));
  if (json::present(error)) co_return json::text(error);
  co_return t("error_short");
}

QCoro::Task<std::optional<QString>> VoiceSession::startGame(QString gameKey) {
  // With no channel this body holds an empty id, but startWith returns an error before sending it.
  const QJsonObject body = gameStartBody(channelId_, gameKey);
  co_return co_await startWith(body);
}

QCoro::Task<std::optional<QString>> VoiceSession::startActivity(QString url) {
  const QJsonObject body = watchStartBody(channelId_, url);
  co_return co_await startWith(body);
}

// True only for status 200; exceptions become false. The local activity is not touched here, as
// the "stop" event clears it.
QCoro::Task<bool> VoiceSession::stopActivity() {
  if (channelId_.isEmpty()) co_return false;
  VoiceRemoteDataSource source(client());
  const QJsonObject body = voice_detail::channelBody(channelId_);
  try {
    const int status = co_await source.post(QStringLiteral("/voice/activity/stop"), body);
    co_return status == 200;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<> VoiceSession::publishActivityData(QVariantMap data) {
  QCoro::Task<> sending = publishActivityMessage(QJsonObject::fromVariantMap(data));
  co_await std::move(sending);
}

// Does nothing without a room or a local participant. A failed send is swallowed, so the message
// is lost and the caller is not told.
QCoro::Task<> VoiceSession::publishActivityMessage(QJsonObject message) {
  if (!room_ || !room_->localParticipant()) co_return;
  const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
  try {
    QCoro::Task<> sending = room_->publishData(payload, kActivityDataTopic);
    co_await std::move(sending);
  } catch (...) {
  }
}

void VoiceSession::onData(const QByteArray& payload, const QString& topic, const QString& sender) {
  if (topic == kActivityDataTopic) {
    Q_EMIT activityPayload(payload, sender);
    if (!isSignalConnected(QMetaMethod::fromSignal(&VoiceSession::activityData))) return;
    std::optional<QJsonObject> decoded = decodeDataMessage(payload);
    if (!decoded) return;
    // Replaces a "_from" that the message itself may carry, so listeners get the sender named by
    // the room.
    decoded->insert(QStringLiteral("_from"), sender);
    Q_EMIT activityData(decoded->toVariantMap());
    return;
  }
  // Every other topic is read as a chat line; a payload that does not decode is dropped.
  std::optional<QJsonObject> decoded = decodeDataMessage(payload);
  if (!decoded) return;
  const QJsonObject o = std::move(*decoded);
  QString from = sender;
  // The room's sender comes first, then the message's "username", and "?" when neither is there.
  if (from.isEmpty()) {
    const QJsonValue name = o.value(QLatin1String("username"));
    from = json::present(name) ? json::text(name) : QStringLiteral("?");
  }
  QHash<QString, QString> line{{QStringLiteral("username"), from},
                               {QStringLiteral("text"), json::text(o.value(QLatin1String("text")))}};
  if (json::present(o.value(QLatin1String("attachment")))) {
    line.insert(QStringLiteral("attachment"), json::text(o.value(QLatin1String("attachment"))));
  }
  // Copied out before the line is moved into the list, because the notification below still needs
  // it.
  const QString body = line.value(QStringLiteral("text"));
  appendChatLine(std::move(line));
  notify();
  // The line is already stored and announced; only the notification is skipped, for an unknown
  // sender, one's own lines and the "dnd" presence.
  if (from == QLatin1String("?") || from == username_ || AppSettings::presence == QLatin1String("dnd")) return;
  // A sender "mira" in the channel "Lounge" gives "mira · Lounge".
  const QString title = channelName_.isEmpty() ? from : from + QStringLiteral(" · ") + channelName_;
  const QString shown = body.isEmpty() ? QStringLiteral("📎 Dosya") : body;
  // The sound plays only if the notifier reports that it showed something, so an unset or
  // declining notifier stays silent.
  if (chatNotifier_ && chatNotifier_(title, shown)) SoundFx::instance().notify();
}

void VoiceSession::appendChatLine(QHash<QString, QString> line) {
  // Appending first and trimming from the front keeps the newest lines: the 501st pushes out the
  // oldest.
  voiceChat_.append(std::move(line));
  while (voiceChat_.size() > kMaxChatLines) voiceChat_.removeFirst();
}

QCoro::Task<> VoiceSession::loadHistory(quint64 serial) {
  QPointer<VoiceSession> self(this);
  VoiceRemoteDataSource source(client());
  const VoiceJsonReply reply =
      co_await source.getJson(QStringLiteral("/messages"), voice_detail::channelQuery(channelId_));
  // A live line may arrive while the request is out. History is then discarded, since appending it
  // would put older messages after newer ones.
  if (!self || !isCurrentJoin(serial) || reply.status != 200 || !voiceChat_.isEmpty()) co_return;
  for (const QJsonValue& v : json::array(reply.json.value(QLatin1String("messages")))) {
    const QJsonObject m = json::object(v);
    // History lines carry only name and text, and they pass through the same size limit as live
    // ones.
    appendChatLine(QHash<QString, QString>{{QStringLiteral("username"), json::text(m.value(QLatin1String("username")))},
                                           {QStringLiteral("text"), json::text(m.value(QLatin1String("text")))}});
  }
  notify();
}

}  // namespace tavrune
