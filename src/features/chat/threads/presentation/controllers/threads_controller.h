#pragma once

#include "core/di/provider_container.h"
#include "core/network/read_list.h"
#include "features/chat/threads/domain/entities/thread_summary.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

// The twelve thread, forum and report operations for the pages. Holds no
// state. Reads throw the Failure value; status operations answer the HTTP
// status (0 for a failure without one); reply operations answer the reply
// and its status (an empty reply with 0 for such a failure).
class ThreadsController : public QObject {
  Q_OBJECT
 public:
  explicit ThreadsController(ProviderContainer& container, QObject* parent = nullptr);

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
  QCoro::Task<int> report(QString category, QString description, QString reportedUsername);

 private:
  // Read on every call, so an override or a rebuilt chain applies.
  template <typename U>
  std::shared_ptr<U> useCase(const Provider<U>& provider) const {
    return container_->read(provider);
  }

  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
