/*
 * Declares the assistant repository that stands between the domain interface and the remote data
 * source.
 */
#pragma once

#include "features/chat/assistant/domain/repositories/ai_assistant_repository.h"

#include <memory>

namespace tavrune {

// The forward declaration suffices because a shared_ptr member accepts an incomplete type; the
// .cpp includes the full class to call it.
class AiAssistantRemoteDataSource;

class AiAssistantRepositoryImpl final : public AiAssistantRepository {
 public:
  explicit AiAssistantRepositoryImpl(std::shared_ptr<AiAssistantRemoteDataSource> remote);

  QCoro::Task<Result<ChannelAssistant>> status(QString channelId) override;
  QCoro::Task<Result<ChannelAssistant>> summon(QString channelId, QString scope, bool speech) override;
  QCoro::Task<VoidResult> dismiss(QString channelId) override;
  QCoro::Task<VoidResult> ask(QString channelId, QString question) override;

 private:
  // Shared, because the lambdas of running requests hold copies of it.
  std::shared_ptr<AiAssistantRemoteDataSource> remote_;
};

}  // namespace tavrune
