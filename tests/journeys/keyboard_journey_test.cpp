// The client with the keyboard alone: sign in, open the demo guild from the
// rail (walked with the arrows) and #general from the channel list, open a
// message's menu, reach its hover bar, react, and send a message; join a
// voice room and pick a game in its picker. Every stop reads as what it is
// to a screen reader.
#include "journey_chat_rows.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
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
  // A first start on the machine asks about the latency first; the keyboard answers it.
  if (JourneyClient::find(QStringLiteral("serverPingDialog"))) {
    ASSERT_TRUE(keyTo(QStringLiteral("pingGotIt"))) << "the latency dialog's button takes no focus";
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(JourneyClient::settle([] { return !JourneyClient::find(QStringLiteral("serverPingDialog")); }));
  }

  // The demo guild from the rail: a button named after the guild, selected once open.
  ASSERT_TRUE(keyTo(QStringLiteral("rail_guild_g-demo"))) << "the rail's guild is not in the Tab chain";
  ASSERT_NE(focusedReading(), nullptr);
  EXPECT_EQ(focusedReading()->role(), QAccessible::Button);
  EXPECT_TRUE(focusedReading()->text(QAccessible::Name).startsWith(L10n::t("server_l") + ": "));
  client.shot(QStringLiteral("keyboard_rail_guild"));
  // Up and Down walk the rail's column: up to the stop above, and back.
  QTest::keyClick(focused(), Qt::Key_Up);
  const QString above = focusedName();
  EXPECT_TRUE(above.startsWith(QLatin1String("rail_")) && above != "rail_guild_g-demo")
      << "Up left the focus on " << above.toStdString();
  QTest::keyClick(focused(), Qt::Key_Down);
  EXPECT_EQ(focusedName(), "rail_guild_g-demo") << "Down did not come back to the guild";
  QTest::keyClick(focused(), Qt::Key_Down);
  EXPECT_EQ(focusedName(), "rail_add_server") << "Down from the last guild goes on to add server";
  QTest::keyClick(focused(), Qt::Key_Up);
  ASSERT_EQ(focusedName(), "rail_guild_g-demo");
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
      << "the focus came back to the control that opened the sheet, not to "
      << (main->focusWidget() ? main->focusWidget()->objectName().toStdString() : std::string("nothing"));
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

  // Back on the row, the menu key and Shift+F10 open the message's menu;
  // Escape closes it and the list keeps the focus.
  ASSERT_TRUE(keyTo(QStringLiteral("messageList"), Qt::Key_Backtab));
  // The keyboard lands on the newest row again: up to a message someone wrote.
  for (int i = 0; i < 20 && recordOf(list->hoveredId()).value(QLatin1String("system")).toBool(); ++i) {
    QTest::keyClick(list, Qt::Key_Up);
  }
  const qint64 rowId = list->hoveredId();
  ASSERT_NE(rowId, 0);
  client.shot(QStringLiteral("keyboard_message_row"));
  for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    SCOPED_TRACE(key);
    QStringList items;
    JourneyClient::whenShown(QStringLiteral("messageSheet"), [&items](QWidget* menu) {
      for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) items << a->data().toString();
      }
      QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::keyClick(list, key, mods);
    EXPECT_TRUE(items.contains(QStringLiteral("reply"))) << "no message menu opened: " << items.join(',').toStdString();
    // As after the emoji sheet below: the window keeps its focus, and is made
    // active again as a desktop would.
    ASSERT_TRUE(JourneyClient::settle([&] { return list->window()->focusWidget() == list; }))
        << "the focus did not come back to the list";
    list->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    EXPECT_EQ(focusedName(), "messageList");
    EXPECT_EQ(list->hoveredId(), rowId) << "the keyboard left its message";
  }

  // Reply, chosen in the row's menu with the arrows and Enter: the keys go
  // to the composer, the words typed there answer the row, and after the
  // send the composer keeps the keys for the next line.
  bool replyChosen = false;
  JourneyClient::whenShown(QStringLiteral("messageSheet"), [&replyChosen](QWidget* sheet) {
    auto* menu = qobject_cast<QMenu*>(sheet);
    if (!menu) return;
    for (int i = 0; i < 24; ++i) {
      if (menu->activeAction() && menu->activeAction()->data().toString() == QLatin1String("reply")) break;
      QTest::keyClick(menu, Qt::Key_Down);
    }
    replyChosen = menu->activeAction() && menu->activeAction()->data().toString() == QLatin1String("reply");
    QTest::keyClick(menu, replyChosen ? Qt::Key_Return : Qt::Key_Escape);
  });
  QTest::keyClick(list, Qt::Key_Menu);
  ASSERT_TRUE(replyChosen) << "the arrows never reached Reply in the message's menu";
  main = list->window();
  ASSERT_TRUE(JourneyClient::settle([&] { return main->focusWidget() && main->focusWidget()->objectName() == "composerField"; }))
      << "Reply left the keys on "
      << (main->focusWidget() ? main->focusWidget()->objectName().toStdString() : std::string("nothing"));
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  const int sentBefore = client.received("POST", "/messages");
  const QString answer = QStringLiteral("An answer typed after Reply");
  typeKeys(answer);
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages", sentBefore + 1)) << "Enter after Reply sent nothing";
  const QJsonObject replied = client.service().last("POST", "/messages")->jsonObject();
  EXPECT_EQ(replied.value("text").toString(), answer);
  EXPECT_EQ(replied.value("replyTo").toInteger(), rowId) << "the line did not answer the row Reply was chosen on";
  EXPECT_TRUE(JourneyClient::settle([] { return focusedName() == "composerField"; })) << "the send took the keys away";

  // On to the composer, and send.
  ASSERT_TRUE(keyTo(QStringLiteral("composerField")));
  const QString text = QStringLiteral("Sent without a mouse");
  typeKeys(text);
  client.shot(QStringLiteral("keyboard_composer"));
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages"));
  EXPECT_EQ(client.service().last("POST", "/messages")->jsonObject().value("text").toString(), text);
  EXPECT_TRUE(JourneyClient::settle([&] { return shownRowWithText(shownMessageList(), text).has_value(); }));
  // Tab left the composer instead of typing into it.
  EXPECT_FALSE(client.service().last("POST", "/messages")->jsonObject().value("text").toString().contains('\t'));
}

// A voice room joined from the channel list, its activities opened and a
// game picked from the picker's tiles, each step by key.
TEST_F(Journey, AGameIsPickedInAVoiceRoomWithTheKeyboardAlone) {
  client.signIn(client.account());
  if (JourneyClient::find(QStringLiteral("serverPingDialog"))) {
    ASSERT_TRUE(keyTo(QStringLiteral("pingGotIt")));
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(JourneyClient::settle([] { return !JourneyClient::find(QStringLiteral("serverPingDialog")); }));
  }
  ASSERT_TRUE(keyTo(QStringLiteral("rail_guild_g-demo")));
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-lounge")), nullptr);
  client.settleRequests();
  ASSERT_TRUE(keyTo(QStringLiteral("channel_tile_c-lounge"))) << "the voice channel is not in the Tab chain";
  EXPECT_EQ(focusedReading()->role(), QAccessible::Button);
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }))
      << "Enter on the voice channel joined no room";
  client.settleRequests();

  ASSERT_TRUE(keyTo(QStringLiteral("voiceActivities"))) << "the activities control is not in the Tab chain";
  EXPECT_EQ(focusedReading()->role(), QAccessible::Button);
  QTest::keyClick(focused(), Qt::Key_Return);
  // The first game on the machine brings the latency note first.
  QWidget* picker = nullptr;
  ASSERT_TRUE(JourneyClient::settle([&picker] {
    if (QWidget* got = JourneyClient::find(QStringLiteral("pingGotIt")); got && got->isVisible() && focused() == got) {
      QTest::keyClick(got, Qt::Key_Return);
    }
    picker = JourneyClient::find(QStringLiteral("gamePicker"));
    return picker && picker->isVisible();
  })) << "no game picker";
  ASSERT_TRUE(JourneyClient::settle([picker] { return focused() && picker->isAncestorOf(focused()); }))
      << "the focus did not go into the picker";
  ASSERT_TRUE(keyTo(QStringLiteral("gameTile_chess"))) << "the chess tile is not in the Tab chain";
  EXPECT_EQ(focusedReading()->role(), QAccessible::Button);
  EXPECT_EQ(focusedReading()->text(QAccessible::Description), L10n::t("game_chess"));
  client.shot(QStringLiteral("keyboard_game_picker"));
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/voice/activity/start")) << "picking the tile started no game";
  EXPECT_TRUE(client.service().last("POST", "/voice/activity/start")->jsonObject().value("gameKey").toString().startsWith("chess"));
  // The room's card offers the game; Join opens its page.
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("gameEntryJoin")), nullptr) << "no card for the picked game";
  ASSERT_TRUE(keyTo(QStringLiteral("gameEntryJoin"))) << "the card's Join is not in the Tab chain";
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("boardGamePage")), nullptr) << "the game page did not open";

  // The game's close, by key, gives the room back with the keys on the
  // card's Join that opened it.
  ASSERT_TRUE(keyTo(QStringLiteral("boardGameClose"))) << "the game's close is not in the Tab chain";
  QTest::keyClick(focused(), Qt::Key_Space);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("boardGamePage")) == nullptr; }))
      << "Space on close did not leave the game page";
  ASSERT_TRUE(JourneyClient::settle([] { return focusedName() == QLatin1String("gameEntryJoin"); }))
      << "after the close the keys go to " << focusedName().toStdString();
  // The host stops the game from the card by key: the card goes, and the
  // keys go on to the activities button it gives back, for the next game.
  ASSERT_TRUE(keyTo(QStringLiteral("gameStopButton"))) << "the card's stop is not in the Tab chain";
  QTest::keyClick(focused(), Qt::Key_Space);
  ASSERT_TRUE(client.settleReceived("POST", "/voice/activity/stop")) << "Space on stop stopped nothing";
  ASSERT_TRUE(JourneyClient::settle([] { return focusedName() == QLatin1String("voiceActivities"); }))
      << "after the stop the keys go to " << focusedName().toStdString();
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("gamePicker")), nullptr) << "Enter where the keys went opened no picker";
}

// Inside a message with the keyboard alone: the arrows along a row walk its
// pieces, Enter presses the one the keyboard is on. A vote in the poll, the
// voice note's Play and an existing reaction chip, each reached from its row.
TEST_F(Journey, AVoteAVoiceNoteAndAReactionWithTheKeyboardAlone) {
  client.signIn(client.account());
  if (JourneyClient::find(QStringLiteral("serverPingDialog"))) {
    ASSERT_TRUE(keyTo(QStringLiteral("pingGotIt")));
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(JourneyClient::settle([] { return !JourneyClient::find(QStringLiteral("serverPingDialog")); }));
  }
  ASSERT_TRUE(keyTo(QStringLiteral("rail_guild_g-demo")));
  QTest::keyClick(focused(), Qt::Key_Return);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr);
  client.settleRequests();
  ASSERT_TRUE(keyTo(QStringLiteral("channel_tile_c-general")));
  QTest::keyClick(focused(), Qt::Key_Space);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr);
  client.settleRequests();
  ASSERT_TRUE(keyTo(QStringLiteral("messageList"), Qt::Key_Backtab));
  MessageListView* list = shownMessageList();
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* listReading = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(listReading, nullptr);

  const auto recordOf = [&](qint64 id) {
    const std::optional<ShownRow> r =
        shownRow(list, [&](const ShownRow& row) { return row.record.value(QLatin1String("id")).toInteger() == id; });
    return r ? r->record : QJsonObject();
  };
  // Up from where the keyboard is to the newest row `match` accepts.
  const auto upTo = [&](const std::function<bool(const QJsonObject&)>& match) {
    for (int i = 0; i < 40; ++i) {
      if (match(recordOf(list->hoveredId()))) return true;
      QTest::keyClick(list, Qt::Key_Up);
    }
    return match(recordOf(list->hoveredId()));
  };
  const auto onPiece = [&] {
    QAccessibleInterface* at = listReading->focusChild();
    return at && at->role() != QAccessible::ListItem ? at : nullptr;
  };
  // Right along the row to the first piece whose name `match` accepts.
  const auto rightTo = [&](const std::function<bool(const QString&)>& match) {
    for (int i = 0; i < 16; ++i) {
      QTest::keyClick(list, Qt::Key_Right);
      QAccessibleInterface* at = onPiece();
      if (at && match(at->text(QAccessible::Name))) {
        EXPECT_TRUE(at->state().focused) << "the reader is not told where the keyboard is";
        return true;
      }
    }
    return false;
  };

  // The poll: the first option not yet chosen, voted with Enter.
  ASSERT_TRUE(upTo([](const QJsonObject& r) { return r.value(QLatin1String("text")).toString().contains(QLatin1String("[poll:")); }))
      << "no poll row reached";
  const qint64 pollRow = list->hoveredId();
  ASSERT_TRUE(rightTo([](const QString& name) { return name.startsWith(QStringLiteral("Okey")); }))
      << "the poll's options are not reached from the row";
  client.shot(QStringLiteral("keyboard_poll_option"));
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/polls/vote")) << "Enter on the option voted nothing";
  EXPECT_EQ(client.service().last("POST", "/polls/vote")->jsonObject().value("option").toInteger(), 2);
  EXPECT_EQ(list->hoveredId(), pollRow) << "the vote took the keyboard off its message";
  EXPECT_TRUE(list->hasFocus());
  // Escape goes back to the row itself.
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_NE(listReading->focusChild(), nullptr);
  EXPECT_EQ(listReading->focusChild()->role(), QAccessible::ListItem);
  EXPECT_TRUE(list->hasFocus()) << "Escape on a piece left the list";

  // The voice note just below: Play asks for the recording.
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_TRUE(recordOf(list->hoveredId()).value(QLatin1String("attachment")).toString().endsWith(QLatin1String("demo-voice.wav")))
      << "the row below the poll is not the voice note";
  ASSERT_TRUE(rightTo([](const QString& name) { return name == L10n::t(QStringLiteral("play")); }))
      << "the voice note's Play is not reached from the row";
  const int fetched = client.received("GET", "/files/uploads/demo-voice.wav");
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_TRUE(client.settleReceived("GET", "/files/uploads/demo-voice.wav", fetched + 1))
      << "Space on Play did not start the recording";

  // An existing reaction chip, toggled with Enter.
  ASSERT_TRUE(upTo([](const QJsonObject& r) { return !r.value(QLatin1String("reactions")).toArray().isEmpty(); }))
      << "no row with reactions reached";
  const qint64 reacted = list->hoveredId();
  const QString chip = L10n::t(QStringLiteral("add_reaction")) + QStringLiteral(": ");
  ASSERT_TRUE(rightTo([&](const QString& name) { return name.startsWith(chip + QString::fromUtf8("🎉")); }))
      << "the reaction chips are not reached from the row";
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages/react")) << "Enter on the chip toggled nothing";
  const QJsonObject react = client.service().last("POST", "/messages/react")->jsonObject();
  EXPECT_EQ(react.value("messageId").toInteger(), reacted);
  EXPECT_EQ(react.value("emoji").toString(), QString::fromUtf8("🎉"));
  EXPECT_TRUE(list->hasFocus());
}

}  // namespace tavrune::journeys
