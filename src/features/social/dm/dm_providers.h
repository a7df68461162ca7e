#pragma once

#include "core/chat_source/group_dm_inbox_provider.h"
#include "core/di/provider_container.h"
#include "features/social/dm/data/datasources/dm_remote_data_source.h"
#include "features/social/dm/domain/repositories/dm_repository.h"
#include "features/social/dm/domain/usecases/dm_usecases.h"

namespace tavrune {

class DmInboxController;
class GroupDmController;

// Each watches the one below it, so a new HTTP client rebuilds the chain.
extern const Provider<DmRemoteDataSource> dmRemoteDataSourceProvider;
extern const Provider<DmRepository> dmRepositoryProvider;
extern const Provider<GetConversations> getConversationsUseCaseProvider;
extern const Provider<GetGroups> getGroupsUseCaseProvider;
extern const Provider<CreateGroup> createGroupUseCaseProvider;
extern const Provider<RenameGroup> renameGroupUseCaseProvider;
extern const Provider<AddToGroup> addToGroupUseCaseProvider;
extern const Provider<LeaveGroup> leaveGroupUseCaseProvider;
extern const Provider<DmInboxController> dmInboxControllerProvider;
extern const Provider<GroupDmController> groupDmControllerProvider;

}  // namespace tavrune
