#pragma once

#include <QJsonObject>
#include <QList>

namespace tavrune {

// The loaded message list after reloading the newest page: pending and id-0
// entries go; entries older than the page stay; entries in the page's range
// become the page's version or go when the page lacks them; the page's new
// entries go in by id. Neither input changes.
QList<QJsonObject> mergePage(const QList<QJsonObject>& loaded, const QList<QJsonObject>& page);

}  // namespace tavrune
