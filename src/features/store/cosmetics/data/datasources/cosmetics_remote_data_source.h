#pragma once

#include "core/network/read_list.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Reads throw ServerException or NetworkException; writes answer every
// status (time-outs as 408) and throw other transport failures.
class CosmeticsRemoteDataSource {
 public:
  explicit CosmeticsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<CosmeticItem>> getCatalog();
  QCoro::Task<CosmeticWallet> getWallet();
  QCoro::Task<UserCosmetics> getUserCosmetics(QString username);
  QCoro::Task<PostJsonResult> buy(QString itemId);
  QCoro::Task<PostJsonResult> equip(QString category, QString itemId);
  QCoro::Task<PostJsonResult> claimDaily();

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
