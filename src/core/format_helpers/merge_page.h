#pragma once

#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

namespace tavrune {

// The loaded message list after reloading the newest page: pending and id-0
// entries go; entries older than the page stay; entries in the page's range
// become the page's version or go when the page lacks them; the page's new
// entries go in by id. Neither input changes.
QList<QJsonObject> mergePage(const QList<QJsonObject>& loaded, const QList<QJsonObject>& page);

// One entry of a merge's result: the loaded entry or the page entry at `index`.
struct MergeSource {
  bool fromPage = false;
  qsizetype index = 0;
};

// The same merge as positions, for a loaded list that keeps its entries in
// another form: it is asked for each entry's key (its numeric "id", or none)
// and whether the entry is pending.
QList<MergeSource> mergePlan(qsizetype loadedCount, const std::function<std::optional<qint64>(qsizetype)>& loadedKey,
                             const std::function<bool(qsizetype)>& loadedPending, const QList<QJsonObject>& page);

}  // namespace tavrune
