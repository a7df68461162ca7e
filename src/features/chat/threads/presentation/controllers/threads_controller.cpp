#include "features/chat/threads/presentation/controllers/threads_controller.h"

#include "core/usecases/result_folds.h"
#include "features/chat/threads/threads_providers.h"

namespace tavrune {

ThreadsController::ThreadsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<QList<ThreadSummary>> ThreadsController::getThreads(QString channelId) {
  return takeValueOrThrow(useCase(getThreadsUseCaseProvider)->call(channelId));
}

QCoro::Task<PostJsonResult> ThreadsController::createThread(QString channelId, QString title, QString body) {
  return takeRecordOrEmpty(useCase(createThreadUseCaseProvider)->call({channelId, title, body}));
}

QCoro::Task<int> ThreadsController::archiveThread(QString threadId, bool archived) {
  return takeStatusOrZero(useCase(archiveThreadUseCaseProvider)->call({threadId, archived}));
}

QCoro::Task<QList<QJsonObject>> ThreadsController::getThreadMessages(QString threadId) {
  return takeValueOrThrow(useCase(getThreadMessagesUseCaseProvider)->call(threadId));
}

QCoro::Task<int> ThreadsController::sendThreadMessage(QJsonObject body) {
  return takeStatusOrZero(useCase(sendThreadMessageUseCaseProvider)->call(body));
}

QCoro::Task<QJsonObject> ThreadsController::getForumPosts(QString channelId, QString sort,
                                                          std::optional<QString> tagId) {
  return takeValueOrThrow(useCase(getForumPostsUseCaseProvider)->call({channelId, sort, tagId}));
}

QCoro::Task<PostJsonResult> ThreadsController::createForumPost(QJsonObject body) {
  return takeRecordOrEmpty(useCase(createForumPostUseCaseProvider)->call(body));
}

QCoro::Task<int> ThreadsController::pinPost(QString threadId, bool pinned) {
  return takeStatusOrZero(useCase(pinPostUseCaseProvider)->call({threadId, pinned}));
}

QCoro::Task<int> ThreadsController::setPostTags(QString threadId, QStringList tagIds) {
  return takeStatusOrZero(useCase(setPostTagsUseCaseProvider)->call({threadId, tagIds}));
}

QCoro::Task<int> ThreadsController::createTag(QString channelId, QString name, QString emoji) {
  return takeStatusOrZero(useCase(createTagUseCaseProvider)->call({channelId, name, emoji}));
}

QCoro::Task<int> ThreadsController::deleteTag(QString tagId) {
  return takeStatusOrZero(useCase(deleteTagUseCaseProvider)->call(tagId));
}

QCoro::Task<int> ThreadsController::report(QString category, QString description, QString reportedUsername) {
  return takeStatusOrZero(useCase(reportUseCaseProvider)->call({reportedUsername, category, description}));
}

}  // namespace tavrune
