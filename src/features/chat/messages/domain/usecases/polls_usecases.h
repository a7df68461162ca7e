#pragma once

#include "core/usecases/usecase.h"
#include "features/chat/messages/domain/repositories/polls_repository.h"

#include <memory>

namespace tavrune {

struct VotePollParams {
  qint64 pollId = 0;
  qint64 optionId = 0;
};
struct PollVotersParams {
  qint64 pollId = 0;
  qint64 optionId = 0;
};

template <typename T, typename Params>
class PollsUseCase : public UseCase<T, Params> {
 public:
  explicit PollsUseCase(std::shared_ptr<PollsRepository> repository) : repository_(std::move(repository)) {}

 protected:
  std::shared_ptr<PollsRepository> repository_;
};

class GetPoll final : public PollsUseCase<QJsonObject, qint64> {
 public:
  using PollsUseCase::PollsUseCase;
  QCoro::Task<Result<QJsonObject>> call(qint64 p) override { return repository_->getPoll(p); }
};

class VotePoll final : public PollsUseCase<PostJsonResult, VotePollParams> {
 public:
  using PollsUseCase::PollsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(VotePollParams p) override { return repository_->votePoll(p.pollId, p.optionId); }
};

class PollVoters final : public PollsUseCase<QStringList, PollVotersParams> {
 public:
  using PollsUseCase::PollsUseCase;
  QCoro::Task<Result<QStringList>> call(PollVotersParams p) override { return repository_->pollVoters(p.pollId, p.optionId); }
};

class ClosePoll final : public PollsUseCase<PostJsonResult, qint64> {
 public:
  using PollsUseCase::PollsUseCase;
  QCoro::Task<Result<PostJsonResult>> call(qint64 p) override { return repository_->closePoll(p); }
};

}  // namespace tavrune
