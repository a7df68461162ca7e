/*
 * Turns the two referral endpoints into tasks: the read is awaited and parsed here, while the
 * claim's task is handed back as it is.
 */
#include "features/store/referrals/data/datasources/referrals_remote_data_source.h"

#include "core/network/shared_client_requests.h"

namespace tavrune {

QCoro::Task<ReferralInfo> ReferralsRemoteDataSource::getInfo() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/referrals/me"));
  const QJsonObject reply = co_await request;
  co_return ReferralInfo::fromJson(reply);
}

QCoro::Task<PostJsonResult> ReferralsRemoteDataSource::claim(QJsonObject body) {
  return dioPostJson(client_, QStringLiteral("/referrals/claim"), body);
}

}  // namespace tavrune
