#include "features/social/feedback/feedback_providers.h"
#include "features/social/feedback/presentation/controllers/feedback_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/social/feedback/data/repositories/feedback_repository_impl.h"

namespace tavrune {

const Provider<FeedbackRemoteDataSource> feedbackRemoteDataSourceProvider =
    providerOf<FeedbackRemoteDataSource, FeedbackRemoteDataSource>("feedbackRemoteDataSourceProvider",
                                                                      dioProvider);
const Provider<FeedbackRepository> feedbackRepositoryProvider = providerOf<FeedbackRepository, FeedbackRepositoryImpl>(
    "feedbackRepositoryProvider", feedbackRemoteDataSourceProvider);
const Provider<SubmitFeedback> submitFeedbackUseCaseProvider =
    providerOf<SubmitFeedback>("submitFeedbackUseCaseProvider", feedbackRepositoryProvider);
const Provider<FeedbackController> feedbackControllerProvider =
    containerProvider<FeedbackController>("feedbackControllerProvider");

}  // namespace tavrune
