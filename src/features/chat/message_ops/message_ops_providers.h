#pragma once

#include "core/di/provider_container.h"
#include "features/chat/message_ops/data/datasources/message_ops_remote_data_source.h"
#include "features/chat/message_ops/domain/repositories/message_ops_repository.h"
#include "features/chat/message_ops/domain/usecases/message_ops_usecases.h"

namespace tavrune {

class MessageOpsController;

// Every provider is released when nothing holds its value any more.
extern const Provider<MessageOpsRemoteDataSource> messageOpsRemoteDataSourceProvider;
extern const Provider<MessageOpsRepository> messageOpsRepositoryProvider;

extern const Provider<SearchMessages> searchMessagesUseCaseProvider;
extern const Provider<SearchDMs> searchDMsUseCaseProvider;
extern const Provider<ScheduleMessage> scheduleMessageUseCaseProvider;
extern const Provider<GetScheduledMessages> getScheduledMessagesUseCaseProvider;
extern const Provider<CancelSchedule> cancelScheduleUseCaseProvider;
extern const Provider<ForwardMessage> forwardMessageUseCaseProvider;
extern const Provider<GetReactors> getReactorsUseCaseProvider;
extern const Provider<PurgeMessages> purgeMessagesUseCaseProvider;
extern const Provider<ReactToMessage> reactToMessageUseCaseProvider;
extern const Provider<EditMessage> editMessageUseCaseProvider;
extern const Provider<DeleteMessage> deleteMessageUseCaseProvider;

extern const Provider<MessageOpsController> messageOpsControllerProvider;

}  // namespace tavrune
