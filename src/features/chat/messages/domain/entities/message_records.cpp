#include "features/chat/messages/domain/entities/message_records.h"

#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/domain/markup/message_tile_rules.h"

#include <QJsonDocument>

namespace tavrune {

MessageRecords::MessageRecords(const QList<QJsonObject>& records) {
  entries_.reserve(records.size());
  for (const QJsonObject& record : records) entries_.append(entryOf(record));
}

MessageRecords::Entry MessageRecords::entryOf(const QJsonObject& record) {
  Entry entry;
  entry.id = chat::messageId(record);
  entry.flags = (chat::hasNumericId(record) ? kNumericId : 0) | (chat::isSystem(record) ? kSystem : 0) |
                (chat::isPending(record) ? kPending : 0) | (chat::startsOwnGroup(record) ? kOwnGroup : 0);
  entry.author = authorNumber(chat::textOf(record, QLatin1StringView("username")));
  entry.json = QJsonDocument(record).toJson(QJsonDocument::Compact);
  entry.json.squeeze();
  return entry;
}

quint32 MessageRecords::authorNumber(const QString& name) {
  auto known = authorNumbers_.constFind(name);
  if (known == authorNumbers_.constEnd()) {
    known = authorNumbers_.insert(name, static_cast<quint32>(authors_.size()));
    authors_.append(name);
  }
  return *known;
}

QJsonObject MessageRecords::at(qsizetype row) const { return QJsonDocument::fromJson(entries_[row].json).object(); }

QList<QJsonObject> MessageRecords::toList() const {
  QList<QJsonObject> out;
  out.reserve(size());
  for (qsizetype row = 0; row < size(); ++row) out.append(at(row));
  return out;
}

bool MessageRecords::sameRecord(qsizetype row, const MessageRecords& other, qsizetype otherRow) const {
  // Equal objects write equal texts: the writer orders the keys.
  return entries_[row].json == other.entries_[otherRow].json;
}

void MessageRecords::append(const QJsonObject& record) { entries_.append(entryOf(record)); }

void MessageRecords::appendFrom(const MessageRecords& other, qsizetype row) {
  Entry entry = other.entries_[row];
  if (&other != this) entry.author = authorNumber(other.authors_[entry.author]);
  entries_.append(std::move(entry));
}

void MessageRecords::prepend(const QList<QJsonObject>& older) {
  QList<Entry> front;
  front.reserve(older.size() + entries_.size());
  for (const QJsonObject& record : older) front.append(entryOf(record));
  front.append(entries_);
  entries_ = std::move(front);
}

void MessageRecords::replace(qsizetype row, const QJsonObject& record) { entries_[row] = entryOf(record); }

bool MessageRecords::removePending() {
  return entries_.removeIf([](const Entry& entry) { return (entry.flags & kPending) != 0; }) > 0;
}

}  // namespace tavrune
