#pragma once

#include "core/error/result.h"
#include <QJsonObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The notification preference endpoints. None of them throws: a refused or
// failed request answers an empty map or false, which callers treat as
// "nothing changed on the service".
class NotificationsRemoteDataSourceImpl {
 public:
  explicit NotificationsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/notifications/prefs": {"prefs": [...], "keywords": [...]} on 200, else {}.
  QCoro::Task<QJsonObject> getPrefs();
  // POST "/notifications/prefs" with one preference record; true only on 200.
  QCoro::Task<bool> savePrefs(QJsonObject record);
  // POST "/notifications/keywords" with {"keywords"}; true only on 200.
  QCoro::Task<bool> saveKeywords(QStringList keywords);
  // GET "/notifications/quiet": {"quiet", "zones", "activeNow"} on 200, else {}.
  QCoro::Task<QJsonObject> getQuietHours();
  // POST "/notifications/quiet" with {"enabled", "start", "end", "tz"}: the
  // HTTP status, 408 for a time-out and 0 when no reply arrived.
  QCoro::Task<int> saveQuietHours(bool enabled, int start, int end, QString tz);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
