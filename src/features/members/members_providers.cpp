/*
 * Defines how the members feature's objects are created and depend on each other. The chain runs
 * from the HTTP client through the remote data source and the repository to the use cases, each
 * step obtained from the provider before it. The controller stands apart and is given the
 * container itself. All these providers share one lifetime setting.
 */
#include "features/members/members_providers.h"

#include "core/di/providers.h"
#include "features/members/data/datasources/members_remote_data_source.h"
#include "features/members/data/repositories/members_repository_impl.h"
#include "features/members/domain/usecases/members_usecases.h"
#include "features/members/presentation/controllers/members_controller.h"

namespace tavrune {

namespace {

constexpr auto kAuto = ProviderBase::Lifetime::AutoDispose;

// Makes a provider for any use case that can be constructed from the repository pointer alone. The
// creating function refers to membersRepositoryProvider, defined further down, so it must not run
// before this file's globals are constructed.
template <typename UseCaseT>
Provider<UseCaseT> useCaseProvider(const char* name) {
  return Provider<UseCaseT>(
      QString::fromLatin1(name),
      [](ProviderRef& ref) { return std::make_shared<UseCaseT>(ref.watch(membersRepositoryProvider)); }, kAuto);
}

}  // namespace

// The return type is spelled out because make_shared yields a pointer to the implementation, while
// the provider deals in the interface.
const Provider<MembersRemoteDataSource> membersRemoteDataSourceProvider(
    "membersRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<MembersRemoteDataSource> {
      return std::make_shared<MembersRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAuto);

const Provider<MembersRepository> membersRepositoryProvider(
    "membersRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<MembersRepository> {
      return std::make_shared<MembersRepositoryImpl>(ref.watch(membersRemoteDataSourceProvider));
    },
    kAuto);

// These use cases differ only in type and name; a new one that needs more than the repository
// can't use the helper.
const Provider<TimeoutMember> timeoutMemberUseCaseProvider =
    useCaseProvider<TimeoutMember>("timeoutMemberUseCaseProvider");
const Provider<BanMember> banMemberUseCaseProvider = useCaseProvider<BanMember>("banMemberUseCaseProvider");
const Provider<UnbanMember> unbanMemberUseCaseProvider = useCaseProvider<UnbanMember>("unbanMemberUseCaseProvider");
const Provider<KickMember> kickMemberUseCaseProvider = useCaseProvider<KickMember>("kickMemberUseCaseProvider");
const Provider<SetMemberRole> setMemberRoleUseCaseProvider =
    useCaseProvider<SetMemberRole>("setMemberRoleUseCaseProvider");
const Provider<SetMemberNickname> setMemberNicknameUseCaseProvider =
    useCaseProvider<SetMemberNickname>("setMemberNicknameUseCaseProvider");
const Provider<TransferOwnership> transferOwnershipUseCaseProvider =
    useCaseProvider<TransferOwnership>("transferOwnershipUseCaseProvider");

// Nothing is watched here: the controller gets the container and not ready-made use cases.
const Provider<MembersController> membersControllerProvider(
    "membersControllerProvider", [](ProviderRef& ref) { return std::make_shared<MembersController>(ref.container()); },
    kAuto);

}  // namespace tavrune
