#pragma once

#include "core/di/provider_container.h"
#include "features/social/feedback/data/datasources/feedback_remote_data_source.h"
#include "features/social/feedback/domain/repositories/feedback_repository.h"
#include "features/social/feedback/domain/usecases/submit_feedback.h"

namespace tavrune {

class FeedbackController;

extern const Provider<FeedbackRemoteDataSource> feedbackRemoteDataSourceProvider;
extern const Provider<FeedbackRepository> feedbackRepositoryProvider;
extern const Provider<SubmitFeedback> submitFeedbackUseCaseProvider;
extern const Provider<FeedbackController> feedbackControllerProvider;

}  // namespace tavrune
