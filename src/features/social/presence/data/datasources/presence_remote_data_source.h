#pragma once

#include "core/error/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// POST "/presence/ping" with {"status"} and, only when given (even empty),
// "activity". Throws ServerException / NetworkException.
class PresenceRemoteDataSource final {
 public:
  explicit PresenceRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<Unit> ping(QString status, std::optional<QString> activity);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
