/*
 * Builds URL queries from texts that are percent-encoded before QUrlQuery sees them.
 */
#include "core/network/query_encoding.h"

#include <QUrl>

namespace tavrune {

namespace {

// The encoded form is pure ASCII, so fromLatin1 loses nothing: "a+b" gives "a%2Bb", "%2e" gives
// "%252e".
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

void addEncodedItem(QUrlQuery& query, const QString& key, const QString& value) {
  query.addQueryItem(encoded(key), encoded(value));
}

QUrlQuery encodedQuery(std::initializer_list<std::pair<QString, QString>> items) {
  QUrlQuery query;
  for (const auto& [key, value] : items) addEncodedItem(query, key, value);
  return query;
}

}  // namespace tavrune
