#pragma once

#include "core/error/result.h"
#include "features/chat/reminders/domain/entities/reminder.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// Throws ServerException or NetworkException.
class RemindersRemoteDataSource final {
 public:
  explicit RemindersRemoteDataSource(std::shared_ptr<HttpClient> client);
  QCoro::Task<QList<Reminder>> getReminders();
  QCoro::Task<Unit> create(QString remindAt, QString text, QString channelId, qint64 messageId);
  QCoro::Task<Unit> cancel(QString reminderId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
