#pragma once

#include "core/error/result.h"
#include "features/profile/domain/entities/profile.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

class ProfileRemoteDataSourceImpl {
 public:
  explicit ProfileRemoteDataSourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/users/profile?username=". Throws ServerException outside 200..299
  // and NetworkException for a transport error.
  QCoro::Task<Profile> getProfile(QString username);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
