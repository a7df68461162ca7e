#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

class MembersRemoteDataSource;
class MembersRepository;
class TimeoutMember;
class BanMember;
class UnbanMember;
class KickMember;
class SetMemberRole;
class SetMemberNickname;
class TransferOwnership;
class MembersController;

// All released when nobody holds them.
extern const Provider<MembersRemoteDataSource> membersRemoteDataSourceProvider;
extern const Provider<MembersRepository> membersRepositoryProvider;
extern const Provider<TimeoutMember> timeoutMemberUseCaseProvider;
extern const Provider<BanMember> banMemberUseCaseProvider;
extern const Provider<UnbanMember> unbanMemberUseCaseProvider;
extern const Provider<KickMember> kickMemberUseCaseProvider;
extern const Provider<SetMemberRole> setMemberRoleUseCaseProvider;
extern const Provider<SetMemberNickname> setMemberNicknameUseCaseProvider;
extern const Provider<TransferOwnership> transferOwnershipUseCaseProvider;
extern const Provider<MembersController> membersControllerProvider;

}  // namespace tavrune
