#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The signed-in user's meetings at the service. Replies are plain maps;
// a status outside 200..299 throws ServerException with the reply's
// "error" text (or the operation's fallback).
class MeetingsRemoteDataSource final {
 public:
  explicit MeetingsRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  // An instant meeting (its credentials and "code"), or with a start time a
  // scheduled one ({"code"}). Transport failures: ServerException, status 0.
  QCoro::Task<QJsonObject> create(std::optional<qint64> startsAt = std::nullopt);
  // Meeting summaries; a transport failure or a reply without a list reads
  // as none.
  QCoro::Task<QList<QJsonObject>> mine();
  QCoro::Task<QJsonObject> join(QString code);
  // Waiting and admitted guests alike; a transport failure reads as none,
  // 410: the meeting is over.
  QCoro::Task<QList<QJsonObject>> lobby(QString code);
  // The door and control operations: transport failures throw
  // NetworkException.
  QCoro::Task<> admit(QString code, QString guestId);
  QCoro::Task<> deny(QString code, QString guestId);
  QCoro::Task<> kick(QString code, QString identity);
  QCoro::Task<> lock(QString code, bool locked);
  QCoro::Task<> end(QString code);
  QCoro::Task<> handOverChair(QString code, QString guestId);

  // "/meetings/<code>" and the tail, the code as one literal segment.
  static QString pathOf(const QString& code, const QString& tail = {});

 private:
  QCoro::Task<> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
