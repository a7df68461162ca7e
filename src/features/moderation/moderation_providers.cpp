/*
 * Declares the creation recipes for the moderation feature, from data access up to the controller.
 * Rules, audit log, reports and appeals are separate use cases, but all of them go through the one
 * repository provider. Replacing what that provider creates therefore changes the backing of every
 * use case here.
 */
#include "features/moderation/moderation_providers.h"

#include "core/di/providers.h"
#include "features/moderation/data/repositories/moderation_repository_impl.h"

namespace tavrune {

namespace {

// Used by every provider in this file, so the layers share one lifetime policy.
constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

// Covers use cases whose constructor takes just the repository. The dependency is looked up inside
// the creating function and not when the provider object is defined, which is why the repository
// provider can follow later in the file.
template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(moderationRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

// The explicit return type turns the implementation pointer into one to the interface, so users of
// the provider don't depend on the concrete class.
const Provider<ModerationRemoteDataSource> moderationRemoteDataSourceProvider(
    "moderationRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<ModerationRemoteDataSource> {
      return std::make_shared<ModerationRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<ModerationRepository> moderationRepositoryProvider(
    "moderationRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<ModerationRepository> {
      return std::make_shared<ModerationRepositoryImpl>(ref.watch(moderationRemoteDataSourceProvider));
    },
    kAutoDispose);

// The template argument decides what is created, while the string is only the provider's name;
// keep it equal to the variable.
const Provider<GetAutomodRules> getAutomodRulesUseCaseProvider =
    useCaseProvider<GetAutomodRules>("getAutomodRulesUseCaseProvider");
const Provider<AddAutomodRule> addAutomodRuleUseCaseProvider =
    useCaseProvider<AddAutomodRule>("addAutomodRuleUseCaseProvider");
const Provider<RemoveAutomodRule> removeAutomodRuleUseCaseProvider =
    useCaseProvider<RemoveAutomodRule>("removeAutomodRuleUseCaseProvider");
const Provider<GetAuditLog> getAuditLogUseCaseProvider = useCaseProvider<GetAuditLog>("getAuditLogUseCaseProvider");
const Provider<ReportTarget> reportTargetUseCaseProvider =
    useCaseProvider<ReportTarget>("reportTargetUseCaseProvider");
const Provider<SubmitAppeal> submitAppealUseCaseProvider =
    useCaseProvider<SubmitAppeal>("submitAppealUseCaseProvider");

// Receives the container instead of single use cases, so adding a use case doesn't change this
// recipe.
const Provider<ModerationController> moderationControllerProvider(
    "moderationControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<ModerationController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
