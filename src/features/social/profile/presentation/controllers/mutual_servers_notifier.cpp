#include "features/social/profile/presentation/controllers/mutual_servers_notifier.h"

#include "core/error/result.h"
#include "features/social/profile/data/datasources/profile_remote_data_source.h"

#include <qcoro/qcorosignal.h>
#include <utility>

namespace tavrune {

MutualServersNotifier::MutualServersNotifier(std::shared_ptr<ProfileRemoteDataSource> source, QString username)
    : source_(std::move(source)), username_(std::move(username)) {
  load();
}

QCoro::Task<> MutualServersNotifier::load() {
  QPointer<MutualServersNotifier> self(this);
  auto source = source_;
  const QString name = username_;
  QCoro::Task<Result<QStringList>> request =
      runGuarded<QStringList>([source, name] { return source->getMutual(name); });
  const Result<QStringList> result = co_await request;
  if (!self) co_return;
  if (result.isRight()) {
    names_ = result.value();
  } else {
    error_ = result.failure();
  }
  done_ = true;
  Q_EMIT changed();
}

QCoro::Task<std::optional<QStringList>> MutualServersNotifier::future() {
  QPointer<MutualServersNotifier> self(this);
  if (!done_) co_await qCoro(this, &NotifierBase::changed);
  if (!self) co_return std::nullopt;
  co_return std::as_const(names_);
}

}  // namespace tavrune
