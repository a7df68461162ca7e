/*
 * Reads the installers offered by an appcast and picks the one to install. Parsing keeps each
 * usable enclosure in document order, and the selection compares versions, so the order of the
 * feed matters only between equal versions.
 */
#include "core/update/update_feed.h"

#include "core/update/update_checker.h"

#include <QXmlStreamReader>

namespace tavrune {

namespace {

QString feedAttribute(const QXmlStreamAttributes& attributes, QLatin1String localName) {
  for (const QXmlStreamAttribute& a : attributes) {
    // Compares the local name, so an attribute with a namespace prefix matches as well as a plain
    // one; the first match wins.
    if (a.name() == localName) return a.value().toString().trimmed();
  }
  return QString();
}

}  // namespace

QList<UpdateFeedItem> parseUpdateFeed(const QByteArray& xml) {
  QList<UpdateFeedItem> items;
  QXmlStreamReader reader(xml);
  // Malformed XML ends the loop, but items read before the error are kept.
  while (!reader.atEnd() && !reader.hasError()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("enclosure")) continue;
    const QXmlStreamAttributes attributes = reader.attributes();
    UpdateFeedItem item;
    item.url = feedAttribute(attributes, QLatin1String("url"));
    item.version = feedAttribute(attributes, QLatin1String("version"));
    item.signature = feedAttribute(attributes, QLatin1String("signature"));
    item.length = feedAttribute(attributes, QLatin1String("length")).toLongLong();
    // An item without a signature still passes here; install() refuses it when the signature is
    // checked.
    if (!item.url.isEmpty() && !item.version.isEmpty()) items.append(item);
  }
  return items;
}

std::optional<UpdateFeedItem> newestUpdate(const QList<UpdateFeedItem>& items) {
  std::optional<UpdateFeedItem> best;
  for (const UpdateFeedItem& item : items) {
    // Skips versions equal to or older than the running one. For a client at 1.0.0+1 and a feed of
    // 1.0.0+1, 1.2.0 and 1.1.0, the first is skipped, 1.2.0 is taken and 1.1.0 does not replace
    // it.
    if (compareVersions(item.version) >= 0) continue;
    if (!best || compareVersions(best->version, item.version) < 0) best = item;
  }
  return best;
}

}  // namespace tavrune
