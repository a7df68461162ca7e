#include "features/chat/assistant/presentation/controllers/ai_assistant_controller.h"

#include "features/chat/assistant/ai_assistant_providers.h"

namespace tavrune {

namespace {

template <typename T>
QCoro::Task<std::optional<QString>> errorTextOf(QCoro::Task<Result<T>> task) {
  const Result<T> result = co_await std::move(task);
  if (result.isRight()) co_return std::nullopt;
  const QString message = result.failure().message;
  co_return message.isEmpty() ? QStringLiteral("error") : message;
}

}  // namespace

AiAssistantController::AiAssistantController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<ChannelAssistant>> AiAssistantController::status(QString channelId) {
  if (!container_) co_return std::nullopt;
  const auto useCase = container_->read(getAssistantStatusUseCaseProvider);
  const Result<ChannelAssistant> result = co_await useCase->call(channelId);
  if (result.isLeft()) co_return std::nullopt;
  co_return result.value();
}

QCoro::Task<std::optional<QString>> AiAssistantController::summon(QString channelId, QString scope, bool speech) {
  if (!container_) co_return QStringLiteral("error");
  const auto useCase = container_->read(summonAssistantUseCaseProvider);
  // The parameters are a local: a braced temporary in an awaited call's
  // arguments is not kept alive by the compiler.
  const SummonAssistantParams params{channelId, scope, speech};
  co_return co_await errorTextOf(useCase->call(params));
}

QCoro::Task<std::optional<QString>> AiAssistantController::dismiss(QString channelId) {
  if (!container_) co_return QStringLiteral("error");
  const auto useCase = container_->read(dismissAssistantUseCaseProvider);
  co_return co_await errorTextOf(useCase->call(channelId));
}

QCoro::Task<std::optional<QString>> AiAssistantController::ask(QString channelId, QString question) {
  if (!container_) co_return QStringLiteral("error");
  const auto useCase = container_->read(askAssistantUseCaseProvider);
  const AskAssistantParams params{channelId, question};
  co_return co_await errorTextOf(useCase->call(params));
}

}  // namespace tavrune
