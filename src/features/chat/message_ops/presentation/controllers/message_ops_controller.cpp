#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/chat/message_ops/message_ops_providers.h"

namespace tavrune {

namespace {

constexpr int kPurgeBatchSize = 100;

// Status operations: the status on a reply, 0 when the request failed
// without one.
QCoro::Task<int> foldStatusOrZero(QCoro::Task<Result<int>> task) {
  const Result<int> result = co_await std::move(task);
  co_return result.isRight() ? result.value() : 0;
}

}  // namespace

MessageOpsController::MessageOpsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<QJsonObject>>> MessageOpsController::search(QString guildId, QString query) {
  return foldValueOrNone(container_->read(searchMessagesUseCaseProvider)->call({guildId, query}));
}

QCoro::Task<std::optional<QList<QJsonObject>>> MessageOpsController::searchDMs(QString query) {
  return foldValueOrNone(container_->read(searchDMsUseCaseProvider)->call(query));
}

QCoro::Task<bool> MessageOpsController::schedule(QString channelId, QString sendAt, QString text) {
  return foldFlag(container_->read(scheduleMessageUseCaseProvider)->call({channelId, text, sendAt}));
}

QCoro::Task<std::optional<QList<QJsonObject>>> MessageOpsController::getScheduled(QString channelId) {
  return foldValueOrNone(container_->read(getScheduledMessagesUseCaseProvider)->call(channelId));
}

QCoro::Task<bool> MessageOpsController::cancelSchedule(qint64 scheduleId) {
  return foldFlag(container_->read(cancelScheduleUseCaseProvider)->call(scheduleId));
}

QCoro::Task<bool> MessageOpsController::forward(QString targetChannelId, qint64 messageId) {
  return foldFlag(container_->read(forwardMessageUseCaseProvider)->call({messageId, targetChannelId}));
}

QCoro::Task<std::optional<QStringList>> MessageOpsController::getReactors(QString emoji, qint64 messageId) {
  return foldValueOrNone(container_->read(getReactorsUseCaseProvider)->call({messageId, emoji}));
}

QCoro::Task<bool> MessageOpsController::purge(QString channelId) {
  return foldFlag(container_->read(purgeMessagesUseCaseProvider)->call({channelId, kPurgeBatchSize}));
}

QCoro::Task<int> MessageOpsController::react(QString emoji, qint64 messageId) {
  return foldStatusOrZero(container_->read(reactToMessageUseCaseProvider)->call({messageId, emoji}));
}

QCoro::Task<int> MessageOpsController::deleteMessage(qint64 messageId) {
  return foldStatusOrZero(container_->read(deleteMessageUseCaseProvider)->call(messageId));
}

QCoro::Task<int> MessageOpsController::edit(qint64 messageId, QString text) {
  return foldStatusOrZero(container_->read(editMessageUseCaseProvider)->call({messageId, text}));
}

}  // namespace tavrune
