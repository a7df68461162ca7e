#include "features/chat/messages/domain/entities/message_records.h"

#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/domain/markup/message_tile_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Records of every shape the service and the send path make, as parsed from
// the wire and as built in the client.
QList<QJsonObject> shapes() {
  return {
      parsed(R"({"id": 4950, "username": "demo", "text": "selam herkese!", "at": "2026-12-11T16:11:14.122Z",
                 "reactions": [{"count": 9, "emoji": "👍", "mine": true}, {"count": 1, "emoji": "🎉", "mine": false}]})"),
      parsed(R"({"id": 9007199254740993, "username": "zeynep", "text": "wide id"})"),
      parsed(R"({"id": 12.75, "username": "can", "text": "a fraction"})"),
      parsed(R"({"id": "77", "username": "can", "text": "an id as text"})"),
      parsed(R"({"username": "system", "system": true, "text": "yeni bir üye katıldı", "at": "x"})"),
      parsed(R"({"id": 5, "username": "elif", "text": "", "replyUser": "can", "replyText": "> alıntı\ncevap",
                 "pinned": true, "edited": true, "attachment": "/files/uploads/demo-5.txt"})"),
      parsed(R"({"id": 6, "username": null, "text": "مرحبا 😄 \u0000 \"quoted\" \\ tab\t a lone \ud83d half", "embeds": [],
                 "components": [{"components": [{"type": "button", "label": "Katıl", "disabled": true}]}],
                 "score": -0.5, "big": 1e300, "none": null})"),
      parsed(R"({"id": 7, "username": 42, "text": "a number as author"})"),
      chat::pendingEntry("demo", "on its way", std::nullopt),
      QJsonObject{{"id", qint64(8)}, {"username", "Demo"}, {"text", "built here"}, {"pinned", false}, {"at", 1.0}},
  };
}

}  // namespace

TEST(MessageRecords, EachRecordReadsBackEqualToWhatWentInWithItsRowFacts) {
  const QList<QJsonObject> records = shapes();
  const MessageRecords held(records);
  ASSERT_EQ(held.size(), records.size());
  for (qsizetype row = 0; row < records.size(); ++row) {
    const QJsonObject& record = records[row];
    const QString name = chat::textOf(record, QLatin1StringView("text"));
    EXPECT_EQ(held.at(row), record) << name.toStdString();
    EXPECT_EQ(held.id(row), chat::messageId(record)) << name.toStdString();
    EXPECT_EQ(held.hasNumericId(row), chat::hasNumericId(record)) << name.toStdString();
    EXPECT_EQ(held.isSystem(row), chat::isSystem(record)) << name.toStdString();
    EXPECT_EQ(held.isPending(row), chat::isPending(record)) << name.toStdString();
    EXPECT_EQ(held.startsOwnGroup(row), chat::startsOwnGroup(record)) << name.toStdString();
    EXPECT_EQ(held.author(row), chat::textOf(record, QLatin1StringView("username"))) << name.toStdString();
    EXPECT_EQ(held.continuesGroup(row), chat::continuesGroup(records, static_cast<int>(row)))
        << name.toStdString();
  }
  EXPECT_EQ(held.toList(), records);
  EXPECT_EQ(held.id(1), 9007199254740993LL) << "an id above 2^53 stays exact";
  QList<QJsonObject> walked;
  for (const QJsonObject& record : held) walked.append(record);
  EXPECT_EQ(walked, records);
}

TEST(MessageRecords, ChangesKeepTheOrderAndARecordComparesByItsContent) {
  const QList<QJsonObject> records = shapes();
  MessageRecords held(records.mid(4));
  held.prepend(records.mid(0, 4));
  EXPECT_EQ(held.toList(), records);

  const MessageRecords before = held;
  QJsonObject edited = held.at(0);
  edited.insert("text", "edited");
  held.replace(0, edited);
  EXPECT_EQ(held.at(0), edited);
  EXPECT_EQ(before.at(0), records[0]) << "a copy keeps its own records";
  EXPECT_FALSE(held.sameRecord(0, before, 0));
  EXPECT_TRUE(held.sameRecord(1, before, 1));
  EXPECT_TRUE(MessageRecords(records).sameRecord(0, before, 0)) << "equal records written apart";

  MessageRecords copied;
  for (qsizetype row = 0; row < before.size(); ++row) copied.appendFrom(before, row);
  EXPECT_EQ(copied.toList(), records);

  const qsizetype pendingRow = records.size() - 2;
  ASSERT_TRUE(held.isPending(pendingRow));
  EXPECT_TRUE(held.removePending());
  EXPECT_FALSE(held.removePending());
  EXPECT_EQ(held.size(), records.size() - 1);
  EXPECT_EQ(held.at(pendingRow), records.last());
  held.removeAt(0);
  EXPECT_EQ(held.first(), records[1]);
  held.append(edited);
  EXPECT_EQ(held.last(), edited);
}
