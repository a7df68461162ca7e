#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The REST requests behind the poll cards of chat messages. Poll and option
// ids are sent as exact integers. Reads throw ServerException /
// NetworkException; writes answer the reply and its status for every HTTP
// reply, 408 for a time-out, and let other transport errors through.
class PollsRemoteDataSource {
 public:
  explicit PollsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QJsonObject> getPoll(qint64 pollId);
  QCoro::Task<PostJsonResult> votePoll(qint64 pollId, qint64 optionId);
  QCoro::Task<QStringList> pollVoters(qint64 pollId, qint64 optionId);
  QCoro::Task<PostJsonResult> closePoll(qint64 pollId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
