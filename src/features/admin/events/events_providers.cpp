#include "features/admin/events/events_providers.h"
#include "features/admin/events/presentation/controllers/events_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/admin/events/data/repositories/events_repository_impl.h"

namespace tavrune {

const Provider<EventsRemoteDataSource> eventsRemoteDataSourceProvider =
    providerOf<EventsRemoteDataSource, EventsRemoteDataSource>("eventsRemoteDataSourceProvider", dioProvider);

const Provider<EventsRepository> eventsRepositoryProvider =
    providerOf<EventsRepository, EventsRepositoryImpl>("eventsRepositoryProvider", eventsRemoteDataSourceProvider);

const Provider<GetEvents> getEventsUseCaseProvider =
    providerOf<GetEvents>("getEventsUseCaseProvider", eventsRepositoryProvider);
const Provider<CreateEvent> createEventUseCaseProvider =
    providerOf<CreateEvent>("createEventUseCaseProvider", eventsRepositoryProvider);
const Provider<EditEvent> editEventUseCaseProvider =
    providerOf<EditEvent>("editEventUseCaseProvider", eventsRepositoryProvider);
const Provider<DeleteEvent> deleteEventUseCaseProvider =
    providerOf<DeleteEvent>("deleteEventUseCaseProvider", eventsRepositoryProvider);
const Provider<RsvpEvent> rsvpEventUseCaseProvider =
    providerOf<RsvpEvent>("rsvpEventUseCaseProvider", eventsRepositoryProvider);

const Provider<EventsController> eventsControllerProvider =
    containerProvider<EventsController>("eventsControllerProvider");

}  // namespace tavrune
