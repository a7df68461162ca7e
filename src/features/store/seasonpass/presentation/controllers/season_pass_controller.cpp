/*
 * Loads the season ladder, runs claims one at a time and signals each change to its listeners.
 */
#include "features/store/seasonpass/presentation/controllers/season_pass_controller.h"

#include "core/json/json_read.h"
#include "core/usecases/result_folds.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/seasonpass/seasonpass_providers.h"

namespace tavrune {

// state_ already starts as loading, so this first reload() signals nothing before it waits.
SeasonPassController::SeasonPassController(ProviderContainer& container) : container_(&container) { reload(); }

SeasonPassController::~SeasonPassController() = default;

void SeasonPassController::setState(AsyncValue<SeasonPass> s) {
  state_ = std::move(s);
  Q_EMIT changed();
}

void SeasonPassController::setClaiming(bool claiming) {
  claiming_ = claiming;
  Q_EMIT changed();
}

QCoro::Task<> SeasonPassController::reload() {
  if (!container_) co_return;
  QPointer<SeasonPassController> self(this);
  // Numbers each load so that only the newest may set the state. If load 2 starts while load 1
  // waits, load 1 finds the number changed and drops its answer.
  const int generation = ++loadGeneration_;
  if (!state_.isLoading()) setState(AsyncValue<SeasonPass>::loading());
  QCoro::Task<Result<SeasonPass>> request = container_->read(getSeasonPassUseCaseProvider)->call(NoParams{});
  Result<SeasonPass> read = co_await request;
  if (!self || generation != loadGeneration_) co_return;
  if (read.isLeft()) {
    setState(AsyncValue<SeasonPass>::error(read.failure().message));
  } else {
    setState(AsyncValue<SeasonPass>::data(read.value()));
  }
}

QCoro::Task<std::optional<qint64>> SeasonPassController::claim(qint64 tier) {
  // A second claim during a running one ends here with no reward.
  if (!container_ || claiming_) co_return std::nullopt;
  QPointer<SeasonPassController> self(this);
  setClaiming(true);
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(container_->read(claimSeasonTierUseCaseProvider)->call(tier));
  const PostJsonResult reply = co_await request;
  if (!self) co_return std::nullopt;
  std::optional<qint64> reward;
  const QJsonValue coins = reply.json.value(QStringLiteral("reward"));
  // A missing or non-numeric reward leaves the result empty rather than 0.
  if (coins.isDouble()) reward = json::numberInt(coins);
  // An open store or daily card shows the wallet the reward went into.
  if (reply.status == 200 && container_ && container_->isAlive(cosmeticsStoreControllerProvider)) {
    // Reached only if the store controller is alive, so a claim does not create one just to
    // refresh it.
    container_->read(cosmeticsStoreControllerProvider)->resync();
  }
  // With a reply, refused or not, the ladder shows the tier as it now is.
  if (reply.status != 0 && reply.status != 408 && container_) {
    // Reads the number without raising it, so a reload() started during this wait takes precedence
    // over the answer.
    const int generation = loadGeneration_;
    QCoro::Task<Result<SeasonPass>> again = container_->read(getSeasonPassUseCaseProvider)->call(NoParams{});
    Result<SeasonPass> read = co_await again;
    if (!self) co_return std::nullopt;
    // Set without a signal of its own, because setClaiming(false) below announces the new ladder
    // and the end of the claim together.
    if (read.isRight() && generation == loadGeneration_) state_ = AsyncValue<SeasonPass>::data(read.value());
  }
  setClaiming(false);
  co_return reward;
}

}  // namespace tavrune
