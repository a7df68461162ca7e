#pragma once

#include "features/chat/threads/domain/repositories/threads_repository.h"

#include <memory>

namespace tavrune {

class ThreadsRemoteDataSource;

// Every operation runs through one guard that turns the data source's
// exceptions into failure values.
class ThreadsRepositoryImpl final : public ThreadsRepository {
 public:
  explicit ThreadsRepositoryImpl(std::shared_ptr<ThreadsRemoteDataSource> remote);

  QCoro::Task<Result<QList<ThreadSummary>>> getThreads(QString channelId) override;
  QCoro::Task<Result<PostJsonResult>> createThread(QString channelId, QString title, QString body) override;
  QCoro::Task<Result<int>> archiveThread(QString threadId, bool archived) override;
  QCoro::Task<Result<QList<QJsonObject>>> getThreadMessages(QString threadId) override;
  QCoro::Task<Result<int>> sendThreadMessage(QJsonObject body) override;
  QCoro::Task<Result<QJsonObject>> getForumPosts(QString channelId, QString sort,
                                                 std::optional<QString> tagId) override;
  QCoro::Task<Result<PostJsonResult>> createForumPost(QJsonObject body) override;
  QCoro::Task<Result<int>> pinPost(QString threadId, bool pinned) override;
  QCoro::Task<Result<int>> setPostTags(QString threadId, QStringList tagIds) override;
  QCoro::Task<Result<int>> createTag(QString channelId, QString name, QString emoji) override;
  QCoro::Task<Result<int>> deleteTag(QString tagId) override;
  QCoro::Task<Result<int>> report(QString reportedUsername, QString category, QString description) override;

 private:
  std::shared_ptr<ThreadsRemoteDataSource> remote_;
};

}  // namespace tavrune
