#include "features/chat/chat/presentation/controllers/poll_cards.h"

#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "features/chat/messages/presentation/controllers/poll_tally.h"
#include "features/chat/messages/presentation/controllers/polls_controller.h"

namespace tavrune {

PollCards::PollCards(std::shared_ptr<PollsController> polls, GatewayClient* gateway, QObject* parent)
    : QObject(parent), controller_(std::move(polls)) {
  if (gateway) connect(gateway, &GatewayClient::event, this, &PollCards::take);
}

std::optional<QJsonObject> PollCards::poll(qint64 pollId) {
  if (!known_.contains(pollId)) load(pollId);
  const auto it = polls_.constFind(pollId);
  if (it == polls_.constEnd()) return std::nullopt;
  return *it;
}

void PollCards::store(qint64 pollId, const QJsonObject& poll) {
  polls_.insert(pollId, poll);
  emit pollChanged(pollId);
}

QCoro::Task<> PollCards::load(qint64 pollId) {
  known_.insert(pollId);
  if (!controller_) co_return;
  if (loading_.contains(pollId)) {
    // The answer on its way may predate the change that asked for this load.
    stale_.insert(pollId);
    co_return;
  }
  loading_.insert(pollId);
  QPointer<PollCards> self(this);
  auto controller = controller_;
  std::optional<QJsonObject> loaded;
  try {
    QCoro::Task<QJsonObject> task = controller->getPoll(pollId);
    loaded = co_await std::move(task);
  } catch (...) {
    // A failed load keeps the last poll and shows nothing.
  }
  if (!self) co_return;
  loading_.remove(pollId);
  if (loaded) store(pollId, *loaded);
  if (stale_.remove(pollId)) load(pollId);
}

QCoro::Task<int> PollCards::vote(qint64 pollId, qint64 optionId) {
  if (!controller_) co_return 0;
  QPointer<PollCards> self(this);
  auto controller = controller_;
  QCoro::Task<PostJsonResult> task = controller->votePoll(pollId, optionId);
  const PostJsonResult r = co_await std::move(task);
  if (self && r.status == 200) store(pollId, r.json);
  co_return r.status;
}

QCoro::Task<int> PollCards::close(qint64 pollId) {
  if (!controller_) co_return 0;
  QPointer<PollCards> self(this);
  auto controller = controller_;
  QCoro::Task<PostJsonResult> task = controller->closePoll(pollId);
  const PostJsonResult r = co_await std::move(task);
  if (self && r.status == 200) store(pollId, r.json);
  co_return r.status;
}

QCoro::Task<QStringList> PollCards::voters(qint64 pollId, qint64 optionId) {
  if (!controller_) co_return QStringList{};
  auto controller = controller_;
  try {
    QCoro::Task<QStringList> task = controller->pollVoters(pollId, optionId);
    QStringList names = co_await std::move(task);
    co_return names;
  } catch (...) {
    co_return QStringList{};
  }
}

void PollCards::take(const GwEvent& event) {
  if (event.t == QLatin1String("__ready")) {
    const QSet<qint64> ids = known_;
    for (qint64 id : ids) load(id);
    return;
  }
  if (event.t != QLatin1String("POLL_UPDATE")) return;
  const std::optional<qint64> id = pollIdValue(event.d.value(QLatin1StringView("poll")));
  if (id && known_.contains(*id)) load(*id);
}

}  // namespace tavrune
