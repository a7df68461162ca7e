#pragma once

#include "core/di/provider_container.h"
#include "features/admin/events/data/datasources/events_remote_data_source.h"
#include "features/admin/events/domain/repositories/events_repository.h"
#include "features/admin/events/domain/usecases/events_usecases.h"

namespace tavrune {

class EventsController;

// Every provider is released when nothing holds its value any more.
extern const Provider<EventsRemoteDataSource> eventsRemoteDataSourceProvider;
extern const Provider<EventsRepository> eventsRepositoryProvider;

extern const Provider<GetEvents> getEventsUseCaseProvider;
extern const Provider<CreateEvent> createEventUseCaseProvider;
extern const Provider<EditEvent> editEventUseCaseProvider;
extern const Provider<DeleteEvent> deleteEventUseCaseProvider;
extern const Provider<RsvpEvent> rsvpEventUseCaseProvider;

extern const Provider<EventsController> eventsControllerProvider;

}  // namespace tavrune
