#include "core/game_ui/game_socket.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/realtime/socket_url.h"
#include "core/realtime/ws_channel.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"

#include <QJsonDocument>

#include <algorithm>

namespace tavrune {

namespace {

QString compactJson(const QJsonObject& frame) {
  return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

}  // namespace

GameSocket::GameSocket(QString gameKey, QString channel, TokenSource tokens, QObject* parent)
    : QObject(parent),
      gameKey_(std::move(gameKey)),
      channel_(std::move(channel)),
      tokens_(tokens ? std::move(tokens) : TokenSource(&SecureTokenStore::currentToken)) {}

GameSocket::~GameSocket() { dropSocket(); }

QUrl GameSocket::urlFor(const QString& apiBaseUrl, const QString& gameKey) {
  return serviceSocketUrl(apiBaseUrl, QLatin1Char('/') + gameKey + QStringLiteral("/ws"));
}

bool GameSocket::reconnectPending() const { return reconnectTimer_ && reconnectTimer_->isActive(); }

void GameSocket::open() {
  if (disposed_ || socket_) return;
  const std::optional<QString> token = tokens_();
  if (!token || token->isEmpty() || channel_.isEmpty()) {
    setError(L10n::t(QStringLiteral("error_occurred")));
    return;
  }
  const QUrl url = urlFor(ServerConfig::apiBase(), gameKey_);
  if (!url.isValid() || !url.scheme().startsWith(QLatin1String("ws"))) {
    // The one way a connect fails before it starts; only this lets the
    // delay grow.
    scheduleReconnect();
    return;
  }
  auto* channel = new WsChannel(this);
  socket_ = channel;
  ++opens_;
  connect(channel, &WsChannel::textReceived, this, [this, channel](const QString& text) {
    if (channel == socket_) handleFrame(text);
  });
  connect(channel, &WsChannel::closed, this, [this, channel](int code, const QString&) {
    if (channel == socket_) onClosed(code);
  });
  channel->open(url);
  channel->send(QString::fromUtf8(json::orderedObject({{QStringLiteral("op"), QStringLiteral("identify")},
                                                       {QStringLiteral("token"), *token},
                                                       {QStringLiteral("channel"), channel_}})));
  json::Fields join{{QStringLiteral("op"), QStringLiteral("join")}};
  const QJsonObject extras = joinExtras_ ? joinExtras_() : QJsonObject{};
  for (auto it = extras.begin(); it != extras.end(); ++it) join.append({it.key(), it.value()});
  sendFields(join);
}

void GameSocket::retry() {
  if (disposed_) return;
  if (reconnectTimer_) reconnectTimer_->stop();
  dropSocket();
  attempt_ = 0;
  error_.clear();
  setReconnecting(false);
  Q_EMIT errorChanged();
  open();
}

void GameSocket::send(const QJsonObject& frame) {
  if (!socket_) return;
  socket_->send(compactJson(frame));
}

void GameSocket::sendFields(const json::Fields& frame) {
  if (!socket_) return;
  socket_->send(QString::fromUtf8(json::orderedObject(frame)));
}

void GameSocket::sendText(const QByteArray& frame) {
  if (!socket_) return;
  socket_->send(QString::fromUtf8(frame));
}

bool GameSocket::isOpen() const { return socket_ && socket_->state() == WsChannel::State::Open; }

void GameSocket::dispose() {
  if (disposed_) return;
  disposed_ = true;
  reconnecting_ = false;
  // A pending reconnect belongs to this socket and dies with the dispose,
  // not later into a freed owner.
  if (reconnectTimer_) {
    reconnectTimer_->stop();
    reconnectTimer_->deleteLater();
    reconnectTimer_.clear();
  }
  send(QJsonObject{{QStringLiteral("op"), QStringLiteral("leave")}});
  dropSocket();
}

void GameSocket::handleFrame(const QString& text) {
  const QByteArray whole = text.toUtf8();
  std::optional<QByteArray> cut = frameCut_ ? frameCut_(whole) : std::nullopt;
  const std::optional<QJsonObject> frame = json::parseObject(cut ? *cut : whole);
  if (!frame) return;
  const bool proof = frame->value(QLatin1String("t")) == stateFrameType_;
  if (proof) attempt_ = 0;
  frameText_ = cut ? QString::fromUtf8(*cut) : text;
  const QPointer<GameSocket> alive(this);
  if (proof) {
    setReconnecting(false);
    if (!alive) return;
  }
  Q_EMIT frameReceived(*frame);
  if (alive) frameText_.clear();
}

void GameSocket::onClosed(int code) {
  // The ended channel has let go of its link already; drop the channel too,
  // so no retry keeps an earlier connection around.
  dropSocket();
  if (code == kCloseUnauthorized || code == kCloseForbidden) {
    setReconnecting(false);
    setError(L10n::t(QStringLiteral("error_occurred")));
    return;
  }
  scheduleReconnect();
}

void GameSocket::scheduleReconnect() {
  if (disposed_) return;
  attempt_ = std::clamp(attempt_ + 1, 1, kMaxAttempt);
  setReconnecting(true);
  if (!reconnectTimer_) {
    reconnectTimer_ = Clock::instance().createTimer(this);
    reconnectTimer_->setSingleShot(true);
    connect(reconnectTimer_, &Timer::timeout, this, &GameSocket::open);
  }
  reconnectTimer_->start(attempt_ * kRetryStepMs);
}

void GameSocket::dropSocket() {
  WsChannel* channel = socket_.data();
  socket_.clear();
  if (!channel) return;
  channel->dispose();
  channel->deleteLater();
}

void GameSocket::setReconnecting(bool on) {
  if (reconnecting_ == on) return;
  reconnecting_ = on;
  Q_EMIT reconnectingChanged();
}

void GameSocket::setError(const QString& text) {
  error_ = text;
  Q_EMIT errorChanged();
}

}  // namespace tavrune
