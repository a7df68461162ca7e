#pragma once

#include "core/error/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// POST "/feedback" with {"category", "message", "app_version", "platform"}.
// Throws ServerException / NetworkException.
class FeedbackRemoteDataSource final {
 public:
  explicit FeedbackRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<Unit> submitFeedback(QString category, QString message, QString appVersion,
                                   QString platform);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
