#include "features/store/quests/presentation/controllers/quests_controller.h"

#include "core/analytics/analytics.h"
#include "core/json/json_read.h"
#include "core/usecases/result_folds.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/quests/quests_providers.h"

namespace tavrune {

QuestsController::QuestsController(ProviderContainer& container) : container_(&container) { reload(); }

QuestsController::~QuestsController() = default;

void QuestsController::setState(AsyncValue<QuestBoard> s) {
  state_ = std::move(s);
  Q_EMIT changed();
}

QCoro::Task<> QuestsController::reload() {
  if (!container_) co_return;
  QPointer<QuestsController> self(this);
  const int generation = ++loadGeneration_;
  if (!state_.isLoading()) setState(AsyncValue<QuestBoard>::loading());
  QCoro::Task<Result<QuestBoard>> request = container_->read(getQuestsUseCaseProvider)->call(NoParams{});
  Result<QuestBoard> read = co_await request;
  if (!self || generation != loadGeneration_) co_return;
  if (read.isLeft()) {
    setState(AsyncValue<QuestBoard>::error(read.failure().message));
  } else {
    setState(AsyncValue<QuestBoard>::data(read.value()));
  }
}

QCoro::Task<> QuestsController::resync() {
  if (!container_) co_return;
  QPointer<QuestsController> self(this);
  const int generation = loadGeneration_;
  QCoro::Task<Result<QuestBoard>> request = container_->read(getQuestsUseCaseProvider)->call(NoParams{});
  Result<QuestBoard> read = co_await request;
  // A retry started meanwhile owns the state.
  if (!self || read.isLeft() || generation != loadGeneration_) co_return;
  setState(AsyncValue<QuestBoard>::data(read.value()));
}

QCoro::Task<QuestClaim> QuestsController::claim(QString questId) {
  if (!container_) co_return QuestClaim{};
  QPointer<QuestsController> self(this);
  const quint64 ticket = balanceOrder_.issue();
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(container_->read(claimQuestUseCaseProvider)->call(questId));
  const PostJsonResult reply = co_await request;
  QuestClaim out;
  out.status = reply.status;
  out.granted = json::numberInt(reply.json.value(QStringLiteral("granted")));
  const QJsonValue balance = reply.json.value(QStringLiteral("balance"));
  if (!self) co_return out;
  if (balance.isDouble() && balanceOrder_.take(ticket)) out.balance = json::numberInt(balance);
  if (!state_.hasData()) co_return out;
  if (reply.status == 200) {
    Analytics::instance().log(QStringLiteral("quest_claim"), QVariantMap{{QStringLiteral("quest_id"), questId}});
    setState(AsyncValue<QuestBoard>::data(state_.value().claimed(questId)));
    // An open store or daily card shows the wallet the reward went into.
    if (container_ && container_->isAlive(cosmeticsStoreControllerProvider)) {
      container_->read(cosmeticsStoreControllerProvider)->resync();
    }
  } else if (reply.status == 409) {
    QCoro::Task<> again = resync();
    co_await again;
  }
  co_return out;
}

}  // namespace tavrune
