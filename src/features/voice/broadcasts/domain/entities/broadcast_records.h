#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// One broadcast live in a guild, as the live list shows it.
struct LiveBroadcast {
  QString streamer;
  QString title;
  qint64 viewers = 0;
  qint64 startedAt = 0;  // epoch ms, 0 when the service sent none

  bool operator==(const LiveBroadcast&) const = default;
  LiveBroadcast withViewers(qint64 count) const {
    LiveBroadcast copy = *this;
    copy.viewers = count;
    return copy;
  }
  QString toString() const;
};

// One saved recording of a streamer.
struct Vod {
  QString id;
  QString title;
  qint64 startedAt = 0;
  qint64 endedAt = 0;
  QString url;  // the recording's HLS playlist

  bool operator==(const Vod&) const = default;
  QString toString() const;
};

// One line of a broadcast's chat.
struct StreamChatMsg {
  QString username;
  QString text;

  bool operator==(const StreamChatMsg&) const = default;
  QString toString() const;
};

size_t qHash(const LiveBroadcast& b, size_t seed = 0);
size_t qHash(const Vod& v, size_t seed = 0);
size_t qHash(const StreamChatMsg& m, size_t seed = 0);

// The list entries of a reply. Only objects are read; a text field that is
// missing or null reads as "", another kind as its text form; an integer
// field that is missing or null reads as 0, a number is truncated, and any
// other value fails the whole list (JsonTypeError).
QList<LiveBroadcast> readLiveBroadcasts(const QJsonObject& reply);
QList<Vod> readVods(const QJsonObject& reply);

}  // namespace tavrune
