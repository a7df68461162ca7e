#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// A pack call that did not do what it asked: no reply at all (transport), a
// refusal (a status outside 200..299), or a reply without what the call
// reads. The reply's object comes along when there was one, so its "error"
// can be shown.
class ContentPackFailure : public std::exception {
 public:
  ContentPackFailure(int status, std::optional<QJsonObject> reply) : status_(status), reply_(std::move(reply)) {}
  // 0 for a transport failure.
  int status() const { return status_; }
  const std::optional<QJsonObject>& reply() const { return reply_; }
  // The reply's "error" text, "" when there is none.
  QString errorText() const;
  const char* what() const noexcept override { return "content pack call failed"; }

 private:
  int status_;
  std::optional<QJsonObject> reply_;
};

// The "/contentpacks" calls. Keeps no state between calls; every failure,
// refusals included, throws ContentPackFailure.
class ContentPacksRepository {
 public:
  explicit ContentPacksRepository(std::shared_ptr<HttpClient> client);

  // Empty when the reply holds no "packs".
  QCoro::Task<QList<PackMeta>> list();
  // Fails when the reply holds no "pack" object.
  QCoro::Task<Pack> get(qint64 id);
  // The new pack's id; fails when the reply holds no numeric "id". Only the
  // list matching the kind is sent.
  QCoro::Task<qint64> create(QString kind, QString title, QList<TriviaItem> trivia, QStringList words);
  // Sends no "kind".
  QCoro::Task<> update(qint64 id, QString kind, QString title, QList<TriviaItem> trivia, QStringList words);
  QCoro::Task<> remove(qint64 id);
  QCoro::Task<> activate(QString channel, qint64 id);
  QCoro::Task<> deactivate(QString channel);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
