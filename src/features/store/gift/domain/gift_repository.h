#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "core/usecases/usecase.h"

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// Gift codes: the service makes, checks and grants them; the client only
// passes on what the user typed and shows what the service sends.
class GiftRepository {
 public:
  virtual ~GiftRepository() = default;
  // The buyer's own codes ({code, days, redeemed}), in the reply's order.
  virtual QCoro::Task<Result<QList<QJsonObject>>> ownCodes() = 0;
  virtual QCoro::Task<Result<PostJsonResult>> redeem(QString code) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> checkout(int days) = 0;
};

class GetOwnGiftCodes final : public UseCase<QList<QJsonObject>, NoParams> {
 public:
  explicit GetOwnGiftCodes(std::shared_ptr<GiftRepository> r) : repository_(std::move(r)) {}
  QCoro::Task<Result<QList<QJsonObject>>> call(NoParams) override { return repository_->ownCodes(); }

 private:
  std::shared_ptr<GiftRepository> repository_;
};

class RedeemGiftCode final : public UseCase<PostJsonResult, QString> {
 public:
  explicit RedeemGiftCode(std::shared_ptr<GiftRepository> r) : repository_(std::move(r)) {}
  QCoro::Task<Result<PostJsonResult>> call(QString code) override { return repository_->redeem(std::move(code)); }

 private:
  std::shared_ptr<GiftRepository> repository_;
};

class StartGiftCheckout final : public UseCase<PostJsonResult, int> {
 public:
  explicit StartGiftCheckout(std::shared_ptr<GiftRepository> r) : repository_(std::move(r)) {}
  QCoro::Task<Result<PostJsonResult>> call(int days) override { return repository_->checkout(days); }

 private:
  std::shared_ptr<GiftRepository> repository_;
};

}  // namespace tavrune
