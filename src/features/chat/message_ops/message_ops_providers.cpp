#include "features/chat/message_ops/message_ops_providers.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/message_ops/data/repositories/message_ops_repository_impl.h"

namespace tavrune {

const Provider<MessageOpsRemoteDataSource> messageOpsRemoteDataSourceProvider =
    providerOf<MessageOpsRemoteDataSource, MessageOpsRemoteDataSource>("messageOpsRemoteDataSourceProvider",
                                                                           dioProvider);

const Provider<MessageOpsRepository> messageOpsRepositoryProvider =
    providerOf<MessageOpsRepository, MessageOpsRepositoryImpl>("messageOpsRepositoryProvider",
                                                               messageOpsRemoteDataSourceProvider);

const Provider<SearchMessages> searchMessagesUseCaseProvider =
    providerOf<SearchMessages>("searchMessagesUseCaseProvider", messageOpsRepositoryProvider);
const Provider<SearchDMs> searchDMsUseCaseProvider =
    providerOf<SearchDMs>("searchDMsUseCaseProvider", messageOpsRepositoryProvider);
const Provider<ScheduleMessage> scheduleMessageUseCaseProvider =
    providerOf<ScheduleMessage>("scheduleMessageUseCaseProvider", messageOpsRepositoryProvider);
const Provider<GetScheduledMessages> getScheduledMessagesUseCaseProvider =
    providerOf<GetScheduledMessages>("getScheduledMessagesUseCaseProvider", messageOpsRepositoryProvider);
const Provider<CancelSchedule> cancelScheduleUseCaseProvider =
    providerOf<CancelSchedule>("cancelScheduleUseCaseProvider", messageOpsRepositoryProvider);
const Provider<ForwardMessage> forwardMessageUseCaseProvider =
    providerOf<ForwardMessage>("forwardMessageUseCaseProvider", messageOpsRepositoryProvider);
const Provider<GetReactors> getReactorsUseCaseProvider =
    providerOf<GetReactors>("getReactorsUseCaseProvider", messageOpsRepositoryProvider);
const Provider<PurgeMessages> purgeMessagesUseCaseProvider =
    providerOf<PurgeMessages>("purgeMessagesUseCaseProvider", messageOpsRepositoryProvider);
const Provider<ReactToMessage> reactToMessageUseCaseProvider =
    providerOf<ReactToMessage>("reactToMessageUseCaseProvider", messageOpsRepositoryProvider);
const Provider<EditMessage> editMessageUseCaseProvider =
    providerOf<EditMessage>("editMessageUseCaseProvider", messageOpsRepositoryProvider);
const Provider<DeleteMessage> deleteMessageUseCaseProvider =
    providerOf<DeleteMessage>("deleteMessageUseCaseProvider", messageOpsRepositoryProvider);

const Provider<MessageOpsController> messageOpsControllerProvider =
    containerProvider<MessageOpsController>("messageOpsControllerProvider");

}  // namespace tavrune
