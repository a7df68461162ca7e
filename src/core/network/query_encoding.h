#pragma once

#include <QString>
#include <QUrlQuery>

#include <initializer_list>
#include <utility>

namespace tavrune {

// Query values are plain texts and reach the service exactly as given.
// QUrlQuery::addQueryItem alone gets two things wrong: it leaves "+" bare,
// which the service decodes as a space, and it reads "%2e" in a value as an
// escape and sends ".". Every query goes through these instead.

// Appends `key`=`value`, both percent-encoded as literal text.
void addEncodedItem(QUrlQuery& query, const QString& key, const QString& value);

// A query of plain key and value texts, in the order given.
QUrlQuery encodedQuery(std::initializer_list<std::pair<QString, QString>> items);

}  // namespace tavrune
