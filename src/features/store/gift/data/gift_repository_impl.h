/*
 * Implements the gift repository over HTTP and shares ownership of the client it is given. The
 * client must not be null, as ownCodes() dereferences it without a check.
 */
#pragma once

#include "features/store/gift/domain/gift_repository.h"

namespace tavrune {

class HttpClient;

class GiftRepositoryImpl final : public GiftRepository {
 public:
  explicit GiftRepositoryImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<Result<QList<QJsonObject>>> ownCodes() override;
  QCoro::Task<Result<PostJsonResult>> redeem(QString code) override;
  QCoro::Task<Result<PostJsonResult>> checkout(int days) override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
