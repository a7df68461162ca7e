#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <iterator>

namespace tavrune {

// A conversation's loaded records, oldest first, held compactly. A parsed JSON
// object costs five to ten times its text in memory, which over a history of
// thousands of messages is most of the client's heap; so each record is kept
// as its compact JSON text and read back into an object when one is asked for
// (a row laid out, an action on it). What is read of every row on each pass
// (the id, the author, the flags of grouping and counting) stays beside the
// text, and each author's name is held once, the rows naming it by number.
class MessageRecords {
 public:
  MessageRecords() = default;
  explicit MessageRecords(const QList<QJsonObject>& records);

  qsizetype size() const { return entries_.size(); }
  bool isEmpty() const { return entries_.isEmpty(); }
  // The record as it was put in.
  QJsonObject at(qsizetype row) const;
  QJsonObject operator[](qsizetype row) const { return at(row); }
  QJsonObject first() const { return at(0); }
  QJsonObject last() const { return at(size() - 1); }
  QList<QJsonObject> toList() const;

  // What chat::messageId, chat::hasNumericId, chat::isSystem and
  // chat::isPending read from the record, without reading it back.
  qint64 id(qsizetype row) const { return entries_[row].id; }
  bool hasNumericId(qsizetype row) const { return entries_[row].flags & kNumericId; }
  bool isSystem(qsizetype row) const { return entries_[row].flags & kSystem; }
  bool isPending(qsizetype row) const { return entries_[row].flags & kPending; }
  // Its "username" as text.
  const QString& author(qsizetype row) const { return authors_[entries_[row].author]; }
  // Whether the row begins a group of its own (chat::startsOwnGroup).
  bool startsOwnGroup(qsizetype row) const { return entries_[row].flags & kOwnGroup; }
  // chat::continuesGroup over these rows.
  bool continuesGroup(qsizetype row) const {
    return row > 0 && row < size() && author(row - 1) == author(row) && !startsOwnGroup(row);
  }
  // Whether this row and `otherRow` of `other` hold equal records.
  bool sameRecord(qsizetype row, const MessageRecords& other, qsizetype otherRow) const;

  void append(const QJsonObject& record);
  // Another list's row, its text shared, not written again.
  void appendFrom(const MessageRecords& other, qsizetype row);
  // Older records in front of these.
  void prepend(const QList<QJsonObject>& older);
  void replace(qsizetype row, const QJsonObject& record);
  void removeAt(qsizetype row) { entries_.removeAt(row); }
  // Drops the send path's optimistic entries; false when there were none.
  bool removePending();
  void reserve(qsizetype count) { entries_.reserve(count); }

  // Walks the records as objects, each read back in turn.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = QJsonObject;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = QJsonObject;
    const_iterator(const MessageRecords* records, qsizetype row) : records_(records), row_(row) {}
    QJsonObject operator*() const { return records_->at(row_); }
    const_iterator& operator++() {
      ++row_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return row_ == other.row_; }
    bool operator!=(const const_iterator& other) const { return row_ != other.row_; }

   private:
    const MessageRecords* records_;
    qsizetype row_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  enum Flag : quint8 { kNumericId = 1, kSystem = 2, kPending = 4, kOwnGroup = 8 };
  // 40 bytes beside the text, where a name of its own took 24 more.
  struct Entry {
    qint64 id = 0;
    QByteArray json;
    quint32 author = 0;  // in authors_
    quint8 flags = 0;
  };
  Entry entryOf(const QJsonObject& record);
  quint32 authorNumber(const QString& name);

  QList<Entry> entries_;
  // Every author name met, each once, and where it stands.
  QList<QString> authors_;
  QHash<QString, quint32> authorNumbers_;
};

}  // namespace tavrune
