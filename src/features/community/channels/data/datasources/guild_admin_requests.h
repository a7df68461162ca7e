#pragma once

#include "core/network/read_list.h"

#include <QList>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// GET with `query` (built with encodedQuery), read as dioGetList reads it
// under `key`; each item becomes a T through T::fromJson, in reply order. A
// reader that throws fails the whole list. The client is held in the
// request's own frame, so a data source released mid-request leaves nothing
// dangling.
template <typename T>
QCoro::Task<QList<T>> getRecords(std::shared_ptr<HttpClient> client, QString path, QString key, QUrlQuery query) {
  const QList<QJsonObject> items = co_await dioGetList(*client, path, key, query);
  QList<T> records;
  records.reserve(items.size());
  for (const auto& item : items) records.append(T::fromJson(item));
  co_return records;
}

}  // namespace tavrune
