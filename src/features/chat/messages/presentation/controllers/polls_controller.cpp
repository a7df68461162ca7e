#include "features/chat/messages/presentation/controllers/polls_controller.h"

#include "core/usecases/result_folds.h"
#include "features/chat/messages/messages_providers.h"

namespace tavrune {

PollsController::PollsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<QJsonObject> PollsController::getPoll(qint64 pollId) {
  return takeValueOrThrow(useCase(getPollUseCaseProvider)->call(pollId));
}

QCoro::Task<PostJsonResult> PollsController::votePoll(qint64 pollId, qint64 optionId) {
  return takeRecordOrEmpty(useCase(votePollUseCaseProvider)->call({pollId, optionId}));
}

QCoro::Task<QStringList> PollsController::pollVoters(qint64 pollId, qint64 optionId) {
  return takeValueOrThrow(useCase(pollVotersUseCaseProvider)->call({pollId, optionId}));
}

QCoro::Task<PostJsonResult> PollsController::closePoll(qint64 pollId) {
  return takeRecordOrEmpty(useCase(closePollUseCaseProvider)->call(pollId));
}

}  // namespace tavrune
