#include "features/social/profile/profile_providers.h"

#include "core/di/providers.h"
#include "features/social/profile/data/datasources/profile_remote_data_source.h"
#include "features/social/profile/presentation/controllers/mutual_servers_notifier.h"
#include "features/social/profile/presentation/controllers/profile_notifier.h"

namespace tavrune {

const Provider<ProfileRemoteDataSource> profileRemoteDataSourceProvider(
    "profileRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_shared<ProfileRemoteDataSource>(ref.watch(dioProvider)); },
    ProviderBase::Lifetime::AutoDispose);


const Provider<ProfileNotifier>& ProfileProviderFamily::operator()(const QString& username) const {
  auto& slot = providers_[username];
  if (!slot) {
    slot = std::make_unique<Provider<ProfileNotifier>>(
        QStringLiteral("profileProvider(%1)").arg(username),
        [username](ProviderRef& ref) {
          return std::make_shared<ProfileNotifier>(ref.watch(profileRemoteDataSourceProvider), username);
        },
        ProviderBase::Lifetime::AutoDispose);
  }
  return *slot;
}

const ProfileProviderFamily profileProvider;

const Provider<MutualServersNotifier>& MutualServersFamily::operator()(const QString& username) const {
  auto& slot = providers_[username];
  if (!slot) {
    slot = std::make_unique<Provider<MutualServersNotifier>>(
        QStringLiteral("mutualServersProvider(%1)").arg(username),
        [username](ProviderRef& ref) {
          return std::make_shared<MutualServersNotifier>(ref.watch(profileRemoteDataSourceProvider), username);
        },
        ProviderBase::Lifetime::AutoDispose);
  }
  return *slot;
}

const MutualServersFamily mutualServersProvider;

}  // namespace tavrune
