#include "features/chat/reminders/presentation/controllers/reminders_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/chat/reminders/reminders_providers.h"

namespace tavrune {

RemindersController::RemindersController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<Reminder>>> RemindersController::getReminders() {
  return foldValueOrNone(container_->read(getRemindersUseCaseProvider)->call(NoParams{}));
}

QCoro::Task<bool> RemindersController::create(QString channelId, qint64 messageId, QString remindAt, QString label) {
  return foldFlag(container_->read(createReminderUseCaseProvider)->call({remindAt, label, channelId, messageId}));
}

QCoro::Task<bool> RemindersController::cancel(QString reminderId) {
  return foldFlag(container_->read(cancelReminderUseCaseProvider)->call(reminderId));
}

}  // namespace tavrune
