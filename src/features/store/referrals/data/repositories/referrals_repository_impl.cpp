/*
 * Runs each data source call through runGuarded, which gives the caller a Result.
 */
#include "features/store/referrals/data/repositories/referrals_repository_impl.h"

#include "features/store/referrals/data/datasources/referrals_remote_data_source.h"

namespace tavrune {

QCoro::Task<Result<ReferralInfo>> ReferralsRepositoryImpl::getInfo() {
  // Copies the shared pointer rather than capturing `this`, so the lambda doesn't depend on the
  // repository's lifetime.
  return runGuarded<ReferralInfo>([remote = remote_] { return remote->getInfo(); });
}

QCoro::Task<Result<PostJsonResult>> ReferralsRepositoryImpl::claim(QString code) {
  return runGuarded<PostJsonResult>(
      [remote = remote_, code] { return remote->claim(QJsonObject{{QStringLiteral("code"), code}}); });
}

}  // namespace tavrune
