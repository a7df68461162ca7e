#include "features/chat/threads/data/repositories/threads_repository_impl.h"

#include "features/chat/threads/data/datasources/threads_remote_data_source.h"

namespace tavrune {

// Each call captures the data source by value, so the repository may be
// released while a request is in flight.

ThreadsRepositoryImpl::ThreadsRepositoryImpl(std::shared_ptr<ThreadsRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<Result<QList<ThreadSummary>>> ThreadsRepositoryImpl::getThreads(QString channelId) {
  return runGuarded<QList<ThreadSummary>>([r = remote_, channelId] { return r->getThreads(channelId); });
}

QCoro::Task<Result<PostJsonResult>> ThreadsRepositoryImpl::createThread(QString channelId, QString title,
                                                                         QString body) {
  return runGuarded<PostJsonResult>(
      [r = remote_, channelId, title, body] { return r->createThread(channelId, title, body); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::archiveThread(QString threadId, bool archived) {
  return runGuarded<int>([r = remote_, threadId, archived] { return r->archiveThread(threadId, archived); });
}

QCoro::Task<Result<QList<QJsonObject>>> ThreadsRepositoryImpl::getThreadMessages(QString threadId) {
  return runGuarded<QList<QJsonObject>>([r = remote_, threadId] { return r->getThreadMessages(threadId); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::sendThreadMessage(QJsonObject body) {
  return runGuarded<int>([r = remote_, body] { return r->sendThreadMessage(body); });
}

QCoro::Task<Result<QJsonObject>> ThreadsRepositoryImpl::getForumPosts(QString channelId, QString sort,
                                                                       std::optional<QString> tagId) {
  return runGuarded<QJsonObject>(
      [r = remote_, channelId, sort, tagId] { return r->getForumPosts(channelId, sort, tagId); });
}

QCoro::Task<Result<PostJsonResult>> ThreadsRepositoryImpl::createForumPost(QJsonObject body) {
  return runGuarded<PostJsonResult>([r = remote_, body] { return r->createForumPost(body); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::pinPost(QString threadId, bool pinned) {
  return runGuarded<int>([r = remote_, threadId, pinned] { return r->pinPost(threadId, pinned); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::setPostTags(QString threadId, QStringList tagIds) {
  return runGuarded<int>([r = remote_, threadId, tagIds] { return r->setPostTags(threadId, tagIds); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::createTag(QString channelId, QString name, QString emoji) {
  return runGuarded<int>([r = remote_, channelId, name, emoji] { return r->createTag(channelId, name, emoji); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::deleteTag(QString tagId) {
  return runGuarded<int>([r = remote_, tagId] { return r->deleteTag(tagId); });
}

QCoro::Task<Result<int>> ThreadsRepositoryImpl::report(QString reportedUsername, QString category,
                                                       QString description) {
  return runGuarded<int>([r = remote_, reportedUsername, category, description] {
    return r->report(reportedUsername, category, description);
  });
}

}  // namespace tavrune
