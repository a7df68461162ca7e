// The heartbeat with its moderation, AFK and stage steps, and the repair of a
// dropped connection.
#include "core/voice_session/voice_session.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session_internal.h"

#include <QJsonArray>

namespace tavrune {

namespace {

// Runs the periodic heartbeat of a joined channel and reconnects the room after a drop. Each beat
// reports the channel, applies moderation orders and stage rights, and moves or disconnects a user
// who stays deafened too long. The network steps start without being awaited, so they can overlap
// with each other and with a new join; they compare joinSerial_ after a reply to discard answers
// meant for an earlier join. forcedOut_ marks a forced exit in progress and keeps further beats
// from starting a second one.
constexpr qint64 kRecentInputMs = 300'000;
// Recent input, meaning within the last 5 minutes, gives a deafened user 60 minutes in place of
// the channel's own timeout.
constexpr qint64 kTypingAllowanceMs = 3'600'000;

QJsonObject heartbeatBodyFor(const QString& channel, bool deafened) {
  return QJsonObject{{"channel", channel}, {"deafened", deafened}};
}

}  // namespace

// Outside a stage everybody may speak. The name is lowered because syncStage stores the speakers
// in lower case.
bool VoiceSession::amSpeaker() const {
  if (!isStage_) return true;
  return stageSpeakers_.contains(username_.toLower());
}

// Gate for push-to-talk, voice activity and reconnecting. toggleMic checks the first two
// conditions itself, since it accepts a deafened user.
bool VoiceSession::micMayOpen() const { return amSpeaker() && !serverMuted_ && !deafened_; }

// The first beat goes out at once, not after the first interval. Dropping the old timer keeps a
// second call from doubling the beats.
void VoiceSession::startHeartbeat() {
  voice_detail::dropTimer(heartbeatTimer_);
  voiceHeartbeat();
  heartbeatTimer_ = Clock::instance().createTimer(this);
  connect(heartbeatTimer_, &Timer::timeout, this, &VoiceSession::voiceHeartbeat);
  heartbeatTimer_->start(kHeartbeatMs);
}

void VoiceSession::voiceHeartbeat() {
  voice_detail::ignoreErrors(heartbeatStatus(channelId_, joinSerial_));
  voice_detail::ignoreErrors(enforceModeration());
  checkAfk();
  if (isStage_) voice_detail::ignoreErrors(syncStage());
}

QCoro::Task<> VoiceSession::heartbeatStatus(QString channel, quint64 serial) {
  QPointer<VoiceSession> self(this);
  VoiceRemoteDataSource source(client());
  const QJsonObject body = heartbeatBodyFor(channel, deafened_);
  int status = 0;
  try {
    status = co_await source.post(QStringLiteral("/voice/heartbeat"), body);
  } catch (...) {
    // A transport failure neither raises nor clears the miss count.
    co_return;
  }
  if (!self || !connected() || channelId_ != channel || !isCurrentJoin(serial)) co_return;
  if (status == 200) {
    heartbeatMisses_ = 0;
  } else if (status == 403 || status == 404) {
    // Two refusals without a 200 between them end the session. 403, 200, 404 leaves the count at
    // 1, while 403, 500, 404 reaches 2 and leaves.
    if (++heartbeatMisses_ >= 2) co_await leave();
  }
}

// Changes only the room; callers update micOn_ themselves. Without a room it finishes at once, and
// exceptions reach the caller.
QCoro::Task<> VoiceSession::setMic(bool enabled) {
  if (room_) {
    QCoro::Task<> change = room_->setMicrophoneEnabled(enabled, AppSettings::audioOptions());
    co_await std::move(change);
  }
}

QCoro::Task<> VoiceSession::enforceModeration() {
  QPointer<VoiceSession> self(this);
  const quint64 serial = joinSerial_;
  VoiceRemoteDataSource source(client());
  const VoiceJsonReply reply =
      co_await source.getJson(QStringLiteral("/voice/modstate"), voice_detail::channelQuery(channelId_));
  // A failed request changes nothing, so the earlier moderation state stays in force until a later
  // beat succeeds.
  if (!self || !isCurrentJoin(serial) || reply.status != 200 || !room_) co_return;

  serverDeafened_.clear();
  for (const QJsonValue& v : json::array(reply.json.value(QLatin1String("deafened")))) {
    if (v.isString()) serverDeafened_.append(v.toString());
  }
  notify();

  const QJsonObject state = json::object(reply.json.value(QLatin1String("state")));
  const QJsonValue actionValue = state.value(username_.toLower());
  const QString action = actionValue.isString() ? actionValue.toString() : QString();
  // toggleDeafen flips the state, so calling it for a user who is already deafened would undo the
  // order.
  if (action == QLatin1String("deafen") && !deafened_) {
    co_await toggleDeafen();
    if (!self || !isCurrentJoin(serial)) co_return;
  } else if (action == QLatin1String("mute") && micOn_) {
    co_await setMic(false);
    if (!self || !isCurrentJoin(serial)) co_return;
    micOn_ = false;
    serverMuted_ = true;
    notify();
  } else if (action != QLatin1String("mute") && serverMuted_) {
    // Must be cleared before micMayOpen is asked, because that reads it.
    serverMuted_ = false;
    // Back on only in voice-activity mode, for a speaker who is not deafened.
    const bool open = !AppSettings::ptt && micMayOpen();
    co_await setMic(open);
    if (!self || !isCurrentJoin(serial)) co_return;
    micOn_ = open;
    notify();
  }

  if (forcedOut_) co_return;
  const QJsonValue signalValue = reply.json.value(QLatin1String("signal"));
  const QString signal = signalValue.isString() ? signalValue.toString() : QString();
  if (signal == QLatin1String("disconnect")) {
    // Set before the await, so that a beat during the departure sees it and starts no second exit.
    forcedOut_ = true;
    snack(t("kicked_voice"));
    co_await leave();
  } else if (signal.startsWith(QLatin1String("move:"))) {
    forcedOut_ = true;
    snack(t("moved_ch"));
    // Cuts off the five characters of the prefix: "move:abc" gives "abc".
    co_await moveTo(signal.mid(5));
  }
}

QCoro::Task<> VoiceSession::moveTo(QString channelId) {
  // The target may be a stage or sit under other AFK rules; what the loaded
  // guilds do not know is joined as a listener without an AFK rule.
  std::optional<VoiceChannelInfo> info;
  if (channelLookup_) info = channelLookup_(channelId);
  VoiceChannelInfo target;
  if (info) {
    target = *info;
    if (target.name.isEmpty()) target.name = t("voice_ch");
  } else {
    target.name = t("voice_ch");
    target.guildName = guildName_;
    target.isStage = true;
    target.afkChannelId.clear();
    target.afkTimeoutMin = 0;
  }
  const QString token = token_;
  const QString user = username_;
  QCoro::Task<> joining = join(channelId, target.name, target.guildName, token, user, target.isStage,
                               target.afkChannelId, target.afkTimeoutMin);
  co_await std::move(joining);
}

// Applies only to a deafened user in a channel with a timeout above zero.
void VoiceSession::checkAfk() {
  if (forcedOut_ || afkTimeoutMin_ <= 0 || !deafened_ || !deafenedSince_) return;
  const QDateTime now = Clock::instance().now();
  const QDateTime lastInput = AppSettings::lastActivity();
  const bool recentInput = lastInput.isValid() && lastInput.msecsTo(now) <= kRecentInputMs;
  // With a timeout of 10 minutes the allowance is 600,000 ms, or 3,600,000 ms if there was input
  // two minutes ago. An invalid last activity counts as no recent input.
  const qint64 allowanceMs = recentInput ? kTypingAllowanceMs : qint64(afkTimeoutMin_) * 60'000;
  if (deafenedSince_->msecsTo(now) <= allowanceMs) return;
  forcedOut_ = true;
  // With no AFK channel, or when already in it, the user is disconnected instead of moved.
  if (!afkChannelId_.isEmpty() && afkChannelId_ != channelId_) {
    snack(t("moved_afk"));
    const QString afk = afkChannelId_;
    // Joins without an AFK channel and with timeout 0, a value at which checkAfk does nothing.
    voice_detail::ignoreErrors(join(afk, QStringLiteral("AFK"), guildName_, token_, username_, false, QString(), 0));
  } else {
    snack(t("afk_disconnected"));
    voice_detail::ignoreErrors(leave());
  }
}

QCoro::Task<> VoiceSession::syncStage() {
  QPointer<VoiceSession> self(this);
  const quint64 serial = joinSerial_;
  VoiceRemoteDataSource source(client());
  const VoiceJsonReply reply =
      co_await source.getJson(QStringLiteral("/voice/stage/list"), voice_detail::channelQuery(channelId_));
  // On a failed request the previous speaker list stays valid.
  if (!self || !isCurrentJoin(serial) || reply.status != 200 || !room_) co_return;
  stageSpeakers_.clear();
  for (const QJsonValue& v : json::array(reply.json.value(QLatin1String("speakers")))) {
    // Kept in lower case: names are looked up case-blind, as the service matches them.
    if (v.isString()) stageSpeakers_.insert(v.toString().toLower());
  }
  // Someone who lost the right to speak is closed here, after the list has been replaced, because
  // amSpeaker reads that list.
  if (!amSpeaker() && micOn_) {
    micOn_ = false;
    co_await setMic(false);
    if (!self) co_return;
  }
  notify();
}

// --- Reconnect ---

void VoiceSession::onRoomReconnected() {
  // The next drop starts again with the first, shortest delay.
  reconnectAttempts_ = 0;
  statusKey_ = QStringLiteral("connected");
  AppSettings::inVoice = true;
  syncMediaFlags();
  notify();
}

void VoiceSession::onRoomDisconnected() {
  statusKey_ = QStringLiteral("disconnected");
  notify();
  // A disconnect during a deliberate leave must not bring the room back.
  if (!leaving_) scheduleReconnect();
}

void VoiceSession::scheduleReconnect() {
  // While one attempt is waiting, further disconnect events neither start another nor use up the
  // count.
  if (leaving_ || reconnectPending_) return;
  if (reconnectAttempts_ >= kMaxReconnects) {
    statusKey_ = QStringLiteral("conn_lost");
    notify();
    return;
  }
  reconnectPending_ = true;
  const int n = ++reconnectAttempts_;
  statusKey_.clear();
  errorText_ = t("reconnecting_w") + QStringLiteral(" (%1/%2)").arg(n).arg(kMaxReconnects) + QChar(0x2026);
  notify();
  voice_detail::dropTimer(reconnectTimer_);
  reconnectTimer_ = Clock::instance().createTimer(this);
  reconnectTimer_->setSingleShot(true);
  // The timer carries the serial of this join, so an attempt that fires after a new join ends
  // without effect.
  const quint64 serial = joinSerial_;
  connect(reconnectTimer_, &Timer::timeout, this,
          [this, serial] { voice_detail::ignoreErrors(reconnectAttempt(serial)); });
  // The wait grows with each attempt: 2 s, 4 s, 6 s and so on.
  reconnectTimer_->start(2000LL * n);
}

QCoro::Task<> VoiceSession::reconnectAttempt(quint64 serial) {
  // Cleared first, otherwise scheduleReconnect would refuse the next attempt after a failure.
  reconnectPending_ = false;
  if (leaving_ || !room_ || !isCurrentJoin(serial)) co_return;
  QPointer<VoiceSession> self(this);
  QPointer<MediaRoomClient> room(room_.get());
  bool failed = false;
  try {
    int status = 0;
    QJsonObject reply;
    const std::optional<Credentials> credentials = co_await fetchCredentials(channelId_, &status, &reply);
    if (!self || !room || !isCurrentJoin(serial)) co_return;
    // Incomplete credentials are handled like an exception and lead to the next attempt.
    if (!credentials || !credentials->complete) {
      failed = true;
    } else {
      const QString url = credentials->url;
      const QString mediaToken = credentials->token;
      QCoro::Task<> connecting = room->connectTo(url, mediaToken);
      co_await std::move(connecting);
      if (!self || !room || !isCurrentJoin(serial)) co_return;
      // An open microphone is restored only if the user may still speak; rights can have changed
      // during the drop.
      const bool open = micOn_ && micMayOpen();
      QCoro::Task<> mic = room->setMicrophoneEnabled(open, AppSettings::audioOptions());
      co_await std::move(mic);
    }
  } catch (...) {
    failed = true;
  }
  if (!self || !isCurrentJoin(serial)) co_return;
  if (failed) scheduleReconnect();
}

}  // namespace tavrune
