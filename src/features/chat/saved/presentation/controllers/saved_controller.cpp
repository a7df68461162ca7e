#include "features/chat/saved/presentation/controllers/saved_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/chat/saved/saved_providers.h"

namespace tavrune {

SavedController::SavedController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<SavedMessage>>> SavedController::getSaved() {
  return foldValueOrNone(container_->read(getSavedMessagesUseCaseProvider)->call(NoParams{}));
}

QCoro::Task<bool> SavedController::save(qint64 messageId) {
  return foldFlag(container_->read(saveMessageUseCaseProvider)->call(messageId));
}

QCoro::Task<bool> SavedController::remove(qint64 messageId) {
  return foldFlag(container_->read(removeSavedMessageUseCaseProvider)->call(messageId));
}

}  // namespace tavrune
