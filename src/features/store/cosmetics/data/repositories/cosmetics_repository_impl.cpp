/*
 * Forwards the store's reads and actions to the remote data source. Each method wraps its call in
 * a lambda and gives it to runGuarded, whose Result task goes straight back to the caller; no
 * method awaits anything itself.
 */
#include "features/store/cosmetics/data/repositories/cosmetics_repository_impl.h"

#include "features/store/cosmetics/data/datasources/cosmetics_remote_data_source.h"

namespace tavrune {

CosmeticsRepositoryImpl::CosmeticsRepositoryImpl(std::shared_ptr<CosmeticsRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<Result<QList<CosmeticItem>>> CosmeticsRepositoryImpl::getCatalog() {
  // The lambda holds the data source itself instead of `this`, so running it does not depend on
  // the repository still being alive.
  return runGuarded<QList<CosmeticItem>>([remote = remote_] { return remote->getCatalog(); });
}

QCoro::Task<Result<CosmeticWallet>> CosmeticsRepositoryImpl::getWallet() {
  return runGuarded<CosmeticWallet>([remote = remote_] { return remote->getWallet(); });
}

QCoro::Task<Result<UserCosmetics>> CosmeticsRepositoryImpl::getUserCosmetics(QString username) {
  // Captured by value: this is a plain function, so its parameter is gone once the task has been
  // returned.
  return runGuarded<UserCosmetics>([remote = remote_, username] { return remote->getUserCosmetics(username); });
}

QCoro::Task<Result<PostJsonResult>> CosmeticsRepositoryImpl::buy(QString itemId) {
  return runGuarded<PostJsonResult>([remote = remote_, itemId] { return remote->buy(itemId); });
}

QCoro::Task<Result<PostJsonResult>> CosmeticsRepositoryImpl::equip(QString category, QString itemId) {
  return runGuarded<PostJsonResult>(
      [remote = remote_, category, itemId] { return remote->equip(category, itemId); });
}

QCoro::Task<Result<PostJsonResult>> CosmeticsRepositoryImpl::claimDaily() {
  return runGuarded<PostJsonResult>([remote = remote_] { return remote->claimDaily(); });
}

}  // namespace tavrune
