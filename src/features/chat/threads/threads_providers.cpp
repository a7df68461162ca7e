#include "features/chat/threads/threads_providers.h"
#include "features/chat/threads/presentation/controllers/threads_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/threads/data/repositories/threads_repository_impl.h"

namespace tavrune {

const Provider<ThreadsRemoteDataSource> threadsRemoteDataSourceProvider =
    providerOf<ThreadsRemoteDataSource>("threadsRemoteDataSourceProvider", dioProvider);

const Provider<ThreadsRepository> threadsRepositoryProvider =
    providerOf<ThreadsRepository, ThreadsRepositoryImpl>("threadsRepositoryProvider", threadsRemoteDataSourceProvider);

const Provider<GetThreads> getThreadsUseCaseProvider =
    providerOf<GetThreads>("getThreadsUseCaseProvider", threadsRepositoryProvider);
const Provider<CreateThread> createThreadUseCaseProvider =
    providerOf<CreateThread>("createThreadUseCaseProvider", threadsRepositoryProvider);
const Provider<ArchiveThread> archiveThreadUseCaseProvider =
    providerOf<ArchiveThread>("archiveThreadUseCaseProvider", threadsRepositoryProvider);
const Provider<GetThreadMessages> getThreadMessagesUseCaseProvider =
    providerOf<GetThreadMessages>("getThreadMessagesUseCaseProvider", threadsRepositoryProvider);
const Provider<SendThreadMessage> sendThreadMessageUseCaseProvider =
    providerOf<SendThreadMessage>("sendThreadMessageUseCaseProvider", threadsRepositoryProvider);
const Provider<GetForumPosts> getForumPostsUseCaseProvider =
    providerOf<GetForumPosts>("getForumPostsUseCaseProvider", threadsRepositoryProvider);
const Provider<CreateForumPost> createForumPostUseCaseProvider =
    providerOf<CreateForumPost>("createForumPostUseCaseProvider", threadsRepositoryProvider);
const Provider<SetPostTags> setPostTagsUseCaseProvider =
    providerOf<SetPostTags>("setPostTagsUseCaseProvider", threadsRepositoryProvider);
const Provider<PinPost> pinPostUseCaseProvider =
    providerOf<PinPost>("pinPostUseCaseProvider", threadsRepositoryProvider);
const Provider<CreateTag> createTagUseCaseProvider =
    providerOf<CreateTag>("createTagUseCaseProvider", threadsRepositoryProvider);
const Provider<DeleteTag> deleteTagUseCaseProvider =
    providerOf<DeleteTag>("deleteTagUseCaseProvider", threadsRepositoryProvider);
const Provider<Report> reportUseCaseProvider =
    providerOf<Report>("reportUseCaseProvider", threadsRepositoryProvider);

const Provider<ThreadsController> threadsControllerProvider =
    containerProvider<ThreadsController>("threadsControllerProvider");

}  // namespace tavrune
