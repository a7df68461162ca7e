/*
 * Fetches a profile with one GET and lets ProfileModel read the reply.
 */
#include "features/profile/data/datasources/profile_remote_data_source.h"

#include "core/network/read_list.h"
#include "features/profile/data/models/profile_model.h"

#include <QUrlQuery>

namespace tavrune {

QCoro::Task<Profile> ProfileRemoteDataSourceImpl::getProfile(QString username) {
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("username"), username);
  // This copy keeps the client alive during the await, even if the data source is destroyed.
  auto client = client_;
  co_return ProfileModel::fromJson(co_await dioGetMap(*client, QStringLiteral("/users/profile"), query));
}

}  // namespace tavrune
