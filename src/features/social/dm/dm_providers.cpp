#include "features/social/dm/dm_providers.h"
#include "features/social/dm/presentation/controllers/dm_inbox_controller.h"
#include "features/social/dm/presentation/controllers/group_dm_controller.h"
#include "features/social/dm/presentation/controllers/group_dm_inbox.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/social/dm/data/repositories/dm_repository_impl.h"

namespace tavrune {

const Provider<DmRemoteDataSource> dmRemoteDataSourceProvider =
    providerOf<DmRemoteDataSource, DmRemoteDataSource>("dmRemoteDataSourceProvider", dioProvider);
const Provider<DmRepository> dmRepositoryProvider =
    providerOf<DmRepository, DmRepositoryImpl>("dmRepositoryProvider", dmRemoteDataSourceProvider);
const Provider<GetConversations> getConversationsUseCaseProvider =
    providerOf<GetConversations>("getConversationsUseCaseProvider", dmRepositoryProvider);
const Provider<GetGroups> getGroupsUseCaseProvider =
    providerOf<GetGroups>("getGroupsUseCaseProvider", dmRepositoryProvider);
const Provider<CreateGroup> createGroupUseCaseProvider =
    providerOf<CreateGroup>("createGroupUseCaseProvider", dmRepositoryProvider);
const Provider<RenameGroup> renameGroupUseCaseProvider =
    providerOf<RenameGroup>("renameGroupUseCaseProvider", dmRepositoryProvider);
const Provider<AddToGroup> addToGroupUseCaseProvider =
    providerOf<AddToGroup>("addToGroupUseCaseProvider", dmRepositoryProvider);
const Provider<LeaveGroup> leaveGroupUseCaseProvider =
    providerOf<LeaveGroup>("leaveGroupUseCaseProvider", dmRepositoryProvider);
const Provider<DmInboxController> dmInboxControllerProvider =
    containerProvider<DmInboxController>("dmInboxControllerProvider");
const Provider<GroupDmController> groupDmControllerProvider =
    containerProvider<GroupDmController>("groupDmControllerProvider");
const Provider<GroupDmInbox> groupDmInboxProvider = containerProvider<GroupDmInbox>("groupDmInboxProvider");

}  // namespace tavrune
