#pragma once

#include "core/error/result.h"
#include "features/chat/saved/domain/entities/saved_message.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Throws ServerException or NetworkException.
class SavedRemoteDataSource final {
 public:
  explicit SavedRemoteDataSource(std::shared_ptr<HttpClient> client);
  QCoro::Task<QList<SavedMessage>> getSaved();
  QCoro::Task<Unit> save(qint64 messageId);
  QCoro::Task<Unit> remove(qint64 messageId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
