#include "core/format_helpers/merge_page.h"

#include "core/json/json_read.h"

#include <QHash>

#include <optional>

namespace tavrune {

namespace {

// The key of a message: its numeric "id" made an integer; anything else has none.
std::optional<qint64> keyOf(const QJsonObject& message) {
  // constFind skips building a QJsonValue for a missing key; this runs per message per reload.
  const auto id = message.constFind(QLatin1StringView("id"));
  if (id == message.constEnd() || !id->isDouble()) return std::nullopt;
  return json::numberInt(*id);
}

bool isPending(const QJsonObject& message) {
  const auto pending = message.constFind(QLatin1StringView("pending"));
  return pending != message.constEnd() && pending->isBool() && pending->toBool();
}

bool dropsOut(const QJsonObject& message, const std::optional<qint64>& key) {
  return isPending(message) || (key && *key == 0);
}

}  // namespace

QList<QJsonObject> mergePage(const QList<QJsonObject>& loaded, const QList<QJsonObject>& page) {
  QList<QJsonObject> merged;
  merged.reserve(loaded.size() + page.size());

  if (page.isEmpty()) {
    for (const QJsonObject& m : loaded) {
      if (!dropsOut(m, keyOf(m))) merged.append(m);
    }
    return merged;
  }

  // id -> position in the page; the last of equal ids wins. Page entries
  // without an id share one absent key, which no loaded entry can claim.
  QHash<qint64, qsizetype> byId;
  byId.reserve(page.size());
  std::optional<qsizetype> withoutId;
  QList<std::optional<qint64>> pageKeys;
  pageKeys.reserve(page.size());
  for (qsizetype i = 0; i < page.size(); ++i) {
    const std::optional<qint64> key = keyOf(page[i]);
    pageKeys.append(key);
    if (key) byId.insert(*key, i);
    else withoutId = i;
  }
  const qint64 first = pageKeys.first().value_or(0);

  for (const QJsonObject& m : loaded) {
    const std::optional<qint64> key = keyOf(m);
    if (dropsOut(m, key)) continue;
    if (!key || *key < first) {
      merged.append(m);
      continue;
    }
    const auto it = byId.find(*key);
    if (it == byId.end()) continue;  // in the page's range but gone from the server
    merged.append(page[it.value()]);
    byId.erase(it);
  }

  for (qsizetype i = 0; i < page.size(); ++i) {
    const std::optional<qint64>& key = pageKeys[i];
    if (key) {
      const auto it = byId.constFind(*key);
      if (it != byId.constEnd()) merged.append(page[i]);
    } else if (withoutId) {
      merged.append(page[i]);
    }
  }
  return merged;
}

}  // namespace tavrune
