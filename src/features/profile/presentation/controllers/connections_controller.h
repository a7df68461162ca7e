#pragma once

#include "features/profile/domain/entities/profile.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// Links and unlinks the signed-in user's external accounts. The service
// answers the whole list after each change; none means the change failed
// (refused, unreadable or no reply). Never throws.
class ConnectionsController : public QObject {
  Q_OBJECT
 public:
  explicit ConnectionsController(std::shared_ptr<HttpClient> client, QObject* parent = nullptr);

  // POST "/connections/add" with {"type", "name"}.
  QCoro::Task<std::optional<QList<Connection>>> add(QString type, QString name);
  // POST "/connections/delete" with {"type"}.
  QCoro::Task<std::optional<QList<Connection>>> remove(QString type);

 private:
  QCoro::Task<std::optional<QList<Connection>>> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
