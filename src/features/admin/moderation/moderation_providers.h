#pragma once

#include "core/di/provider_container.h"
#include "features/admin/moderation/data/datasources/moderation_remote_data_source.h"
#include "features/admin/moderation/domain/repositories/moderation_repository.h"
#include "features/admin/moderation/domain/usecases/moderation_usecases.h"

namespace tavrune {

class ModerationController;

// Every provider is released when nothing holds its value any more.
extern const Provider<ModerationRemoteDataSource> moderationRemoteDataSourceProvider;
extern const Provider<ModerationRepository> moderationRepositoryProvider;

extern const Provider<GetAutomodRules> getAutomodRulesUseCaseProvider;
extern const Provider<AddAutomodRule> addAutomodRuleUseCaseProvider;
extern const Provider<RemoveAutomodRule> removeAutomodRuleUseCaseProvider;
extern const Provider<GetAuditLog> getAuditLogUseCaseProvider;
extern const Provider<ReportTarget> reportTargetUseCaseProvider;
extern const Provider<SubmitAppeal> submitAppealUseCaseProvider;

extern const Provider<ModerationController> moderationControllerProvider;

}  // namespace tavrune
