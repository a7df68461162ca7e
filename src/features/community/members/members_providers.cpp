/*
 * Wires up the members feature as a chain of providers: the HTTP client feeds the data source, the
 * data source feeds the repository, and the repository feeds each use case. The controller is
 * registered separately at the end. The objects are defined from the bottom of the chain upwards,
 * because objects at namespace scope in one file are initialized in the order they are written,
 * and each provider refers to one above it.
 */
#include "features/community/members/members_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/community/members/data/datasources/members_remote_data_source.h"
#include "features/community/members/data/repositories/members_repository_impl.h"
#include "features/community/members/domain/usecases/members_usecases.h"
#include "features/community/members/presentation/controllers/members_controller.h"

namespace tavrune {

const Provider<MembersRemoteDataSource> membersRemoteDataSourceProvider =
    providerOf<MembersRemoteDataSource, MembersRemoteDataSource>("membersRemoteDataSourceProvider", dioProvider);

// The first type is what readers of the provider get, the second what is built. Users therefore
// depend on the interface alone, and another implementation can be put in here.
const Provider<MembersRepository> membersRepositoryProvider =
    providerOf<MembersRepository, MembersRepositoryImpl>("membersRepositoryProvider", membersRemoteDataSourceProvider);

// With one type given, the use case is both what is built and what is handed out. All seven use
// cases name the same repository provider.
const Provider<TimeoutMember> timeoutMemberUseCaseProvider =
    providerOf<TimeoutMember>("timeoutMemberUseCaseProvider", membersRepositoryProvider);
const Provider<BanMember> banMemberUseCaseProvider =
    providerOf<BanMember>("banMemberUseCaseProvider", membersRepositoryProvider);
const Provider<UnbanMember> unbanMemberUseCaseProvider =
    providerOf<UnbanMember>("unbanMemberUseCaseProvider", membersRepositoryProvider);
const Provider<KickMember> kickMemberUseCaseProvider =
    providerOf<KickMember>("kickMemberUseCaseProvider", membersRepositoryProvider);
const Provider<SetMemberRole> setMemberRoleUseCaseProvider =
    providerOf<SetMemberRole>("setMemberRoleUseCaseProvider", membersRepositoryProvider);
const Provider<SetMemberNickname> setMemberNicknameUseCaseProvider =
    providerOf<SetMemberNickname>("setMemberNicknameUseCaseProvider", membersRepositoryProvider);
const Provider<TransferOwnership> transferOwnershipUseCaseProvider =
    providerOf<TransferOwnership>("transferOwnershipUseCaseProvider", membersRepositoryProvider);

// Names no dependency, unlike the providers above, so the use cases it may need do not show in
// this wiring.
const Provider<MembersController> membersControllerProvider =
    containerProvider<MembersController>("membersControllerProvider");

}  // namespace tavrune
