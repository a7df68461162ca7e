#pragma once

#include "features/social/profile/domain/entities/profile.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Each change answers the user's whole list of links after it. Throws
// ServerException / NetworkException.
class ConnectionsRemoteDataSource final {
 public:
  explicit ConnectionsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // POST "/connections/add" {"type", "name"}.
  QCoro::Task<QList<Connection>> add(QString type, QString name);
  // POST "/connections/delete" {"type"}.
  QCoro::Task<QList<Connection>> remove(QString type);

 private:
  QCoro::Task<QList<Connection>> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
