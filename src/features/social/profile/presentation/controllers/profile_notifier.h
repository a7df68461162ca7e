#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "features/social/profile/domain/entities/profile.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

namespace tavrune {

class ProfileRemoteDataSource;

// The value of profileProvider for one user name: starts reading the profile
// when built and holds the outcome. Invalidating the provider builds a new
// one, which reads again.
class ProfileNotifier : public NotifierBase {
  Q_OBJECT
 public:
  ProfileNotifier(std::shared_ptr<ProfileRemoteDataSource> source, QString username);
  ~ProfileNotifier() override;

  const QString& username() const { return username_; }
  const AsyncValue<Profile>& state() const { return state_; }

  // Waits for the read; rethrows its ServerException or NetworkException.
  // The caller keeps the notifier alive while it waits.
  QCoro::Task<Profile> future();

 private:
  QCoro::Task<> load();

  std::shared_ptr<ProfileRemoteDataSource> source_;
  QString username_;
  AsyncValue<Profile> state_ = AsyncValue<Profile>::loading();
  std::exception_ptr error_;
};

}  // namespace tavrune
