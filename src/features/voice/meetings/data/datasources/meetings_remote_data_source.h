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
class MeetingsRemoteDataSource {
 public:
  virtual ~MeetingsRemoteDataSource() = default;
  // An instant meeting (its credentials and "code"), or with a start time a
  // scheduled one ({"code"}). Transport failures: ServerException, status 0.
  virtual QCoro::Task<QJsonObject> create(std::optional<qint64> startsAt = std::nullopt) = 0;
  // Meeting summaries; a transport failure or a reply without a list reads
  // as none.
  virtual QCoro::Task<QList<QJsonObject>> mine() = 0;
  virtual QCoro::Task<QJsonObject> join(QString code) = 0;
  // Waiting and admitted guests alike; a transport failure reads as none,
  // 410: the meeting is over.
  virtual QCoro::Task<QList<QJsonObject>> lobby(QString code) = 0;
  // The door and control operations: transport failures throw
  // NetworkException.
  virtual QCoro::Task<> admit(QString code, QString guestId) = 0;
  virtual QCoro::Task<> deny(QString code, QString guestId) = 0;
  virtual QCoro::Task<> kick(QString code, QString identity) = 0;
  virtual QCoro::Task<> lock(QString code, bool locked) = 0;
  virtual QCoro::Task<> end(QString code) = 0;
  virtual QCoro::Task<> handOverChair(QString code, QString guestId) = 0;
};

class MeetingsRemoteDataSourceImpl : public MeetingsRemoteDataSource {
 public:
  explicit MeetingsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

  QCoro::Task<QJsonObject> create(std::optional<qint64> startsAt = std::nullopt) override;
  QCoro::Task<QList<QJsonObject>> mine() override;
  QCoro::Task<QJsonObject> join(QString code) override;
  QCoro::Task<QList<QJsonObject>> lobby(QString code) override;
  QCoro::Task<> admit(QString code, QString guestId) override;
  QCoro::Task<> deny(QString code, QString guestId) override;
  QCoro::Task<> kick(QString code, QString identity) override;
  QCoro::Task<> lock(QString code, bool locked) override;
  QCoro::Task<> end(QString code) override;
  QCoro::Task<> handOverChair(QString code, QString guestId) override;

  // "/meetings/<code>" and the tail, the code as one literal segment.
  static QString pathOf(const QString& code, const QString& tail = {});

 private:
  QCoro::Task<> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
