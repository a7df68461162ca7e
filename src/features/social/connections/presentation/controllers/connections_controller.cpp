#include "features/social/connections/presentation/controllers/connections_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/social/connections/connections_providers.h"

namespace tavrune {

ConnectionsController::ConnectionsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<Connection>>> ConnectionsController::add(QString type, QString name) {
  if (!container_) co_return std::nullopt;
  auto useCase = container_->read(addConnectionUseCaseProvider);
  const AddConnectionParams params{type, name};
  QCoro::Task<std::optional<QList<Connection>>> request = foldValueOrNone(useCase->call(params));
  co_return co_await request;
}

QCoro::Task<std::optional<QList<Connection>>> ConnectionsController::remove(QString type) {
  if (!container_) co_return std::nullopt;
  auto useCase = container_->read(removeConnectionUseCaseProvider);
  QCoro::Task<std::optional<QList<Connection>>> request = foldValueOrNone(useCase->call(type));
  co_return co_await request;
}

}  // namespace tavrune
