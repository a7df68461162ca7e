#pragma once

#include "core/error/result.h"
#include "features/social/notifications/data/models/notification_model.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The notification endpoints. The inbox reads throw ServerException or
// NetworkException; none of the preference calls throws: a refused or failed
// request answers an empty map or false (the status for quiet hours), which
// callers treat as "nothing changed on the service".
class NotificationsRemoteDataSource {
 public:
  explicit NotificationsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // GET "/notifications": the objects of the "notifications" list, in order.
  QCoro::Task<QList<NotificationModel>> getNotifications();
  // POST "/notifications/read" with {"id"}, or {} (all read) without an id.
  QCoro::Task<Unit> markRead(std::optional<qint64> id);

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
