/*
 * Binds the domain's repository interface to one shared remote data source, so the use cases can
 * work without knowing where the answers come from.
 */
#pragma once

#include "features/store/cosmetics/domain/repositories/cosmetics_repository.h"

#include <memory>

namespace tavrune {

// Declared ahead: a shared_ptr member needs no complete type here, which keeps the data source's
// header out of this one.
class CosmeticsRemoteDataSource;

class CosmeticsRepositoryImpl final : public CosmeticsRepository {
 public:
  explicit CosmeticsRepositoryImpl(std::shared_ptr<CosmeticsRemoteDataSource> remote);
  QCoro::Task<Result<QList<CosmeticItem>>> getCatalog() override;
  QCoro::Task<Result<CosmeticWallet>> getWallet() override;
  QCoro::Task<Result<UserCosmetics>> getUserCosmetics(QString username) override;
  QCoro::Task<Result<PostJsonResult>> buy(QString itemId) override;
  QCoro::Task<Result<PostJsonResult>> equip(QString category, QString itemId) override;
  QCoro::Task<Result<PostJsonResult>> claimDaily() override;

 private:
  std::shared_ptr<CosmeticsRemoteDataSource> remote_;
};

}  // namespace tavrune
