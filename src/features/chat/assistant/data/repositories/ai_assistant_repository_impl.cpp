/*
 * Forwards the assistant calls to the remote data source and returns their outcome as Result
 * values. Each method wraps its call in a lambda and gives it to runGuarded or runGuardedVoid.
 */
#include "features/chat/assistant/data/repositories/ai_assistant_repository_impl.h"

#include "features/chat/assistant/data/datasources/ai_assistant_remote_data_source.h"

namespace tavrune {

// Every call captures the source by value, so the repository may be released
// while a request is out.

AiAssistantRepositoryImpl::AiAssistantRepositoryImpl(std::shared_ptr<AiAssistantRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

// Not a coroutine itself: it returns the task runGuarded makes. The lambda must own its captures,
// since the parameter is gone once this function returns.
QCoro::Task<Result<ChannelAssistant>> AiAssistantRepositoryImpl::status(QString channelId) {
  return runGuarded<ChannelAssistant>([remote = remote_, channelId] { return remote->status(channelId); });
}

QCoro::Task<Result<ChannelAssistant>> AiAssistantRepositoryImpl::summon(QString channelId, QString scope, bool speech) {
  return runGuarded<ChannelAssistant>(
      [remote = remote_, channelId, scope, speech] { return remote->summon(channelId, scope, speech); });
}

// The void variant is used because the data source's dismiss yields no value to put in a Result.
QCoro::Task<VoidResult> AiAssistantRepositoryImpl::dismiss(QString channelId) {
  return runGuardedVoid([remote = remote_, channelId] { return remote->dismiss(channelId); });
}

QCoro::Task<VoidResult> AiAssistantRepositoryImpl::ask(QString channelId, QString question) {
  return runGuardedVoid([remote = remote_, channelId, question] { return remote->ask(channelId, question); });
}

}  // namespace tavrune
