#pragma once

#include "core/app_kernel/app_settings.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class NotificationsRemoteDataSourceImpl;

// The notification preferences of the account as the pages use them.
class NotificationsController : public QObject {
  Q_OBJECT
 public:
  explicit NotificationsController(std::shared_ptr<NotificationsRemoteDataSourceImpl> source,
                                   QObject* parent = nullptr);
  ~NotificationsController() override;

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
  std::shared_ptr<NotificationsRemoteDataSourceImpl> source_;
};

}  // namespace tavrune
