#include "features/admin/events/presentation/controllers/events_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/admin/events/events_providers.h"

namespace tavrune {

EventsController::EventsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<GuildEvent>>> EventsController::getEvents(QString guildId) {
  return foldValueOrNone(useCase(getEventsUseCaseProvider)->call(guildId));
}

QCoro::Task<bool> EventsController::create(QString guildId, QString title, QString description, QString startsAt) {
  return foldFlag(useCase(createEventUseCaseProvider)->call({guildId, title, description, startsAt}));
}

QCoro::Task<bool> EventsController::edit(qint64 eventId, QString title, QString description, QString startsAt) {
  return foldFlag(useCase(editEventUseCaseProvider)->call({eventId, title, description, startsAt}));
}

QCoro::Task<bool> EventsController::deleteEvent(qint64 eventId) {
  return foldFlag(useCase(deleteEventUseCaseProvider)->call(eventId));
}

QCoro::Task<bool> EventsController::rsvp(qint64 eventId) {
  return foldFlag(useCase(rsvpEventUseCaseProvider)->call(eventId));
}

}  // namespace tavrune
