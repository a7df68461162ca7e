/*
 * Tracks at most one ringing and one active call as gateway events, voice changes and user actions
 * arrive. start() and accept() post a request and pass an accepted reply to enterCall(), which
 * records the active call and joins its voice room; endCall() and decline() send without waiting.
 * Gateway events can overtake those replies, so ids of ended and declined calls are kept and
 * checked before joining. start() and accept() do nothing until attach() has supplied a client,
 * and busy_ keeps the two from overlapping.
 */
#include "core/call/call_service.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "core/realtime/gateway_client.h"
#include "core/voice_session/post_and_forget.h"
#include "core/voice_session/voice_session.h"

namespace tavrune {

namespace {

// A call request's reply; one that never arrived reads as status 0.
QCoro::Task<PostJsonResult> postCallRequest(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  try {
    QCoro::Task<PostJsonResult> posting = dioPostJson(*client, path, body);
    co_return co_await posting;
  } catch (...) {
    co_return PostJsonResult{};
  }
}

// A lost request (status 0), a time-out (408) and a call that is gone (410) all count as refused.
bool callAccepted(const PostJsonResult& reply) { return reply.status >= 200 && reply.status < 300; }

}  // namespace

CallService::CallService(QObject* parent) : QObject(parent) {}

CallService& CallService::instance() {
  static auto* service = new CallService();
  return *service;
}

void CallService::attach(std::shared_ptr<HttpClient> client, GatewayClient& gateway, VoiceSession& voice) {
  client_ = std::move(client);
  voice_ = &voice;
  // Dropping the old connection first keeps a second attach() from delivering each event twice.
  disconnect(gatewaySubscription_);
  gatewaySubscription_ = connect(&gateway, &GatewayClient::event, this, &CallService::onGatewayEvent);
  disconnect(voiceSubscription_);
  voiceSubscription_ = connect(&voice, &VoiceSession::changed, this, &CallService::onVoiceChanged);
}

void CallService::detach() {
  disconnect(gatewaySubscription_);
  disconnect(voiceSubscription_);
  gatewaySubscription_ = {};
  voiceSubscription_ = {};
  // The voice signal is already cut, so forgetting the calls here cannot lead onVoiceChanged() to
  // post an end request.
  incoming_.reset();
  active_.reset();
  endedIds_.clear();
  declinedIds_.clear();
  Q_EMIT changed();
}

void CallService::onGatewayEvent(const GwEvent& event) {
  if (event.t == QLatin1String("CALL_RING")) {
    // A second ring while one rings or runs is dropped.
    if (incoming_ || active_) return;
    incoming_ = DirectCall::fromJson(event.d);
    Q_EMIT changed();
  } else if (event.t == QLatin1String("CALL_ACCEPTED")) {
    if (active_) Q_EMIT changed();
  } else if (event.t == QLatin1String("CALL_DECLINED") || event.t == QLatin1String("CALL_ENDED")) {
    // The id is remembered even when it matches no known call: an outgoing call has no id here
    // until its start reply arrives.
    const QString id = json::text(event.d.value(QLatin1String("id")));
    const bool declined = event.t == QLatin1String("CALL_DECLINED");
    (declined ? declinedIds_ : endedIds_).insert(id);
    if (incoming_ && incoming_->id == id) incoming_.reset();
    // One invitee turning a group call down leaves it running for the rest.
    const bool over = active_ && active_->id == id && !(declined && active_->isGroup());
    if (over) {
      // Cleared before leave(), so the voice change that follows finds no active call and posts no
      // end request for one already over.
      active_.reset();
      if (voice_) voice_->leave();
    }
    Q_EMIT changed();
  }
}

bool CallService::endedMeanwhile(const DirectCall& call) const {
  // An ended id rules out either kind of call, a declined one only a direct call. If CALL_DECLINED
  // for "7" beats the start reply, direct call "7" is not joined, while group call "7" still is.
  if (endedIds_.contains(call.id)) return true;
  return declinedIds_.contains(call.id) && !call.isGroup();
}

void CallService::onVoiceChanged() {
  if (!active_ || !voice_) return;
  if (voice_->room() && !voice_->channelId().isEmpty() && voice_->channelId() == active_->room()) return;
  // The user left the call's room: hung up, moved elsewhere or lost it.
  const DirectCall ended = *active_;
  active_.reset();
  Q_EMIT changed();
  endCall(ended);
}

QCoro::Task<std::optional<QString>> CallService::start(QString me, QString peer, QString group) {
  if (busy_ || !client_) co_return std::nullopt;
  QPointer<CallService> self(this);
  // A local share keeps this client for the whole request, even if attach() replaces client_
  // during a wait.
  std::shared_ptr<HttpClient> client = client_;
  // Set before the first wait, so a second start() or an accept() meanwhile returns at once.
  busy_ = true;
  Q_EMIT changed();
  if (active_) {
    // A new call hangs up the one in progress; the service hears of it.
    const DirectCall previous = *active_;
    active_.reset();
    Q_EMIT changed();
    endCall(previous);
    if (voice_) {
      QCoro::Task<> leaving = voice_->leave();
      co_await leaving;
      // The service may have been destroyed during the wait; no member, busy_ included, may be
      // touched before this check.
      if (!self) co_return std::nullopt;
    }
  }
  QJsonObject body;
  if (!peer.isEmpty()) body.insert(QStringLiteral("peer"), peer);
  if (!group.isEmpty()) body.insert(QStringLiteral("group"), group);
  QCoro::Task<PostJsonResult> posting = postCallRequest(client, QStringLiteral("/dm/call/start"), body);
  const PostJsonResult reply = co_await posting;
  if (!self) co_return std::nullopt;
  const bool accepted = callAccepted(reply);
  if (accepted) {
    QCoro::Task<> entering = enterCall(reply.json, peer, me);
    co_await entering;
    if (!self) co_return std::nullopt;
  }
  busy_ = false;
  Q_EMIT changed();
  if (accepted) co_return std::nullopt;
  // The service's own error text wins; a lost request has an empty reply and falls through to
  // "error_short".
  const QJsonValue error = reply.json.value(QStringLiteral("error"));
  if (!error.isUndefined() && !error.isNull()) co_return json::text(error);
  co_return QStringLiteral("error_short");
}

QCoro::Task<std::optional<QString>> CallService::accept(QString me) {
  if (!incoming_ || busy_ || !client_) co_return std::nullopt;
  QPointer<CallService> self(this);
  std::shared_ptr<HttpClient> client = client_;
  // Copied because a decline or end event can clear incoming_ while the request is out.
  const DirectCall ringing = *incoming_;
  busy_ = true;
  Q_EMIT changed();
  QCoro::Task<PostJsonResult> posting =
      postCallRequest(client, QStringLiteral("/dm/call/accept"), QJsonObject{{"id", ringing.id}});
  const PostJsonResult reply = co_await posting;
  if (!self) co_return std::nullopt;
  incoming_.reset();
  Q_EMIT changed();
  const bool accepted = callAccepted(reply);
  if (accepted) {
    QCoro::Task<> entering = enterCall(reply.json, ringing.from, me);
    co_await entering;
    if (!self) co_return std::nullopt;
  }
  busy_ = false;
  Q_EMIT changed();
  if (accepted) co_return std::nullopt;
  if (reply.status == 410) co_return std::nullopt;
  co_return QStringLiteral("error_short");
}

void CallService::decline() {
  const std::optional<DirectCall> ringing = incoming_;
  incoming_.reset();
  Q_EMIT changed();
  if (ringing && client_) postAndForget(client_, QStringLiteral("/dm/call/decline"), QJsonObject{{"id", ringing->id}});
}

QCoro::Task<> CallService::enterCall(QJsonObject reply, QString title, QString me) {
  const QJsonValue call = reply.value(QStringLiteral("call"));
  const QString token = json::text(reply.value(QStringLiteral("token")));
  const QString url = json::text(reply.value(QStringLiteral("url")));
  if (!call.isObject() || token.isEmpty() || url.isEmpty() || !voice_) co_return;
  const DirectCall entered = DirectCall::fromJson(call.toObject());
  // Checked before active_ is set; from then on onGatewayEvent() matches an end event against
  // active_ and leaves the room itself.
  if (entered.id.isEmpty() || endedMeanwhile(entered)) co_return;
  active_ = entered;
  Q_EMIT changed();
  QPointer<VoiceSession> voice = voice_;
  QCoro::Task<> joining = voice->joinMeeting(token, url, false, entered.room(), title, me);
  co_await joining;
}

void CallService::endCall(const DirectCall& call) {
  postAndForget(client_, QStringLiteral("/dm/call/end"), QJsonObject{{"id", call.id}});
}

}  // namespace tavrune
