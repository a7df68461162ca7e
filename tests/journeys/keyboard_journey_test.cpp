// The client with the keyboard alone: sign in, open the demo guild from the
// rail and #general from the channel list, reach a message's hover bar,
// react, and send a message; every stop reads as what it is to a screen
// reader.
#include "journey_chat_rows.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

QWidget* focused() { return QApplication::focusWidget(); }
QString focusedName() { return focused() ? focused()->objectName() : QString(); }

// Presses `key` until the focus is on the widget named `name` (at most
// `presses` times); false when it never gets there.
bool keyTo(const QString& name, Qt::Key key = Qt::Key_Tab, int presses = 80) {
  for (int i = 0; i < presses; ++i) {
    if (focusedName() == name) return true;
    // Nothing focused yet (a page just replaced): the keys go to the window.
    QWidget* at = focused() ? focused() : QApplication::activeWindow();
    if (!at) return false;
    QTest::keyClick(at, key);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return focusedName() == name;
}

// What the focused control reads as.
QAccessibleInterface* focusedReading() { return focused() ? QAccessible::queryAccessibleInterface(focused()) : nullptr; }

void typeKeys(const QString& text) {
  ASSERT_NE(focused(), nullptr);
  QTest::keyClicks(focused(), text);
}

}  // namespace

TEST_F(Journey, SignInOpenAChannelReactAndSendWithTheKeyboardAlone) {
  // The name field has the focus on arrival; Tab goes on to the password.
  ASSERT_NE(JourneyClient::waitFor<QLineEdit>(QStringLiteral("usernameField")), nullptr);
  ASSERT_TRUE(JourneyClient::settle([] { return focusedName() == "usernameField"; }));
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(focused()->window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window) << "the main window is the application's frame";
  typeKeys(client.account().username);
  ASSERT_TRUE(keyTo(QStringLiteral("passwordField")));
  typeKeys(client.account().password);
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/login"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr);
  client.settleRequests();

  // The demo guild from the rail: a button named after the guild, selected once open.
  ASSERT_TRUE(keyTo(QStringLiteral("rail_guild_g-demo"))) << "the rail's guild is not in the Tab chain";
  ASSERT_NE(focusedReading(), nullptr);
  EXPECT_EQ(focusedReading()->role(), QAccessible::Button);
  EXPECT_TRUE(focusedReading()->text(QAccessible::Name).startsWith(L10n::t("server_l") + ": "));
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr);
  client.settleRequests();

  // #general from the channel list.
  ASSERT_TRUE(keyTo(QStringLiteral("channel_tile_c-general"))) << "the channel rows are not in the Tab chain";
  EXPECT_EQ(focusedReading()->role(), QAccessible::Button);
  EXPECT_EQ(focusedReading()->text(QAccessible::Name), "general");
  QTest::keyClick(focused(), Qt::Key_Space);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr);
  client.settleRequests();
  ASSERT_TRUE(JourneyClient::settle([] { return focusedName() == "composerField"; })) << "the composer takes the focus";
  EXPECT_FALSE(focusedReading()->text(QAccessible::Name).isEmpty()) << "the composer is named by its hint";

  // Back from the composer to the list; the newest message is where the keyboard lands.
  ASSERT_TRUE(keyTo(QStringLiteral("messageList"), Qt::Key_Backtab)) << "the message list is not in the Tab chain";
  MessageListView* list = shownMessageList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->currentIndex().isValid());
  QAccessibleInterface* listReading = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(listReading->focusChild(), nullptr);
  EXPECT_EQ(listReading->focusChild()->role(), QAccessible::ListItem);
  // Up to the newest message someone wrote (not a line of the service's).
  const auto recordOf = [&](qint64 id) {
    const std::optional<ShownRow> r =
        shownRow(list, [&](const ShownRow& row) { return row.record.value(QLatin1String("id")).toInteger() == id; });
    return r ? r->record : QJsonObject();
  };
  for (int i = 0; i < 20 && recordOf(list->hoveredId()).value(QLatin1String("system")).toBool(); ++i) {
    QTest::keyClick(list, Qt::Key_Up);
  }
  const qint64 messageId = list->hoveredId();
  ASSERT_NE(messageId, 0) << "the hover bar follows the keyboard";
  ASSERT_FALSE(recordOf(messageId).value(QLatin1String("system")).toBool());
  EXPECT_EQ(listReading->focusChild()->text(QAccessible::Name).isEmpty(), false);

  // Into the bar, to the reaction button; Enter opens the emoji sheet on its first emoji.
  ASSERT_TRUE(keyTo(QStringLiteral("hover_react"))) << "the hover bar is not in the Tab chain";
  EXPECT_EQ(focusedReading()->text(QAccessible::Name), L10n::t("add_reaction"));
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("emojiSheet")), nullptr);
  ASSERT_TRUE(JourneyClient::settle([] { return focusedName() == "emojiCell"; })) << "the focus went into the sheet";
  const QString emoji = qobject_cast<QAbstractButton*>(focused())->text();
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages/react"));
  const QJsonObject react = client.service().last("POST", "/messages/react")->jsonObject();
  EXPECT_EQ(react.value("messageId").toInteger(), messageId);
  EXPECT_EQ(react.value("emoji").toString(), emoji);
  // The offscreen platform leaves no window active when a pop-up closes (a
  // desktop gives the window back): what counts is where the window keeps
  // its focus, and the window is made active again as the desktop would.
  QWidget* main = list->window();
  ASSERT_TRUE(JourneyClient::settle([&] { return main->focusWidget() && main->focusWidget()->objectName() == "hover_react"; }))
      << "the focus came back to the control that opened the sheet";
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));

  // The chip is there for the screen reader, on the message's row.
  const QString chipName = L10n::t("add_reaction") + ": " + emoji;
  const bool chipShown = JourneyClient::settle([&] {
    const std::optional<ShownRow> shown = shownRow(
        list, [&](const ShownRow& r) { return r.record.value(QLatin1String("id")).toInteger() == messageId; });
    QAccessibleInterface* rowReading = shown ? listReading->child(shown->row) : nullptr;
    if (!rowReading) return false;
    for (int i = 0; i < rowReading->childCount(); ++i) {
      if (rowReading->child(i)->text(QAccessible::Name).startsWith(chipName)) return true;
    }
    return false;
  });
  QString seen;
  if (!chipShown) {
    const std::optional<ShownRow> shown = shownRow(
        list, [&](const ShownRow& r) { return r.record.value(QLatin1String("id")).toInteger() == messageId; });
    QAccessibleInterface* rowReading = shown ? listReading->child(shown->row) : nullptr;
    for (int i = 0; rowReading && i < rowReading->childCount(); ++i) seen += rowReading->child(i)->text(QAccessible::Name) + " | ";
    seen += QJsonDocument(shown ? shown->record : QJsonObject()).toJson(QJsonDocument::Compact);
  }
  EXPECT_TRUE(chipShown) << "no reaction chip on the row: " << seen.toStdString() << " wanted " << chipName.toStdString();

  // On to the composer, and send.
  ASSERT_TRUE(keyTo(QStringLiteral("composerField")));
  const QString text = QStringLiteral("Sent without a mouse");
  typeKeys(text);
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages"));
  EXPECT_EQ(client.service().last("POST", "/messages")->jsonObject().value("text").toString(), text);
  EXPECT_TRUE(JourneyClient::settle([&] { return shownRowWithText(shownMessageList(), text).has_value(); }));
  // Tab left the composer instead of typing into it.
  EXPECT_FALSE(client.service().last("POST", "/messages")->jsonObject().value("text").toString().contains('\t'));
}

}  // namespace tavrune::journeys
