#pragma once

#include "core/network/read_list.h"
#include "features/store/referrals/domain/entities/referral_info.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET "/referrals/me" (throws ServerException / NetworkException) and POST
// "/referrals/claim" (every status answered; a time-out is 408).
class ReferralsRemoteDataSource {
 public:
  explicit ReferralsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<ReferralInfo> getInfo();
  QCoro::Task<PostJsonResult> claim(QJsonObject body);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
