#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/chat/threads/domain/entities/thread_summary.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// Threads, forum posts and their tags, and thread reports. Writes
// answer the HTTP status (or the reply with its status) for every reply;
// only transport and shape problems become failures.
class ThreadsRepository {
 public:
  virtual ~ThreadsRepository() = default;

  virtual QCoro::Task<Result<QList<ThreadSummary>>> getThreads(QString channelId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> createThread(QString channelId, QString title, QString body) = 0;
  virtual QCoro::Task<Result<int>> archiveThread(QString threadId, bool archived) = 0;
  virtual QCoro::Task<Result<QList<QJsonObject>>> getThreadMessages(QString threadId) = 0;
  virtual QCoro::Task<Result<int>> sendThreadMessage(QJsonObject body) = 0;
  virtual QCoro::Task<Result<QJsonObject>> getForumPosts(QString channelId, QString sort,
                                                         std::optional<QString> tagId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> createForumPost(QJsonObject body) = 0;
  virtual QCoro::Task<Result<int>> pinPost(QString threadId, bool pinned) = 0;
  virtual QCoro::Task<Result<int>> setPostTags(QString threadId, QStringList tagIds) = 0;
  virtual QCoro::Task<Result<int>> createTag(QString channelId, QString name, QString emoji) = 0;
  virtual QCoro::Task<Result<int>> deleteTag(QString tagId) = 0;
  virtual QCoro::Task<Result<int>> report(QString reportedUsername, QString category, QString description) = 0;
};

}  // namespace tavrune
