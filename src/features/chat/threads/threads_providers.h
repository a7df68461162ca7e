/*
 * Names the injection handles for threads and forum posts, from the remote data source through the
 * repository to one handle per use case and the controller. The header only declares them, so code
 * that looks a value up depends on these names and types and not on how the values are built.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/chat/threads/data/datasources/threads_remote_data_source.h"
#include "features/chat/threads/domain/repositories/threads_repository.h"
#include "features/chat/threads/domain/usecases/threads_usecases.h"

namespace tavrune {

// A forward declaration is enough, since the header names Provider<ThreadsController> without
// using the controller's members.
class ThreadsController;

// Every provider is released when nothing holds its value any more.
extern const Provider<ThreadsRemoteDataSource> threadsRemoteDataSourceProvider;
extern const Provider<ThreadsRepository> threadsRepositoryProvider;

extern const Provider<GetThreads> getThreadsUseCaseProvider;
extern const Provider<CreateThread> createThreadUseCaseProvider;
extern const Provider<ArchiveThread> archiveThreadUseCaseProvider;
extern const Provider<GetThreadMessages> getThreadMessagesUseCaseProvider;
extern const Provider<SendThreadMessage> sendThreadMessageUseCaseProvider;
extern const Provider<GetForumPosts> getForumPostsUseCaseProvider;
extern const Provider<CreateForumPost> createForumPostUseCaseProvider;
extern const Provider<SetPostTags> setPostTagsUseCaseProvider;
extern const Provider<PinPost> pinPostUseCaseProvider;
extern const Provider<CreateTag> createTagUseCaseProvider;
extern const Provider<DeleteTag> deleteTagUseCaseProvider;
extern const Provider<Report> reportUseCaseProvider;

extern const Provider<ThreadsController> threadsControllerProvider;

}  // namespace tavrune
