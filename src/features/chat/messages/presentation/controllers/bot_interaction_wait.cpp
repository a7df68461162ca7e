#include "features/chat/messages/presentation/controllers/bot_interaction_wait.h"

#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"
#include "core/di/provider_container.h"

#include <qcoro/qcorosignal.h>

namespace tavrune {

BotInteractionWait::BotInteractionWait(QString interactionId, qint64 initialMs, bool poll, GatewayClient* gateway)
    : id_(std::move(interactionId)), initialMs_(initialMs), poll_(poll), gateway_(gateway) {
  deadline_ = Clock::instance().createTimer(this);
  deadline_->setSingleShot(true);
  connect(deadline_, &Timer::timeout, this, &BotInteractionWait::onDeadline);
  pollSleep_ = Clock::instance().createTimer(this);
  pollSleep_->setSingleShot(true);
  connect(pollSleep_, &Timer::timeout, this, [this] { pollOnce(); });
}

void BotInteractionWait::start() {
  if (gateway_) subscription_ = connect(gateway_, &GatewayClient::event, this, &BotInteractionWait::take);
  if (poll_) {
    polling_ = true;
    nextPoll();
  }
  deadline_->start(initialMs_);
}

void BotInteractionWait::take(const GwEvent& event) {
  if (settled_ || finished_) return;
  if (json::text(event.d.value(QLatin1StringView("interaction"))) != id_) return;
  if (event.t == QLatin1String("INTERACTION_REPLY")) settle(BotInteractionOutcome::Kind::Reply, event.d);
  else if (event.t == QLatin1String("INTERACTION_MODAL")) settle(BotInteractionOutcome::Kind::Modal, event.d);
  else if (event.t == QLatin1String("INTERACTION_ACK")) markDeferred();
}

void BotInteractionWait::markDeferred() {
  if (deferred_) return;
  deferred_ = true;
  if (!finished_) emit deferredMarked();
}

void BotInteractionWait::settle(BotInteractionOutcome::Kind kind, const QJsonObject& data) {
  if (settled_) return;
  settled_ = true;
  // An outcome the poller finds after the wait gave up is shown nowhere.
  if (!finished_) finish(BotInteractionOutcome{kind, data});
}

void BotInteractionWait::onDeadline() {
  if (finished_) return;
  if (deferred_ && !extended_) {
    extended_ = true;
    deadline_->start(kDeferredExtraMs);
    return;
  }
  finish(BotInteractionOutcome{});
}

void BotInteractionWait::finish(const BotInteractionOutcome& outcome) {
  finished_ = true;
  deadline_->stop();
  // What a poller found after the wait gave up would be shown nowhere, and a
  // deferred one would go on for twenty minutes past a closed page or a
  // sign-out: the wait's end stops it.
  pollSleep_->stop();
  polling_ = false;
  disconnect(subscription_);
  emit finished(outcome);
  releaseWhenDone();
}

void BotInteractionWait::nextPoll() {
  if (finished_ || settled_ || (polls_ >= kFastPolls && !deferred_) || polls_ >= kMaxPolls) {
    endPolling();
    return;
  }
  pollSleep_->start(polls_ < kFastPolls ? kFastPollMs : kSlowPollMs);
}

QCoro::Task<> BotInteractionWait::pollOnce() {
  if (settled_ || finished_) {
    endPolling();
    co_return;
  }
  QPointer<BotInteractionWait> self(this);
  QCoro::Task<PostJsonResult> request = appContainer().read(developersControllerProvider)->getInteractionResult(id_);
  const PostJsonResult result = co_await request;
  if (!self || finished_) co_return;
  if (result.status == 200) {
    if (json::isTrue(result.json.value(QLatin1StringView("deferred")))) markDeferred();
    if (json::isTrue(result.json.value(QLatin1StringView("responded"))) && !settled_) {
      settle(BotInteractionOutcome::Kind::Reply, result.json);
      endPolling();
      co_return;
    }
  }
  ++polls_;
  nextPoll();
}

void BotInteractionWait::endPolling() {
  polling_ = false;
  releaseWhenDone();
}

void BotInteractionWait::releaseWhenDone() {
  if (finished_ && !polling_ && !awaited_) deleteLater();
}

QCoro::Task<BotInteractionOutcome> BotInteractionWait::await(QString interactionId, qint64 initialMs, bool poll,
                                                             GatewayClient* gateway, std::function<void()> onDeferred) {
  auto* wait = new BotInteractionWait(std::move(interactionId), initialMs, poll, gateway);
  // The wake-up below is a call the ended wait posts to itself, and a loop
  // may run the wait's deferred delete first (Qt's own waits do), which
  // drops the wake-up and this caller with it: the wait stays until its
  // caller has woken.
  QPointer<BotInteractionWait> held(wait);
  wait->awaited_ = true;
  if (onDeferred) connect(wait, &BotInteractionWait::deferredMarked, wait, onDeferred);
  BotInteractionOutcome outcome;
  bool done = false;
  connect(wait, &BotInteractionWait::finished, wait, [&outcome, &done](const BotInteractionOutcome& o) {
    outcome = o;
    done = true;
  });
  auto finishedSignal = qCoro(wait, &BotInteractionWait::finished);
  wait->start();
  if (!done) co_await std::move(finishedSignal);
  if (held) {
    held->awaited_ = false;
    held->releaseWhenDone();
  }
  co_return outcome;
}

}  // namespace tavrune
