#pragma once

#include "features/store/wrapped/domain/entities/wrapped_card.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET "/wrapped": the reply object read as the card; throws ServerException /
// NetworkException.
class WrappedRemoteDataSource {
 public:
  explicit WrappedRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<WrappedCard> getCard();

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
