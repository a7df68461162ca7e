#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tavrune::json {

// The keys of the object under `key` of a JSON object's text, in the order
// the text writes them (QJsonObject sorts them). Empty when the text is not
// an object or the member is not an object. One pass, no tree is built.
QStringList keyOrderOf(const QString& objectText, QLatin1String key);

// The keys of `object`: those of `order` it holds first, each once, then
// the rest in the object's own order. Linear in the keys.
QStringList keysInOrder(const QJsonObject& object, const QStringList& order);

}  // namespace tavrune::json
