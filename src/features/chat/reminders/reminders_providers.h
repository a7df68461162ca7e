#pragma once

#include "core/di/provider_container.h"
#include "features/chat/reminders/data/datasources/reminders_remote_data_source.h"
#include "features/chat/reminders/domain/repositories/reminders_repository.h"
#include "features/chat/reminders/domain/usecases/reminders_usecases.h"

namespace tavrune {

class RemindersController;

extern const Provider<RemindersRemoteDataSource> remindersRemoteDataSourceProvider;
extern const Provider<RemindersRepository> remindersRepositoryProvider;
extern const Provider<CreateReminder> createReminderUseCaseProvider;
extern const Provider<CancelReminder> cancelReminderUseCaseProvider;
extern const Provider<GetReminders> getRemindersUseCaseProvider;
extern const Provider<RemindersController> remindersControllerProvider;

}  // namespace tavrune
