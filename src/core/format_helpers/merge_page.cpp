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

}  // namespace

QList<MergeSource> mergePlan(qsizetype loadedCount, const std::function<std::optional<qint64>(qsizetype)>& loadedKey,
                             const std::function<bool(qsizetype)>& loadedPending, const QList<QJsonObject>& page) {
  const auto dropsOut = [&](qsizetype i, const std::optional<qint64>& key) {
    return loadedPending(i) || (key && *key == 0);
  };
  QList<MergeSource> merged;
  merged.reserve(loadedCount + page.size());

  if (page.isEmpty()) {
    for (qsizetype i = 0; i < loadedCount; ++i) {
      if (!dropsOut(i, loadedKey(i))) merged.append({false, i});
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

  // Each kept entry with its key, so the second pass reads no entry again.
  QList<std::optional<qint64>> mergedKeys;
  mergedKeys.reserve(loadedCount + page.size());
  for (qsizetype i = 0; i < loadedCount; ++i) {
    const std::optional<qint64> key = loadedKey(i);
    if (dropsOut(i, key)) continue;
    if (!key || *key < first) {
      merged.append({false, i});
      mergedKeys.append(key);
      continue;
    }
    const auto it = byId.find(*key);
    if (it == byId.end()) continue;  // in the page's range but gone from the server
    merged.append({true, it.value()});
    mergedKeys.append(key);
    byId.erase(it);
  }

  // The page's new entries go in by id among the kept ones, not after them:
  // a page that reaches further back than the loaded list (the newest
  // message was deleted) brings an entry older than some kept ones. Entries
  // without an id follow the page entry before them.
  QList<MergeSource> out;
  out.reserve(merged.size() + byId.size() + (withoutId ? 1 : 0));
  qsizetype kept = 0;
  for (qsizetype i = 0; i < page.size(); ++i) {
    const std::optional<qint64>& key = pageKeys[i];
    if (key) {
      if (!byId.contains(*key)) continue;
      for (; kept < merged.size(); ++kept) {
        const std::optional<qint64>& keptKey = mergedKeys[kept];
        if (keptKey && *keptKey > *key) break;
        out.append(merged[kept]);
      }
    }
    out.append({true, i});
  }
  for (; kept < merged.size(); ++kept) out.append(merged[kept]);
  return out;
}

QList<QJsonObject> mergePage(const QList<QJsonObject>& loaded, const QList<QJsonObject>& page) {
  const QList<MergeSource> plan = mergePlan(
      loaded.size(), [&loaded](qsizetype i) { return keyOf(loaded[i]); },
      [&loaded](qsizetype i) { return isPending(loaded[i]); }, page);
  QList<QJsonObject> out;
  out.reserve(plan.size());
  for (const MergeSource& source : plan) out.append(source.fromPage ? page[source.index] : loaded[source.index]);
  return out;
}

}  // namespace tavrune
