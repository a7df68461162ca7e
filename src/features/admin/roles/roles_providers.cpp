#include "features/admin/roles/roles_providers.h"
#include "features/admin/roles/presentation/controllers/roles_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/admin/roles/data/repositories/roles_repository_impl.h"

namespace tavrune {

const Provider<RolesRemoteDataSource> rolesRemoteDataSourceProvider =
    providerOf<RolesRemoteDataSource, RolesRemoteDataSource>("rolesRemoteDataSourceProvider", dioProvider);

const Provider<RolesRepository> rolesRepositoryProvider =
    providerOf<RolesRepository, RolesRepositoryImpl>("rolesRepositoryProvider", rolesRemoteDataSourceProvider);

const Provider<CreateRole> createRoleUseCaseProvider =
    providerOf<CreateRole>("createRoleUseCaseProvider", rolesRepositoryProvider);
const Provider<UpdateRole> updateRoleUseCaseProvider =
    providerOf<UpdateRole>("updateRoleUseCaseProvider", rolesRepositoryProvider);
const Provider<DeleteRole> deleteRoleUseCaseProvider =
    providerOf<DeleteRole>("deleteRoleUseCaseProvider", rolesRepositoryProvider);
const Provider<SetRoleHoist> setRoleHoistUseCaseProvider =
    providerOf<SetRoleHoist>("setRoleHoistUseCaseProvider", rolesRepositoryProvider);
const Provider<ReorderRoles> reorderRolesUseCaseProvider =
    providerOf<ReorderRoles>("reorderRolesUseCaseProvider", rolesRepositoryProvider);
const Provider<AssignRole> assignRoleUseCaseProvider =
    providerOf<AssignRole>("assignRoleUseCaseProvider", rolesRepositoryProvider);
const Provider<GetRoles> getRolesUseCaseProvider =
    providerOf<GetRoles>("getRolesUseCaseProvider", rolesRepositoryProvider);

const Provider<RolesController> rolesControllerProvider = containerProvider<RolesController>("rolesControllerProvider");

}  // namespace tavrune
