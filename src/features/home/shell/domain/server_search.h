#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// The header line of the search results: the magnifier, the query in
// quotes, the number of hits and the translated word for results.
QString searchResultsHeader(const QString& query, int count);

// A hit's title line: the author, then " • #" and the channel's name.
QString searchHitTitle(const QJsonObject& hit);

}  // namespace tavrune
