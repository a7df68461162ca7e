/*
 * Wraps the repository's operations as separate use cases, so a caller can depend on one operation
 * at a time. A shared base holds the repository, and each class's call passes its argument on and
 * returns the repository's task untouched, so failures travel through as they are.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/store/cosmetics/domain/repositories/cosmetics_repository.h"

#include <memory>

namespace tavrune {

// The derived classes inherit the constructor and add no state, so one instance can serve repeated
// calls.
template <typename T, typename Params>
class CosmeticsUseCase : public UseCase<T, Params> {
 public:
  explicit CosmeticsUseCase(std::shared_ptr<CosmeticsRepository> repository) : repository_(std::move(repository)) {}

 protected:
  std::shared_ptr<CosmeticsRepository> repository_;
};

class GetWallet final : public CosmeticsUseCase<CosmeticWallet, NoParams> {
 public:
  using CosmeticsUseCase::CosmeticsUseCase;
  QCoro::Task<Result<CosmeticWallet>> call(NoParams) override { return repository_->getWallet(); }
};

class GetCatalog final : public CosmeticsUseCase<QList<CosmeticItem>, NoParams> {
 public:
  using CosmeticsUseCase::CosmeticsUseCase;
  QCoro::Task<Result<QList<CosmeticItem>>> call(NoParams) override { return repository_->getCatalog(); }
};

class ClaimDaily final : public CosmeticsUseCase<PostJsonResult, NoParams> {
 public:
  using CosmeticsUseCase::CosmeticsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(NoParams) override { return repository_->claimDaily(); }
};

class BuyItem final : public CosmeticsUseCase<PostJsonResult, QString> {
 public:
  using CosmeticsUseCase::CosmeticsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(QString itemId) override { return repository_->buy(std::move(itemId)); }
};

// UseCase's call takes a single parameter, so the category and the item id travel together in
// EquipItemParams.
class EquipItem final : public CosmeticsUseCase<PostJsonResult, EquipItemParams> {
 public:
  using CosmeticsUseCase::CosmeticsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(EquipItemParams p) override {
    // p is this call's own copy, so its strings can be moved out.
    return repository_->equip(std::move(p.category), std::move(p.itemId));
  }
};

class GetUserCosmetics final : public CosmeticsUseCase<UserCosmetics, QString> {
 public:
  using CosmeticsUseCase::CosmeticsUseCase;
  QCoro::Task<Result<UserCosmetics>> call(QString username) override {
    return repository_->getUserCosmetics(std::move(username));
  }
};

}  // namespace tavrune
