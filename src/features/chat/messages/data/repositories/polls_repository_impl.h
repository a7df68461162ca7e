#pragma once

#include "features/chat/messages/domain/repositories/polls_repository.h"

#include <memory>

namespace tavrune {

class PollsRemoteDataSource;

// Every operation runs through one guard that turns the data source's
// exceptions into failure values.
class PollsRepositoryImpl final : public PollsRepository {
 public:
  explicit PollsRepositoryImpl(std::shared_ptr<PollsRemoteDataSource> remote);

  QCoro::Task<Result<QJsonObject>> getPoll(qint64 pollId) override;
  QCoro::Task<Result<PostJsonResult>> votePoll(qint64 pollId, qint64 optionId) override;
  QCoro::Task<Result<QStringList>> pollVoters(qint64 pollId, qint64 optionId) override;
  QCoro::Task<Result<PostJsonResult>> closePoll(qint64 pollId) override;

 private:
  std::shared_ptr<PollsRemoteDataSource> remote_;
};

}  // namespace tavrune
