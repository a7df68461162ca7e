#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/admin/moderation/data/repositories/moderation_repository_impl.h"

namespace tavrune {

const Provider<ModerationRemoteDataSource> moderationRemoteDataSourceProvider =
    providerOf<ModerationRemoteDataSource, ModerationRemoteDataSource>("moderationRemoteDataSourceProvider",
                                                                           dioProvider);

const Provider<ModerationRepository> moderationRepositoryProvider =
    providerOf<ModerationRepository, ModerationRepositoryImpl>("moderationRepositoryProvider",
                                                               moderationRemoteDataSourceProvider);

const Provider<GetAutomodRules> getAutomodRulesUseCaseProvider =
    providerOf<GetAutomodRules>("getAutomodRulesUseCaseProvider", moderationRepositoryProvider);
const Provider<AddAutomodRule> addAutomodRuleUseCaseProvider =
    providerOf<AddAutomodRule>("addAutomodRuleUseCaseProvider", moderationRepositoryProvider);
const Provider<RemoveAutomodRule> removeAutomodRuleUseCaseProvider =
    providerOf<RemoveAutomodRule>("removeAutomodRuleUseCaseProvider", moderationRepositoryProvider);
const Provider<GetAuditLog> getAuditLogUseCaseProvider =
    providerOf<GetAuditLog>("getAuditLogUseCaseProvider", moderationRepositoryProvider);
const Provider<ReportTarget> reportTargetUseCaseProvider =
    providerOf<ReportTarget>("reportTargetUseCaseProvider", moderationRepositoryProvider);
const Provider<SubmitAppeal> submitAppealUseCaseProvider =
    providerOf<SubmitAppeal>("submitAppealUseCaseProvider", moderationRepositoryProvider);

const Provider<ModerationController> moderationControllerProvider =
    containerProvider<ModerationController>("moderationControllerProvider");

}  // namespace tavrune
