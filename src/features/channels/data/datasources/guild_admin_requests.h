#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The two request shapes every guild-administration data source uses. Both
// hold the client in their own frame, so a data source released while a
// request is in flight leaves nothing dangling.

// POST the JSON body; 200..299 succeeds and the reply is not read. Any other
// status throws ServerException with the reply's "error" text, or
// "İşlem başarısız" when the reply holds no text there; a transport problem
// throws NetworkException. Writes answer Unit so repositories run them
// through runGuarded<Unit>: runGuardedVoid wraps its call in a temporary
// inside co_await, which GCC 12 destroys twice.
QCoro::Task<Unit> postOrThrow(std::shared_ptr<HttpClient> client, QString path, QJsonObject body);

// GET with `query` (built with chatQuery, which percent-encodes the values),
// read as dioGetList reads it under `key`; each item becomes a T through
// T::fromJson, in reply order. A reader that throws fails the whole list.
template <typename T>
QCoro::Task<QList<T>> getRecords(std::shared_ptr<HttpClient> client, QString path, QString key, QUrlQuery query) {
  const QList<QJsonObject> items = co_await dioGetList(*client, path, key, query);
  QList<T> records;
  records.reserve(items.size());
  for (const auto& item : items) records.append(T::fromJson(item));
  co_return records;
}

}  // namespace tavrune
