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

  // The page's new entries go in by id among the kept ones, not after them:
  // a page that reaches further back than the loaded list (the newest
  // message was deleted) brings an entry older than some kept ones. Entries
  // without an id follow the page entry before them.
  QList<QJsonObject> out;
  out.reserve(merged.size() + byId.size() + (withoutId ? 1 : 0));
  qsizetype kept = 0;
  for (qsizetype i = 0; i < page.size(); ++i) {
    const std::optional<qint64>& key = pageKeys[i];
    if (key) {
      if (!byId.contains(*key)) continue;
      for (; kept < merged.size(); ++kept) {
        const std::optional<qint64> keptKey = keyOf(merged[kept]);
        if (keptKey && *keptKey > *key) break;
        out.append(merged[kept]);
      }
    }
    out.append(page[i]);
  }
  for (; kept < merged.size(); ++kept) out.append(merged[kept]);
  return out;
}

}  // namespace tavrune
