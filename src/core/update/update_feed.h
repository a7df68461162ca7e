#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// One release of the update feed: an item's enclosure.
struct UpdateFeedItem {
  QString version;
  QString url;
  QString signature;  // base64 Ed25519 signature of the installer file
  qint64 length = 0;  // declared size in bytes, 0 when not given
};

// The enclosures of an appcast feed (RSS items). The attributes are read by
// their local names ("url", "version", "signature", "length") whatever
// namespace prefix the feed gives them. Malformed XML gives what was read
// before the fault.
QList<UpdateFeedItem> parseUpdateFeed(const QByteArray& xml);

// The newest item whose version is newer than the application's, or none.
std::optional<UpdateFeedItem> newestUpdate(const QList<UpdateFeedItem>& items);

}  // namespace tavrune
