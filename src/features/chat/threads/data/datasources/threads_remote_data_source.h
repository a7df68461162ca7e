#pragma once

#include "core/network/read_list.h"
#include "features/chat/threads/domain/entities/thread_summary.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The REST requests behind threads, forum posts, tags and thread reports.
// Reads throw ServerException / NetworkException; writes answer the status
// (or reply and status) for every HTTP reply, 408 for a time-out, and let
// other transport errors through.
class ThreadsRemoteDataSource {
 public:
  explicit ThreadsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<ThreadSummary>> getThreads(QString channelId);
  QCoro::Task<PostJsonResult> createThread(QString channelId, QString title, QString body);
  QCoro::Task<int> archiveThread(QString threadId, bool archived);
  QCoro::Task<QList<QJsonObject>> getThreadMessages(QString threadId);
  QCoro::Task<int> sendThreadMessage(QJsonObject body);
  QCoro::Task<QJsonObject> getForumPosts(QString channelId, QString sort, std::optional<QString> tagId);
  QCoro::Task<PostJsonResult> createForumPost(QJsonObject body);
  QCoro::Task<int> pinPost(QString threadId, bool pinned);
  QCoro::Task<int> setPostTags(QString threadId, QStringList tagIds);
  QCoro::Task<int> createTag(QString channelId, QString name, QString emoji);
  QCoro::Task<int> deleteTag(QString tagId);
  QCoro::Task<int> report(QString reportedUsername, QString category, QString description);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
