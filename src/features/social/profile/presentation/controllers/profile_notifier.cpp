#include "features/social/profile/presentation/controllers/profile_notifier.h"

#include "core/error/exceptions.h"
#include "features/social/profile/data/datasources/profile_remote_data_source.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace tavrune {

ProfileNotifier::ProfileNotifier(std::shared_ptr<ProfileRemoteDataSource> source, QString username)
    : source_(std::move(source)), username_(std::move(username)) {
  load();
}

ProfileNotifier::~ProfileNotifier() = default;

QCoro::Task<> ProfileNotifier::load() {
  QPointer<ProfileNotifier> self(this);
  auto source = source_;
  const QString name = username_;
  try {
    Profile profile = co_await source->getProfile(name);
    if (!self) co_return;
    state_ = AsyncValue<Profile>::data(std::move(profile));
  } catch (const AppException& e) {
    if (!self) co_return;
    error_ = std::current_exception();
    state_ = AsyncValue<Profile>::error(e.message());
  } catch (const std::exception& e) {
    if (!self) co_return;
    error_ = std::current_exception();
    state_ = AsyncValue<Profile>::error(QString::fromUtf8(e.what()));
  }
  Q_EMIT changed();
}

QCoro::Task<Profile> ProfileNotifier::future() {
  if (state_.isLoading()) co_await qCoro(this, &NotifierBase::changed);
  if (error_) std::rethrow_exception(error_);
  co_return state_.value();
}

}  // namespace tavrune
