#include "features/chat/messages/data/repositories/polls_repository_impl.h"

#include "features/chat/messages/data/datasources/polls_remote_data_source.h"

namespace tavrune {

// Each call captures the data source by value, so the repository may be
// released while a request is in flight.

PollsRepositoryImpl::PollsRepositoryImpl(std::shared_ptr<PollsRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<Result<QJsonObject>> PollsRepositoryImpl::getPoll(qint64 pollId) {
  return runGuarded<QJsonObject>([r = remote_, pollId] { return r->getPoll(pollId); });
}

QCoro::Task<Result<PostJsonResult>> PollsRepositoryImpl::votePoll(qint64 pollId, qint64 optionId) {
  return runGuarded<PostJsonResult>([r = remote_, pollId, optionId] { return r->votePoll(pollId, optionId); });
}

QCoro::Task<Result<QStringList>> PollsRepositoryImpl::pollVoters(qint64 pollId, qint64 optionId) {
  return runGuarded<QStringList>([r = remote_, pollId, optionId] { return r->pollVoters(pollId, optionId); });
}

QCoro::Task<Result<PostJsonResult>> PollsRepositoryImpl::closePoll(qint64 pollId) {
  return runGuarded<PostJsonResult>([r = remote_, pollId] { return r->closePoll(pollId); });
}

}  // namespace tavrune
