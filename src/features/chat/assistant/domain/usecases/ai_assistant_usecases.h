#pragma once

#include "core/usecases/usecase.h"
#include "features/chat/assistant/domain/repositories/ai_assistant_repository.h"

#include <memory>

namespace tavrune {

struct SummonAssistantParams {
  QString channelId;
  QString scope;  // "" for none
  bool speech = false;
};
struct AskAssistantParams {
  QString channelId;
  QString question;
};

template <typename T, typename Params>
class AiAssistantUseCase : public UseCase<T, Params> {
 public:
  explicit AiAssistantUseCase(std::shared_ptr<AiAssistantRepository> repository)
      : repository_(std::move(repository)) {}

 protected:
  std::shared_ptr<AiAssistantRepository> repository_;
};

class GetAssistantStatus final : public AiAssistantUseCase<ChannelAssistant, QString> {
 public:
  using AiAssistantUseCase::AiAssistantUseCase;
  QCoro::Task<Result<ChannelAssistant>> call(QString channelId) override { return repository_->status(channelId); }
};

class SummonAssistant final : public AiAssistantUseCase<ChannelAssistant, SummonAssistantParams> {
 public:
  using AiAssistantUseCase::AiAssistantUseCase;
  QCoro::Task<Result<ChannelAssistant>> call(SummonAssistantParams p) override {
    return repository_->summon(p.channelId, p.scope, p.speech);
  }
};

class DismissAssistant final : public AiAssistantUseCase<Unit, QString> {
 public:
  using AiAssistantUseCase::AiAssistantUseCase;
  QCoro::Task<VoidResult> call(QString channelId) override { return repository_->dismiss(channelId); }
};

class AskAssistant final : public AiAssistantUseCase<Unit, AskAssistantParams> {
 public:
  using AiAssistantUseCase::AiAssistantUseCase;
  QCoro::Task<VoidResult> call(AskAssistantParams p) override { return repository_->ask(p.channelId, p.question); }
};

}  // namespace tavrune
