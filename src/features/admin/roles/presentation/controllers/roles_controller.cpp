#include "features/admin/roles/presentation/controllers/roles_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/admin/roles/roles_providers.h"

namespace tavrune {

RolesController::RolesController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<Role>>> RolesController::getRoles(QString guildId) {
  return foldValueOrNone(useCase(getRolesUseCaseProvider)->call(guildId));
}

QCoro::Task<bool> RolesController::create(QString guildId, QString name, QString color, qint64 permissions) {
  return foldFlag(useCase(createRoleUseCaseProvider)->call({guildId, name, color, permissions}));
}

QCoro::Task<bool> RolesController::update(qint64 roleId, QString name, QString color, qint64 permissions) {
  return foldFlag(useCase(updateRoleUseCaseProvider)->call({roleId, name, color, permissions}));
}

QCoro::Task<bool> RolesController::deleteRole(qint64 roleId) {
  return foldFlag(useCase(deleteRoleUseCaseProvider)->call(roleId));
}

QCoro::Task<bool> RolesController::setHoist(qint64 roleId, bool hoist) {
  return foldFlag(useCase(setRoleHoistUseCaseProvider)->call({roleId, hoist}));
}

QCoro::Task<bool> RolesController::reorder(QString guildId, QList<qint64> orderedIds) {
  return foldFlag(useCase(reorderRolesUseCaseProvider)->call({guildId, orderedIds}));
}

QCoro::Task<bool> RolesController::assign(QString guildId, QString username, qint64 roleId) {
  return foldFlag(useCase(assignRoleUseCaseProvider)->call({guildId, username, roleId}));
}

}  // namespace tavrune
