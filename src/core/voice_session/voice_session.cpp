#include "core/voice_session/voice_session.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/realtime/gateway_client.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/time/clock.h"
#include "core/voice_session/active_voice.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/post_and_forget.h"

#include <QUrlQuery>

#include <stdexcept>

namespace tavrune {

namespace {

const QString kConnecting = QStringLiteral("connecting");
const QString kConnected = QStringLiteral("connected");

QString errorTextOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TransportError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// The old room leaves and goes away behind the caller's back; its failures
// concern no one any more.
QCoro::Task<> disposeRoom(std::unique_ptr<MediaRoomClient> room) {
  try {
    co_await room->leave();
  } catch (...) {
  }
}

// Built outside the coroutines: GCC 12 miscompiles braced lists kept in a
// coroutine frame.
QUrlQuery channelQuery(const QString& channelId) { return QUrlQuery{{QStringLiteral("channel"), channelId}}; }
QJsonObject channelBody(const QString& channelId) { return QJsonObject{{"channel", channelId}}; }

QCoro::Task<> ignoreErrors(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
}

}  // namespace

VoiceSession::VoiceSession(GatewayClient* gateway, RoomFactory roomFactory, ClientSource clientSource,
                           QObject* parent)
    : QObject(parent), gateway_(gateway), roomFactory_(std::move(roomFactory)), clientSource_(std::move(clientSource)) {}

VoiceSession::~VoiceSession() = default;

VoiceSession& VoiceSession::instance() {
  static auto* voice = new VoiceSession();
  return *voice;
}

bool VoiceSession::connected() const { return room_ && !channelId_.isEmpty(); }

RoomDeviceControl* VoiceSession::connectedRoom() const {
  return room_ && room_->isConnected() ? room_.get() : nullptr;
}

void VoiceSession::setRoomFactory(RoomFactory factory) { roomFactory_ = std::move(factory); }

std::shared_ptr<HttpClient> VoiceSession::client() const {
  if (clientSource_) return clientSource_();
  if (!hasAppContainer()) return nullptr;
  return appContainer().read(dioProvider);
}

GatewayClient& VoiceSession::gateway() const { return gateway_ ? *gateway_ : GatewayClient::instance(); }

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

QCoro::Task<> VoiceSession::join(QString channelId, QString channelName, QString guildName, QString token,
                                 QString username, bool isStage, QString afkChannelId, int afkTimeoutMin) {
  if (room_ && channelId_ == channelId) co_return;
  if (room_) teardown();

  channelId_ = channelId;
  if (lastLeftChannelId_ == channelId) lastLeftChannelId_.clear();
  channelName_ = std::move(channelName);
  guildName_ = std::move(guildName);
  username_ = std::move(username);
  token_ = std::move(token);
  isStage_ = isStage;
  afkChannelId_ = std::move(afkChannelId);
  afkTimeoutMin_ = afkTimeoutMin;
  ActiveVoice::store(ActiveVoice{channelId_, channelName_, guildName_, isStage_, afkChannelId_, afkTimeoutMin_});

  resetRoomFlags();
  statusKey_ = kConnecting;
  notify();
  co_await connectRoom();
}

void VoiceSession::resetRoomFlags() {
  leaving_ = false;
  deafened_ = false;
  camOn_ = false;
  screenOn_ = false;
  reconnectAttempts_ = 0;
}

QCoro::Task<> VoiceSession::connectRoom() {
  QPointer<VoiceSession> self(this);
  const QString channel = channelId_;

  int status = 0;
  QJsonObject reply;
  if (std::shared_ptr<HttpClient> http = client()) {
    try {
      const HttpResponse response =
          co_await http->get(QStringLiteral("/livekit/token"), channelQuery(channel));
      status = response.status;
      reply = json::parseObject(response.body).value_or(QJsonObject{});
    } catch (const TransportError&) {
      status = 0;
    }
  }
  if (!self || channelId_ != channel) co_return;  // left or moved on meanwhile

  if (status != 200) {
    statusKey_.clear();
    if (status == 403 && json::text(reply.value(QLatin1String("error"))) == QLatin1String("account_restricted")) {
      errorText_ = t("account_restricted_msg");
    } else {
      errorText_ = t("no_access2") + QStringLiteral(" (%1)").arg(status);
    }
    notify();
    co_return;
  }

  premium_ = reply.contains(QLatin1String("premium")) ? json::isTrue(reply.value(QLatin1String("premium")))
                                                      : AppSettings::premium;
  MediaRoomClient* room = nullptr;
  std::exception_ptr failure;
  try {
    room_ = roomFactory_ ? roomFactory_() : std::make_unique<LoopbackMediaRoom>();
    if (!room_) throw std::runtime_error("no media room");
    room = room_.get();
    connect(room, &MediaRoomClient::connected, this, &VoiceSession::onRoomConnected);
    const QJsonValue url = reply.value(QLatin1String("url"));
    const QJsonValue mediaToken = reply.value(QLatin1String("token"));
    if (!url.isString() || !mediaToken.isString()) throw std::runtime_error("credentials without url or token");
    co_await room->connectTo(url.toString(), mediaToken.toString());
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    // The room, if any, stays until the next teardown.
    statusKey_.clear();
    errorText_ = t("error_short") + QStringLiteral(": ") + errorTextOf(failure);
    notify();
    co_return;
  }
  if (room_.get() != room) co_return;

  co_await setUpMicrophone(room);
  if (!self || room_.get() != room) co_return;
  notify();
}

QCoro::Task<> VoiceSession::setUpMicrophone(MediaRoomClient* room) {
  QPointer<VoiceSession> self(this);
  QPointer<MediaRoomClient> roomAlive(room);
  using S = AppSettings;
  try {
    // Push-to-talk mode starts muted.
    micOn_ = !S::ptt;
    if (!S::selectedMic || !S::selectedSpeaker) S::resolveSavedDevices(S::micList, S::spkList, QList<MediaDevice>());
    co_await room->setMicrophoneEnabled(micOn_, S::audioOptions());
    if (!self || !roomAlive) co_return;
    try {
      const QList<MediaDevice> devices = co_await room->enumerateDevices();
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
    micOn_ = false;
    AppLogger::instance().w(QStringLiteral("Voice: mic setup failed, joining listen-only: ") + why);
  }
}

void VoiceSession::onRoomConnected() {
  reconnectAttempts_ = 0;
  statusKey_ = kConnected;
  AppSettings::inVoice = true;
  gateway().setFastPing(true);
  notify();
}

void VoiceSession::teardown() {
  AppSettings::inVoice = false;
  if (!channelId_.isEmpty()) sendLeave(channelId_);
  if (std::unique_ptr<MediaRoomClient> old = std::move(room_)) {
    disconnect(old.get(), nullptr, this, nullptr);
    disposeRoom(std::move(old));
  }
}

void VoiceSession::sendLeave(const QString& channelId) {
  postAndForget(client(), QStringLiteral("/voice/leave"), channelBody(channelId));
}

QCoro::Task<> VoiceSession::leave() {
  leaving_ = true;
  ActiveVoice::remove();
  gateway().setFastPing(false);
  teardown();
  if (!channelId_.isEmpty()) {
    lastLeftChannelId_ = channelId_;
    lastLeftAt_ = Clock::instance().now();
  }
  channelId_.clear();
  channelName_.clear();
  guildName_.clear();
  statusKey_.clear();
  errorText_.clear();
  micOn_ = true;
  camOn_ = false;
  screenOn_ = false;
  deafened_ = false;
  notify();
  co_return;
}

QCoro::Task<> VoiceSession::leaveForQuit() {
  ActiveVoice::remove();
  if (channelId_.isEmpty()) co_return;
  RequestOptions options;
  options.timeoutMs = kQuitLeaveLimitMs;
  // The room is not torn down: the process is about to end.
  co_await postAndForget(client(), QStringLiteral("/voice/leave"), channelBody(channelId_), options);
}

QCoro::Task<> VoiceSession::autoRejoinAfterRestart() {
  if (!channelId_.isEmpty()) co_return;
  const std::optional<QString> stored = ActiveVoice::stored();
  if (!stored || stored->isEmpty()) co_return;
  const std::optional<QString> user = Prefs::currentUser();
  const std::optional<QString> token = SecureTokenStore::currentToken();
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
  if (!room_) ActiveVoice::remove();
}

void VoiceSession::onNativePtt(bool down) {
  if (AppSettings::ptt && room_ && !channelId_.isEmpty()) {
    setPtt(down);
  } else if (pttHeld_) {
    // A press still held when push-to-talk stopped applying ends here.
    setPtt(false);
  }
}

void VoiceSession::setPtt(bool down) {
  if (down == pttHeld_) return;
  pttHeld_ = down;
  ignoreErrors(down ? pttDown() : pttUp());
}

QCoro::Task<> VoiceSession::pttDown() {
  if (deafened_) co_return;
  QPointer<VoiceSession> self(this);
  if (room_) co_await room_->setMicrophoneEnabled(true, AppSettings::audioOptions());
  if (!self) co_return;
  micOn_ = true;
  notify();
}

QCoro::Task<> VoiceSession::pttUp() {
  QPointer<VoiceSession> self(this);
  if (room_) co_await room_->setMicrophoneEnabled(false, AppSettings::audioOptions());
  if (!self) co_return;
  micOn_ = false;
  notify();
}

QCoro::Task<> VoiceSession::applyInputMode() {
  if (!connected() || deafened_) co_return;
  pttHeld_ = false;
  const bool wanted = !AppSettings::ptt;
  if (wanted == micOn_) co_return;
  QPointer<VoiceSession> self(this);
  co_await room_->setMicrophoneEnabled(wanted, AppSettings::audioOptions());
  if (!self) co_return;
  micOn_ = wanted;
  notify();
}

QCoro::Task<> VoiceSession::reapplyMic() {
  if (!connected() || !micOn_) co_return;
  QPointer<VoiceSession> self(this);
  QPointer<MediaRoomClient> room(room_.get());
  try {
    co_await room->setMicrophoneEnabled(false, AppSettings::audioOptions());
    if (!self || !room) co_return;
    co_await room->setMicrophoneEnabled(true, AppSettings::audioOptions());
  } catch (...) {
  }
}

}  // namespace tavrune
