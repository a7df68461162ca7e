#pragma once

#include "core/error/result.h"
#include "features/social/profile/domain/entities/profile.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ConnectionsRepository {
 public:
  virtual ~ConnectionsRepository() = default;
  virtual QCoro::Task<Result<QList<Connection>>> add(QString type, QString name) = 0;
  virtual QCoro::Task<Result<QList<Connection>>> remove(QString type) = 0;
};

}  // namespace tavrune
