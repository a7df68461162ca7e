#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/di/provider_container.h"
#include "core/error/failure.h"
#include "features/social/notifications/domain/entities/app_notification.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class NotificationsRemoteDataSource;

// The notification inbox and the account's notification preferences as the
// pages use them. The inbox state (loading, a list or an error) loads on the
// first watch(), so the callers that only save a preference never read it.
class NotificationsController : public NotifierBase {
  Q_OBJECT
 public:
  explicit NotificationsController(std::shared_ptr<NotificationsRemoteDataSource> source,
                                   ProviderContainer* container = nullptr);
  ~NotificationsController() override;

  // Starts the first load unless one ran.
  void watch();
  bool isLoading() const { return !inbox_ && !error_; }
  const std::optional<QList<AppNotification>>& inbox() const { return inbox_; }
  const std::optional<Failure>& error() const { return error_; }

  // Loads again; the old list stays until the answer replaces it.
  QCoro::Task<> refresh();
  // The list without touching the state; none on a failure.
  QCoro::Task<std::optional<QList<AppNotification>>> fetch();
  // Marks it read (the outcome is not looked at) and drops it from the list.
  QCoro::Task<> dismiss(qint64 id);
  // Marks every notification read; the shown list is left as it is.
  QCoro::Task<> markAllReadOnOpen();

  // The service's preference map, or {} when it could not be read.
  QCoro::Task<QJsonObject> getPrefs();
  // Sends one preference record; true when the service took it.
  QCoro::Task<bool> savePrefs(QJsonObject record);
  // True when the service took the list.
  QCoro::Task<bool> saveKeywords(QStringList keywords);

  // One choice of the notification menu for a scope: applied to AppSettings
  // at once so it shows, then sent. When the service refuses it (or cannot
  // be reached) the scope's previous level, mute and @everyone setting come
  // back, unless a newer choice for the same scope is still on its way.
  // Answers whether the service took it.
  QCoro::Task<bool> savePref(QString kind, QString id, QString level, NotifPrefChange change = {});

  // The record savePrefs sends for that choice.
  static QJsonObject prefRecord(const QString& kind, const QString& id, const QString& level,
                                const NotifPrefChange& change);

 private:
  QCoro::Task<> load();
  QCoro::Task<> markRead(std::optional<qint64> id);

  std::shared_ptr<NotificationsRemoteDataSource> source_;
  QPointer<ProviderContainer> container_;
  bool watched_ = false;
  std::optional<QList<AppNotification>> inbox_;
  std::optional<Failure> error_;
  quint64 loadNumber_ = 0;
};

}  // namespace tavrune
