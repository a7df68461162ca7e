#include "journey_chat_rows.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

// Signs in and opens the demo guild's "general" channel.
class MessageJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr) << "the channel page did not open";
  }

  // Points at the row showing `text` until it is the hovered row and its
  // hover bar shows. The list may still be settling at its end: as a hand
  // waits for a moving list, the pointer comes to the row only once the row
  // has held its place for a turn, and stays there once the bar shows.
  bool hover(const QString& text) {
    MessageListView* list = shownMessageList();
    std::optional<QRect> last;
    return JourneyClient::settle([&] {
      std::optional<ShownRow> row = shownRowWithText(list, text);
      if (!row) return false;
      QWidget* bar = JourneyClient::find(QStringLiteral("hoverBar"));
      if (list->hoveredId() == row->record.value(QLatin1String("id")).toInteger() && bar && bar->isVisible()) {
        return true;
      }
      const bool still = last == row->rect;
      last = row->rect;
      if (!still) return false;
      // In from outside the list, as a hand on the mouse comes back to a row.
      JourneyClient::pointAt(list->window(), QPoint(1, 1));
      JourneyClient::pointAt(list->viewport(), row->rect.center());
      return false;
    });
  }
};

bool hasReaction(const QJsonObject& record, const QString& emoji) {
  for (const QJsonValue& r : record.value(QLatin1String("reactions")).toArray()) {
    if (r.toObject().value(QLatin1String("emoji")).toString() == emoji) return true;
  }
  return false;
}

}  // namespace

TEST_F(MessageJourney, SendEditReactAndDeleteInATextChannel) {
  const QString sent = QStringLiteral("Hello from the journey");
  auto* field = JourneyClient::find(QStringLiteral("composerField"));
  JourneyClient::type(field, sent);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages"));
  const QJsonObject body = client.service().last("POST", "/messages")->jsonObject();
  EXPECT_EQ(body.value("channel").toString(), "c-general");
  EXPECT_EQ(body.value("text").toString(), sent);
  ASSERT_TRUE(JourneyClient::settle([&] { return shownRowWithText(shownMessageList(), sent).has_value(); }))
      << "the sent message is not in the list";

  // Edit from the row's hover bar.
  ASSERT_TRUE(hover(sent));
  JourneyClient::clickOn(QStringLiteral("hover_edit"));
  auto* editField = JourneyClient::waitFor<QPlainTextEdit>(QStringLiteral("editField"));
  ASSERT_NE(editField, nullptr) << "no edit dialog";
  const QString edited = QStringLiteral("Hello, edited");
  editField->selectAll();
  JourneyClient::type(editField, edited);
  auto* save = editField->window()->findChild<QPushButton*>(QStringLiteral("editSave"));
  ASSERT_NE(save, nullptr);
  JourneyClient::click(save);
  ASSERT_TRUE(client.settleReceived("POST", "/messages/edit"));
  const QJsonObject edit = client.service().last("POST", "/messages/edit")->jsonObject();
  EXPECT_EQ(edit.value("text").toString(), edited);
  ASSERT_TRUE(JourneyClient::settle([&] { return shownRowWithText(shownMessageList(), edited).has_value(); }))
      << "the edit is not shown";
  const qint64 id = shownRowWithText(shownMessageList(), edited)->record.value("id").toInteger();
  EXPECT_EQ(edit.value("messageId").toInteger(), id);

  // React from the hover bar's emoji sheet.
  ASSERT_TRUE(hover(edited));
  JourneyClient::clickOn(QStringLiteral("hover_react"));
  QWidget* sheet = JourneyClient::waitFor(QStringLiteral("emojiSheet"));
  ASSERT_NE(sheet, nullptr) << "no emoji sheet";
  auto* first = sheet->findChild<QAbstractButton*>();
  ASSERT_NE(first, nullptr);
  const QString emoji = first->text();
  JourneyClient::click(first);
  ASSERT_TRUE(client.settleReceived("POST", "/messages/react"));
  const QJsonObject react = client.service().last("POST", "/messages/react")->jsonObject();
  EXPECT_EQ(react.value("messageId").toInteger(), id);
  EXPECT_EQ(react.value("emoji").toString(), emoji);
  EXPECT_TRUE(JourneyClient::settle([&] {
    std::optional<ShownRow> row = shownRowWithText(shownMessageList(), edited);
    return row && hasReaction(row->record, emoji);
  })) << "the reaction chip is not shown";

  // Delete from the overflow menu, confirmed.
  ASSERT_TRUE(hover(edited));
  bool chosen = false;
  JourneyClient::whenShown(QStringLiteral("messageMenu"),
                           [&chosen](QWidget* menu) { chosen = JourneyClient::chooseMenuItem(menu, "delete"); });
  JourneyClient::clickOn(QStringLiteral("hover_more"));
  ASSERT_TRUE(chosen) << "no delete item in the message menu";
  JourneyClient::clickOn(QStringLiteral("confirmOk"));
  ASSERT_TRUE(client.settleReceived("POST", "/messages/delete"));
  EXPECT_EQ(client.service().last("POST", "/messages/delete")->jsonObject().value("messageId").toInteger(), id);
  EXPECT_TRUE(JourneyClient::settle([&] { return !shownRowWithText(shownMessageList(), edited).has_value(); }))
      << "the deleted message is still shown";
}

}  // namespace tavrune::journeys
