/*
 * Declares the object graph of the roles feature. The repository is built on the remote data
 * source, which is built on the HTTP client, and the use cases each take the repository. The
 * controller stands apart: it gets the container itself. The factories name other providers only
 * when they run, so the order of definitions here does not affect them.
 */
#include "features/roles/roles_providers.h"

#include "core/di/providers.h"
#include "features/roles/data/repositories/roles_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

// Builds the provider of one use case. U must be constructible from the repository pointer alone;
// a use case that needs more wants its own factory.
template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(rolesRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

const Provider<RolesRemoteDataSource> rolesRemoteDataSourceProvider(
    "rolesRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<RolesRemoteDataSource> {
      // The declared return type converts the implementation to its interface, so the repository's
      // factory never sees the concrete class.
      return std::make_shared<RolesRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<RolesRepository> rolesRepositoryProvider(
    "rolesRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<RolesRepository> {
      return std::make_shared<RolesRepositoryImpl>(ref.watch(rolesRemoteDataSourceProvider));
    },
    kAutoDispose);

const Provider<CreateRole> createRoleUseCaseProvider = useCaseProvider<CreateRole>("createRoleUseCaseProvider");
const Provider<UpdateRole> updateRoleUseCaseProvider = useCaseProvider<UpdateRole>("updateRoleUseCaseProvider");
const Provider<DeleteRole> deleteRoleUseCaseProvider = useCaseProvider<DeleteRole>("deleteRoleUseCaseProvider");
const Provider<SetRoleHoist> setRoleHoistUseCaseProvider = useCaseProvider<SetRoleHoist>("setRoleHoistUseCaseProvider");
const Provider<ReorderRoles> reorderRolesUseCaseProvider = useCaseProvider<ReorderRoles>("reorderRolesUseCaseProvider");
const Provider<AssignRole> assignRoleUseCaseProvider = useCaseProvider<AssignRole>("assignRoleUseCaseProvider");
const Provider<GetRoles> getRolesUseCaseProvider = useCaseProvider<GetRoles>("getRolesUseCaseProvider");

// This factory watches nothing, so building the controller does not by itself create the
// repository or a use case.
const Provider<RolesController> rolesControllerProvider(
    "rolesControllerProvider", [](ProviderRef& ref) { return std::make_shared<RolesController>(ref.container()); },
    kAutoDispose);

}  // namespace tavrune
