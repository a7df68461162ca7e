#pragma once

#include "core/di/provider_container.h"
#include "core/error/failure.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class ProfileRemoteDataSource;

// The value of mutualServersProvider for one user name: the names of the
// guilds shared with that user, read once when built.
class MutualServersNotifier : public NotifierBase {
  Q_OBJECT
 public:
  MutualServersNotifier(std::shared_ptr<ProfileRemoteDataSource> source, QString username);

  const std::optional<QStringList>& names() const { return names_; }
  const std::optional<Failure>& error() const { return error_; }
  // Waits for the read; none when it failed.
  QCoro::Task<std::optional<QStringList>> future();

 private:
  QCoro::Task<> load();

  std::shared_ptr<ProfileRemoteDataSource> source_;
  QString username_;
  bool done_ = false;
  std::optional<QStringList> names_;
  std::optional<Failure> error_;
};

}  // namespace tavrune
