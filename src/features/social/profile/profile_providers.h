#pragma once

#include "core/di/provider_container.h"

#include <QString>

#include <map>
#include <memory>

namespace tavrune {

class ProfileRemoteDataSource;
class ProfileNotifier;
class MutualServersNotifier;

extern const Provider<ProfileRemoteDataSource> profileRemoteDataSourceProvider;

// One provider per user name (the name exactly as given). Each is released
// when nobody holds its value; invalidating it forces a fresh read.
class ProfileProviderFamily {
 public:
  const Provider<ProfileNotifier>& operator()(const QString& username) const;

 private:
  // Providers are identities, so each must keep its address.
  mutable std::map<QString, std::unique_ptr<Provider<ProfileNotifier>>> providers_;
};

extern const ProfileProviderFamily profileProvider;

// The same for the guilds shared with a user.
class MutualServersFamily {
 public:
  const Provider<MutualServersNotifier>& operator()(const QString& username) const;

 private:
  mutable std::map<QString, std::unique_ptr<Provider<MutualServersNotifier>>> providers_;
};

extern const MutualServersFamily mutualServersProvider;

}  // namespace tavrune
