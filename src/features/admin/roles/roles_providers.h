#pragma once

#include "core/di/provider_container.h"
#include "features/admin/roles/data/datasources/roles_remote_data_source.h"
#include "features/admin/roles/domain/repositories/roles_repository.h"
#include "features/admin/roles/domain/usecases/roles_usecases.h"

namespace tavrune {

class RolesController;

// Every provider is released when nothing holds its value any more.
extern const Provider<RolesRemoteDataSource> rolesRemoteDataSourceProvider;
extern const Provider<RolesRepository> rolesRepositoryProvider;

extern const Provider<CreateRole> createRoleUseCaseProvider;
extern const Provider<UpdateRole> updateRoleUseCaseProvider;
extern const Provider<DeleteRole> deleteRoleUseCaseProvider;
extern const Provider<SetRoleHoist> setRoleHoistUseCaseProvider;
extern const Provider<ReorderRoles> reorderRolesUseCaseProvider;
extern const Provider<AssignRole> assignRoleUseCaseProvider;
// Also read directly by the guild experience page.
extern const Provider<GetRoles> getRolesUseCaseProvider;

extern const Provider<RolesController> rolesControllerProvider;

}  // namespace tavrune
