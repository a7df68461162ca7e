#pragma once

#include "core/error/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The message operations the chat sources do not carry. Reads and the
// schedule, forward and purge writes throw ServerException or
// NetworkException; react, edit and delete answer the reply's status (408
// for a time-out) and let any other transport error through.
class MessageOpsRemoteDataSource final {
 public:
  explicit MessageOpsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<QJsonObject>> search(QString guildId, QString query);
  QCoro::Task<QList<QJsonObject>> searchDMs(QString query);
  QCoro::Task<Unit> schedule(QString channelId, QString text, QString sendAt);
  QCoro::Task<QList<QJsonObject>> getScheduled(QString channelId);
  QCoro::Task<Unit> cancelSchedule(qint64 scheduleId);
  QCoro::Task<Unit> forward(qint64 messageId, QString targetChannelId);
  QCoro::Task<QStringList> getReactors(qint64 messageId, QString emoji);
  QCoro::Task<Unit> purge(QString channelId, int count);
  QCoro::Task<int> react(qint64 messageId, QString emoji);
  QCoro::Task<int> edit(qint64 messageId, QString text);
  QCoro::Task<int> deleteMessage(qint64 messageId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
