#pragma once

#include "core/di/provider_container.h"
#include "features/social/profile/domain/entities/profile.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// Adds and removes the user's linked accounts. Each answers the whole new
// list, or none when the change did not happen (the caller keeps its list).
class ConnectionsController : public QObject {
  Q_OBJECT
 public:
  explicit ConnectionsController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<std::optional<QList<Connection>>> add(QString type, QString name);
  QCoro::Task<std::optional<QList<Connection>>> remove(QString type);

 private:
  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
