#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// QJsonObject sorts its keys; a frame whose keys must go out in a set order
// is written from a list of fields instead.
namespace tavrune::json {

using Fields = QList<QPair<QString, QJsonValue>>;

// One compact JSON object with the fields in the given order.
QByteArray orderedObject(const Fields& fields);

}  // namespace tavrune::json
