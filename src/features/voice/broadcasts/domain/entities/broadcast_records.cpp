/*
 * Turns the replies of the live and recordings lists into records, and gives the records their
 * text forms and hashes. Both readers take the list through broadcastEntries and the fields
 * through broadcastEntryText and broadcastEntryInt, so missing and wrong values are treated alike.
 * A JsonTypeError from these helpers leaves the reader, and the rows read so far are lost with it.
 */
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"

#include <QJsonArray>

namespace tavrune {

namespace {

// Record kinds in the hash, so two records of different kinds with the same
// fields hash apart.
enum class BroadcastRecordKind : int { Live = 1, Vod = 2, Chat = 3 };

// Missing and null are sorted out first, since neither is a double and both would otherwise throw.
// The string "12" does throw: no text is converted to a number here.
qint64 broadcastEntryInt(const QJsonObject& entry, const char* key) {
  const QJsonValue v = entry.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return 0;
  if (!v.isDouble()) throw JsonTypeError(std::string("not a number: ") + key);
  return json::wholeNumber(v).value_or(0);
}

QString broadcastEntryText(const QJsonObject& entry, const char* key) { return json::text(entry.value(QLatin1String(key))); }

// The entries of one list member; a member that is there but no list fails.
QList<QJsonObject> broadcastEntries(const QJsonObject& reply, const char* key) {
  // value() gives Undefined for a missing key, so the empty object of a failed request reads as an
  // empty list and not as an error.
  const QJsonValue list = reply.value(QLatin1String(key));
  if (list.isUndefined() || list.isNull()) return {};
  if (!list.isArray()) throw JsonTypeError(std::string("not a list: ") + key);
  return json::objects(list);
}

}  // namespace

QString LiveBroadcast::toString() const {
  // All texts go in through one arg() call. A title that contains "%3" therefore stays as it is,
  // while chained calls would fill it in.
  return QStringLiteral("LiveBroadcast(streamer: %1, title: %2, viewers: %3, startedAt: %4)")
      .arg(streamer, title, QString::number(viewers), QString::number(startedAt));
}

QString Vod::toString() const {
  return QStringLiteral("Vod(id: %1, title: %2, startedAt: %3, endedAt: %4, url: %5)")
      .arg(id, title, QString::number(startedAt), QString::number(endedAt), url);
}

QString StreamChatMsg::toString() const {
  return QStringLiteral("StreamChatMsg(username: %1, text: %2)").arg(username, text);
}

// Hashes the same fields that operator== compares, as equal records must have equal hashes. A
// field added to a record belongs in its hash as well, and this goes for the two overloads below
// too.
size_t qHash(const LiveBroadcast& b, size_t seed) {
  return qHashMulti(seed, static_cast<int>(BroadcastRecordKind::Live), b.streamer, b.title, b.viewers, b.startedAt);
}

size_t qHash(const Vod& v, size_t seed) {
  return qHashMulti(seed, static_cast<int>(BroadcastRecordKind::Vod), v.id, v.title, v.startedAt, v.endedAt, v.url);
}

size_t qHash(const StreamChatMsg& m, size_t seed) {
  return qHashMulti(seed, static_cast<int>(BroadcastRecordKind::Chat), m.username, m.text);
}

QList<LiveBroadcast> readLiveBroadcasts(const QJsonObject& reply) {
  QList<LiveBroadcast> out;
  for (const QJsonObject& e : broadcastEntries(reply, "broadcasts")) {
    // The values are matched to the members by position. Streamer and title are both strings, so a
    // changed member order would compile and swap them.
    out.append(LiveBroadcast{broadcastEntryText(e, "streamer"), broadcastEntryText(e, "title"),
                             broadcastEntryInt(e, "viewers"), broadcastEntryInt(e, "startedAt")});
  }
  return out;
}

QList<Vod> readVods(const QJsonObject& reply) {
  QList<Vod> out;
  for (const QJsonObject& e : broadcastEntries(reply, "vods")) {
    out.append(Vod{broadcastEntryText(e, "id"), broadcastEntryText(e, "title"), broadcastEntryInt(e, "startedAt"),
                   broadcastEntryInt(e, "endedAt"), broadcastEntryText(e, "url")});
  }
  return out;
}

}  // namespace tavrune
