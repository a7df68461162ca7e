#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/social/dm/data/models/dm_models.h"
#include "features/social/dm/domain/entities/group_dm.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The two list reads throw ServerException / NetworkException. The four
// group writes answer the status instead (408 for a time-out); other
// transport errors pass up as TransportError.
class DmRemoteDataSource final {
 public:
  explicit DmRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<QList<DmConversationModel>> getConversations();
  QCoro::Task<QList<GroupDm>> getGroups();
  QCoro::Task<PostJsonResult> createGroup(QString name, QStringList members);
  QCoro::Task<int> renameGroup(QString groupId, QString name);
  QCoro::Task<int> addToGroup(QString groupId, QString username);
  QCoro::Task<int> leaveGroup(QString groupId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
