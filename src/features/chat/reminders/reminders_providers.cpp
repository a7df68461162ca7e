#include "features/chat/reminders/reminders_providers.h"
#include "features/chat/reminders/presentation/controllers/reminders_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/reminders/data/repositories/reminders_repository_impl.h"

namespace tavrune {

const Provider<RemindersRemoteDataSource> remindersRemoteDataSourceProvider =
    providerOf<RemindersRemoteDataSource, RemindersRemoteDataSource>("remindersRemoteDataSourceProvider",
                                                                         dioProvider);
const Provider<RemindersRepository> remindersRepositoryProvider =
    providerOf<RemindersRepository, RemindersRepositoryImpl>("remindersRepositoryProvider",
                                                             remindersRemoteDataSourceProvider);
const Provider<CreateReminder> createReminderUseCaseProvider =
    providerOf<CreateReminder>("createReminderUseCaseProvider", remindersRepositoryProvider);
const Provider<CancelReminder> cancelReminderUseCaseProvider =
    providerOf<CancelReminder>("cancelReminderUseCaseProvider", remindersRepositoryProvider);
const Provider<GetReminders> getRemindersUseCaseProvider =
    providerOf<GetReminders>("getRemindersUseCaseProvider", remindersRepositoryProvider);
const Provider<RemindersController> remindersControllerProvider =
    containerProvider<RemindersController>("remindersControllerProvider");

}  // namespace tavrune
