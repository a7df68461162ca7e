#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "core/network/read_list.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The wallet and catalogue the store page and the daily reward card share.
// The service decides everything; each action applies its reply to the
// state current when the reply lands and answers the reply's status (0 for a
// transport failure, 408 for a time-out).
class CosmeticsStoreController : public NotifierBase {
  Q_OBJECT
 public:
  explicit CosmeticsStoreController(ProviderContainer& container);
  ~CosmeticsStoreController() override;

  const AsyncValue<StoreState>& state() const { return state_; }
  std::optional<StoreState> value() const { return state_.valueOrNone(); }

  // The first load again (the retry of a failed one).
  QCoro::Task<> reload();
  // Wallet and catalogue again, quietly: a failed read leaves the state.
  QCoro::Task<> resync();
  QCoro::Task<int> buy(QString itemId);
  // An empty id takes the category off.
  QCoro::Task<int> equip(QString category, QString itemId);
  QCoro::Task<int> claimDaily();

 private:
  // Balances carry the order their requests went out in: a reply that
  // overtook a newer one does not put its older balance back.
  qint64 nextTicket() { return ++ticketsIssued_; }
  qint64 balanceFrom(const QJsonObject& reply, qint64 ticket, qint64 current);
  void setState(AsyncValue<StoreState> s);

  QPointer<ProviderContainer> container_;
  AsyncValue<StoreState> state_ = AsyncValue<StoreState>::loading();
  qint64 ticketsIssued_ = 0;
  qint64 balanceTicket_ = 0;
  int loadGeneration_ = 0;
};

}  // namespace tavrune
