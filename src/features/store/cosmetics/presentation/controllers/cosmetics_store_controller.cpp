/*
 * Loads the wallet and catalogue and keeps them in step with the service as the user buys, equips
 * and claims. An action sends its request, waits, then changes a copy of the state held at that
 * moment and publishes it through setState, which tells the listeners. Requests that can bring a
 * balance take a rising ticket first, so that balanceFrom and resync can tell an old balance from
 * a newer one; reloads are told apart by a generation number.
 */
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"

#include "core/analytics/analytics.h"
#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/usecases/result_folds.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

namespace tavrune {

namespace {

// Carries both results unjudged, since reload turns a failure into the error state while resync
// drops it.
struct StoreReads {
  Result<CosmeticWallet> wallet;
  Result<QList<CosmeticItem>> items;
};

// Both reads run at once; the wallet is awaited first.
QCoro::Task<StoreReads> readStore(ProviderContainer& container) {
  // The task is kept, not awaited here: awaiting it in place would hold the catalogue request back
  // until the wallet had arrived.
  QCoro::Task<Result<CosmeticWallet>> wallet = container.read(getWalletUseCaseProvider)->call(NoParams{});
  QCoro::Task<Result<QList<CosmeticItem>>> items = container.read(getCatalogUseCaseProvider)->call(NoParams{});
  Result<CosmeticWallet> w = co_await std::move(wallet);
  Result<QList<CosmeticItem>> i = co_await std::move(items);
  co_return StoreReads{std::move(w), std::move(i)};
}

}  // namespace

CosmeticsStoreController::CosmeticsStoreController(ProviderContainer& container) : container_(&container) { reload(); }

CosmeticsStoreController::~CosmeticsStoreController() = default;

void CosmeticsStoreController::setState(AsyncValue<StoreState> s) {
  state_ = std::move(s);
  Q_EMIT changed();
}

qint64 CosmeticsStoreController::balanceFrom(const QJsonObject& reply, qint64 ticket, qint64 current) {
  const QJsonValue v = reply.value(QStringLiteral("balance"));
  const std::optional<qint64> balance = json::wholeNumber(v);
  // With balanceTicket_ at 6, a reply to ticket 5 keeps the current balance; ticket 7 is taken and
  // becomes the new mark. A balance that is not a whole number also changes nothing.
  if (!balance || ticket < balanceTicket_) return current;
  balanceTicket_ = ticket;
  return *balance;
}

QCoro::Task<> CosmeticsStoreController::reload() {
  if (!container_) co_return;
  QPointer<CosmeticsStoreController> self(this);
  const int generation = ++loadGeneration_;
  const qint64 ticket = nextTicket();
  // state_ starts as loading, so the constructor's own load skips this notification.
  if (!state_.isLoading()) setState(AsyncValue<StoreState>::loading());
  QCoro::Task<StoreReads> request = readStore(*container_);
  StoreReads reads = co_await request;
  // The controller may be gone after the wait, so self is tested before any member is read. A
  // newer reload makes this one's answer void, errors included.
  if (!self || generation != loadGeneration_) co_return;
  if (reads.wallet.isLeft()) {
    setState(AsyncValue<StoreState>::error(reads.wallet.failure().message));
    co_return;
  }
  if (reads.items.isLeft()) {
    setState(AsyncValue<StoreState>::error(reads.items.failure().message));
    co_return;
  }
  balanceTicket_ = std::max(balanceTicket_, ticket);
  setState(AsyncValue<StoreState>::data(StoreState{reads.wallet.value(), reads.items.value()}));
}

QCoro::Task<> CosmeticsStoreController::resync() {
  if (!container_) co_return;
  QPointer<CosmeticsStoreController> self(this);
  const qint64 ticket = nextTicket();
  QCoro::Task<StoreReads> request = readStore(*container_);
  StoreReads reads = co_await request;
  if (!self || reads.wallet.isLeft() || reads.items.isLeft()) co_return;
  CosmeticWallet wallet = reads.wallet.value();
  // Example: resync takes ticket 5, a purchase takes 6 and answers 80 first. The wallet read that
  // then lands with 100 is older, so 80 stays while the rest of the wallet and the items are
  // renewed.
  if (ticket < balanceTicket_ && state_.hasData()) {
    wallet.balance = state_.value().wallet.balance;
  } else {
    balanceTicket_ = ticket;
  }
  setState(AsyncValue<StoreState>::data(StoreState{std::move(wallet), reads.items.value()}));
}

QCoro::Task<int> CosmeticsStoreController::buy(QString itemId) {
  if (!container_) co_return 0;
  QPointer<CosmeticsStoreController> self(this);
  const qint64 ticket = nextTicket();
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(container_->read(buyItemUseCaseProvider)->call(itemId));
  const PostJsonResult reply = co_await request;
  if (!self || !state_.hasData()) co_return reply.status;
  if (reply.status == 200) {
    Analytics::instance().log(QStringLiteral("cosmetic_purchase"), QVariantMap{{QStringLiteral("item_id"), itemId}});
    // Copied after the wait, so changes that other replies made in the meantime are kept.
    StoreState next = state_.value();
    next.wallet.balance = balanceFrom(reply.json, ticket, next.wallet.balance);
    for (CosmeticItem& item : next.items) {
      if (item.id == itemId) item.owned = true;
    }
    setState(AsyncValue<StoreState>::data(std::move(next)));
  } else if (reply.status == 409) {
    // Awaited before the status is returned, so the caller hears of the conflict once the refresh
    // has ended, whether it worked or not.
    QCoro::Task<> again = resync();
    co_await again;
  }
  co_return reply.status;
}

QCoro::Task<int> CosmeticsStoreController::equip(QString category, QString itemId) {
  if (!container_) co_return 0;
  QPointer<CosmeticsStoreController> self(this);
  QCoro::Task<PostJsonResult> request =
      takeRecordOrEmpty(container_->read(equipItemUseCaseProvider)->call(EquipItemParams{category, itemId}));
  const PostJsonResult reply = co_await request;
  if (!self) co_return reply.status;
  if (!state_.hasData() || reply.status != 200) co_return reply.status;
  StoreState next = state_.value();
  next.wallet.equipped = parseEquippedIds(reply.json.value(QStringLiteral("equipped")));
  // Flags follow the new map across the catalogue: with frame -> f2, f1 loses its flag and f2
  // gains it, and items of categories absent from the map are cleared.
  for (CosmeticItem& item : next.items) item.equipped = next.wallet.equipped.value(item.category) == item.id;
  setState(AsyncValue<StoreState>::data(std::move(next)));
  co_return reply.status;
}

QCoro::Task<int> CosmeticsStoreController::claimDaily() {
  if (!container_) co_return 0;
  QPointer<CosmeticsStoreController> self(this);
  const qint64 ticket = nextTicket();
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(container_->read(claimDailyUseCaseProvider)->call(NoParams{}));
  const PostJsonResult reply = co_await request;
  if (!self || !state_.hasData()) co_return reply.status;
  if (reply.status == 200) {
    StoreState next = state_.value();
    CosmeticWallet& w = next.wallet;
    w.balance = balanceFrom(reply.json, ticket, w.balance);
    w.canClaimDaily = false;
    // A reply without a readable time leaves the earlier one in place.
    if (auto at = parseCosmeticTime(reply.json.value(QStringLiteral("next_daily_at")))) w.nextDailyAt = at;
    const QJsonValue streak = reply.json.value(QStringLiteral("streak"));
    if (const std::optional<qint64> n = json::wholeNumber(streak)) w.streak = *n;
    setState(AsyncValue<StoreState>::data(std::move(next)));
  } else if (reply.status == 429) {
    QCoro::Task<> again = resync();
    co_await again;
  }
  co_return reply.status;
}

}  // namespace tavrune
