/*
 * Sets what the domain asks of the store's data: reads answer with parsed entities, actions with
 * the service's reply record, so that callers can act on its status and JSON. Answers come as
 * tasks of a Result, which carries a failure as a value.
 */
#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <qcoro/qcorotask.h>

namespace tavrune {

class CosmeticsRepository {
 public:
  virtual ~CosmeticsRepository() = default;
  virtual QCoro::Task<Result<QList<CosmeticItem>>> getCatalog() = 0;
  virtual QCoro::Task<Result<CosmeticWallet>> getWallet() = 0;
  virtual QCoro::Task<Result<UserCosmetics>> getUserCosmetics(QString username) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> buy(QString itemId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> equip(QString category, QString itemId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> claimDaily() = 0;
};

}  // namespace tavrune
