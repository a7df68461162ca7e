#include "features/events/events_providers.h"

#include "core/di/providers.h"
#include "features/events/data/repositories/events_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(eventsRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

const Provider<EventsRemoteDataSource> eventsRemoteDataSourceProvider(
    "eventsRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<EventsRemoteDataSource> {
      return std::make_shared<EventsRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<EventsRepository> eventsRepositoryProvider(
    "eventsRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<EventsRepository> {
      return std::make_shared<EventsRepositoryImpl>(ref.watch(eventsRemoteDataSourceProvider));
    },
    kAutoDispose);

const Provider<GetEvents> getEventsUseCaseProvider = useCaseProvider<GetEvents>("getEventsUseCaseProvider");
const Provider<CreateEvent> createEventUseCaseProvider = useCaseProvider<CreateEvent>("createEventUseCaseProvider");
const Provider<EditEvent> editEventUseCaseProvider = useCaseProvider<EditEvent>("editEventUseCaseProvider");
const Provider<DeleteEvent> deleteEventUseCaseProvider = useCaseProvider<DeleteEvent>("deleteEventUseCaseProvider");
const Provider<RsvpEvent> rsvpEventUseCaseProvider = useCaseProvider<RsvpEvent>("rsvpEventUseCaseProvider");

const Provider<EventsController> eventsControllerProvider(
    "eventsControllerProvider", [](ProviderRef& ref) { return std::make_shared<EventsController>(ref.container()); },
    kAutoDispose);

}  // namespace tavrune
