#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The polls that chat messages carry. Votes and closes answer the reply with
// its HTTP status for every reply; only transport and shape problems become
// failures.
class PollsRepository {
 public:
  virtual ~PollsRepository() = default;

  virtual QCoro::Task<Result<QJsonObject>> getPoll(qint64 pollId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> votePoll(qint64 pollId, qint64 optionId) = 0;
  virtual QCoro::Task<Result<QStringList>> pollVoters(qint64 pollId, qint64 optionId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> closePoll(qint64 pollId) = 0;
};

}  // namespace tavrune
