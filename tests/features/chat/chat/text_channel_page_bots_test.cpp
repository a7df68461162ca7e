#include "chat_page_test_env.h"
#include "support/user_click.h"
#include "support/client_replies.h"
#include "shared/views/outside_link_probe.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/chat/presentation/views/slash_sheet.h"
#include "features/chat/messages/presentation/views/bot_interaction_dialogs.h"
#include "features/chat/messages/presentation/views/poll_voters_dialog.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QJsonArray kBotRows{
    QJsonObject{{"components", QJsonArray{QJsonObject{{"type", "button"}, {"style", "primary"}, {"label", "Join"},
                                                      {"emoji", "✅"}, {"custom_id", "join"}},
                                          QJsonObject{{"type", "button"}, {"style", "danger"}, {"label", "Leave"},
                                                      {"custom_id", "leave"}},
                                          QJsonObject{{"type", "button"}, {"style", "link"}, {"label", "Rules"},
                                                      {"url", "https://example.org/rules"}},
                                          QJsonObject{{"type", "button"}, {"style", "success"}, {"label", "Full"}}}}},
    QJsonObject{{"components", QJsonArray{QJsonObject{
                                   {"type", "select"}, {"custom_id", "team"}, {"placeholder", "Pick a team"},
                                   {"options", QJsonArray{QJsonObject{{"value", "red"}, {"label", "Red"}, {"emoji", "🔴"}},
                                                          QJsonObject{{"value", "blue"}, {"label", "Blue"}}}}}}}}};

QJsonArray botConversation() {
  QJsonArray items;
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  QJsonObject m = chatMsg(1, "bob", "Who is in for tonight's tournament?");
  m.insert("at", now);
  items.append(m);
  m = chatMsg(2, "amy", QString::fromUtf8("📊 What do we play? [poll:42]"));
  m.insert("at", now);
  items.append(m);
  m = chatMsg(3, "dicebot", "Sign up below, or read the rules first.");
  m.insert("at", now);
  m.insert("components", kBotRows);
  m.insert("richEmbeds", QJsonArray{QJsonObject{{"title", "Tournament"}, {"description", "Starts at **21:00**"}, {"color", 5793266}}});
  items.append(m);
  m = chatMsg(4, "cem", "count me in");
  m.insert("at", now);
  items.append(m);
  return items;
}

const QJsonObject kPoll{{"by", "amy"},
                        {"options", QJsonArray{QJsonObject{{"id", 1}, {"text", "Chess"}, {"votes", 2}, {"mine", true}},
                                               QJsonObject{{"id", 2}, {"text", "Poker"}, {"votes", 1}},
                                               QJsonObject{{"id", 3}, {"text", "Caravan"}, {"votes", 0}}}}};

const QJsonArray kCommands{
    QJsonObject{{"name", "roll"}, {"description", "Roll a die"}, {"bot", "dicebot"},
                {"options", QJsonArray{QJsonObject{{"name", "sides"}, {"type", 4}, {"required", true},
                                                   {"choices", QJsonArray{QJsonObject{{"name", "d6"}, {"value", 6}},
                                                                          QJsonObject{{"name", "d20"}, {"value", 20}}}}},
                                       QJsonObject{{"name", "note"}, {"type", "string"}, {"description", "Shown with it"}}}}},
    QJsonObject{{"name", "ping"}, {"description", "Is the bot there?"}, {"bot", "helper"}},
    QJsonObject{{"name", "Translate"}, {"bot", "helper"}, {"type", 3}},
};

class TextChannelPageBotsTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    service.on("GET", "/polls/get", FakeReply::json(kPoll));
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", kCommands}}));
    serveNewest(botConversation());
  }

  static TextChannelPage::Params params() {
    TextChannelPage::Params p;
    p.channelId = "c1";
    p.name = "general";
    p.topic = "Game night";
    p.username = "amy";
    return p;
  }

  std::unique_ptr<TextChannelPage> makePage() {
    auto page = std::make_unique<TextChannelPage>(params());
    page->resize(820, 560);
    page->show();
    spinUntil([&] { return page->model().loaded() && !page->slash().slashCommands().isEmpty(); });
    return page;
  }

  // Where a row's part, or a poll bar, is drawn, in viewport coordinates.
  static std::pair<QRect, std::shared_ptr<const RowLayout>> rowOf(TextChannelPage& page, int row) {
    MessageListView* list = page.list();
    const QModelIndex index = list->listModel()->index(row);
    list->scrollTo(index);
    QCoreApplication::processEvents();
    const QRect rect = list->visualRect(index);
    return {rect, list->messageDelegate()->layoutFor(index, rect.width())};
  }
  static void clickAt(TextChannelPage& page, const QPointF& at) {
    QTest::mouseClick(page.list()->viewport(), Qt::LeftButton, {}, at.toPoint());
  }
  static QJsonObject record(TextChannelPage& page, int row) { return page.model().messages()[row]; }
  // The visible dialog with that object name, waiting up to `waitMs` for it.
  static QDialog* shownDialog(const QString& name, int waitMs = 2000) {
    QDialog* found = nullptr;
    spinUntil(
        [&] {
          for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) found = qobject_cast<QDialog*>(w);
          }
          return found != nullptr;
        },
        waitMs);
    return found;
  }
  // The text of the snack bar shown now, empty when none (a replaced one
  // lingers hidden until its deferred delete).
  static QString visibleSnack(TextChannelPage& page) {
    for (auto* label : page.window()->findChildren<QLabel*>(QStringLiteral("snackText"))) {
      if (label->isVisible()) return label->text();
    }
    return QString();
  }
};

}  // namespace

TEST_F(TextChannelPageBotsTest, ButtonAndSelectPressesReachTheServiceWithTheirPendingState) {
  service.on("POST", "/interactions/component", FakeReply::held());
  auto page = makePage();
  auto [rect, layout] = rowOf(*page, 2);
  ASSERT_GE(layout->parts.size(), 5u);
  // The parts after the rich card: join, leave, rules, full, then the select.
  const RowPart* join = nullptr;
  const RowPart* full = nullptr;
  for (const RowPart& p : layout->parts) {
    if (p.customId == "join") join = &p;
    if (p.kind == RowPart::Kind::Button && p.customId.isEmpty() && !p.link) full = &p;
  }
  ASSERT_TRUE(join && full);
  EXPECT_FALSE(full->enabled) << "no custom id: disabled";
  clickAt(*page, full->rect.center() + rect.topLeft());
  clickAt(*page, join->rect.center() + rect.topLeft());
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(service.count("POST", "/interactions/component"), 1);
  const QJsonObject body = service.last("POST", "/interactions/component")->jsonObject();
  EXPECT_EQ(body.value("customId").toString(), "join");
  EXPECT_EQ(body.value("messageId").toInteger(), 3);
  EXPECT_FALSE(body.contains("values"));
  auto busyLayout = rowOf(*page, 2).second;
  bool busyShown = false;
  for (const RowPart& p : busyLayout->parts) busyShown |= p.customId == "join" && p.busy;
  EXPECT_TRUE(busyShown) << "the row shows the running interaction";
  clickAt(*page, join->rect.center() + rect.topLeft());
  QCoreApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/interactions/component"), 1) << "a busy button takes no second press";
  service.releaseHeld(FakeReply::error("no permission", 403));
  ASSERT_TRUE(spinUntil([&] {
    auto* snack = page->window()->findChild<QLabel*>("snackText");
    return snack && snack->text() == L10n::t("no_perm");
  }));
  for (const RowPart& p : rowOf(*page, 2).second->parts) EXPECT_FALSE(p.busy);
}

// A link in a message and a bot's link button can name any site: a click on
// either shows the host it goes to first, and only the user's yes opens it.
TEST_F(TextChannelPageBotsTest, AMessagesLinkAndABotsLinkButtonShowTheirHostBeforeTheyOpen) {
  OutsideLinkProbe links;
  QJsonArray items = botConversation();
  QJsonObject linked = chatMsg(5, "cem", "the bracket is at https://bracket.evil.example/cup today");
  linked.insert("at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
  items.append(linked);
  serveNewest(items);
  auto page = makePage();
  ASSERT_EQ(page->model().messages().size(), 5);

  auto [rect, layout] = rowOf(*page, 4);
  std::optional<QPointF> at;
  for (int y = 0; y < rect.height() && !at; y += 3) {
    for (int x = 0; x < rect.width() && !at; x += 4) {
      const RowLayout::Hit hit = layout->hitTest(QPointF(x, y));
      if (hit.kind == RowLayout::Hit::Kind::Link) at = QPointF(x, y);
    }
  }
  ASSERT_TRUE(at.has_value()) << "the address is not drawn as a link";
  clickAt(*page, *at + rect.topLeft());
  ASSERT_NE(OutsideLinkProbe::shownDialog(), nullptr) << "the message's link opened without showing its host";
  EXPECT_TRUE(OutsideLinkProbe::shownHostLine().contains("bracket.evil.example"));
  EXPECT_TRUE(links.opened.isEmpty());
  ASSERT_TRUE(OutsideLinkProbe::answer(true));
  ASSERT_TRUE(spinUntil([&] { return !links.opened.isEmpty(); }));
  EXPECT_EQ(links.opened, QStringList{"https://bracket.evil.example/cup"});

  links.opened.clear();
  auto [botRect, botLayout] = rowOf(*page, 2);
  const RowPart* rules = nullptr;
  for (const RowPart& p : botLayout->parts) {
    if (p.link) rules = &p;
  }
  ASSERT_NE(rules, nullptr);
  clickAt(*page, rules->rect.center() + botRect.topLeft());
  ASSERT_NE(OutsideLinkProbe::shownDialog(), nullptr) << "the bot's button opened without showing its host";
  EXPECT_TRUE(OutsideLinkProbe::shownHostLine().contains("example.org")) << "the host, not the button's label";
  ASSERT_TRUE(OutsideLinkProbe::answer(false));
  ASSERT_TRUE(spinUntil([&] { return OutsideLinkProbe::shownDialog(0) == nullptr; }));
  EXPECT_TRUE(links.opened.isEmpty()) << "cancelled";
}

TEST_F(TextChannelPageBotsTest, PollCardInTheRowVotes) {
  service.on("POST", "/polls/vote", FakeReply::json(kPoll));
  auto page = makePage();
  ASSERT_TRUE(spinUntil([&] { return rowOf(*page, 1).second->poll.bars.size() == 3; }));
  auto [rect, layout] = rowOf(*page, 1);
  EXPECT_EQ(layout->poll.end, PollCardLayout::End::Close) << "amy made the poll";
  clickAt(*page, layout->poll.bars[1].rect.topLeft() + QPointF(6, 6) + rect.topLeft());
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/polls/vote") == 1; }));
  const QJsonObject body = service.last("POST", "/polls/vote")->jsonObject();
  EXPECT_EQ(body.value("poll").toInteger(), 42);
  EXPECT_EQ(body.value("option").toInteger(), 2);
}

TEST_F(TextChannelPageBotsTest, PollVoteRefusedKeepsTheCardAndSaysWhy) {
  service.on("POST", "/polls/vote", FakeReply::error("closed", 403));
  auto page = makePage();
  ASSERT_TRUE(spinUntil([&] { return rowOf(*page, 1).second->poll.bars.size() == 3; }));
  auto [rect, layout] = rowOf(*page, 1);
  clickAt(*page, layout->poll.bars[1].rect.topLeft() + QPointF(6, 6) + rect.topLeft());
  ASSERT_TRUE(spinUntil([&] { return visibleSnack(*page) == L10n::t("no_perm"); }));
  const auto after = rowOf(*page, 1).second;
  ASSERT_EQ(after->poll.bars.size(), 3u);
  EXPECT_TRUE(after->poll.bars[0].mine) << "the refused vote changes nothing";
  EXPECT_FALSE(after->poll.bars[1].mine);
}

TEST_F(TextChannelPageBotsTest, PollLabelListsVotersAndAnEmptyOrFailedListSaysNoVotes) {
  service.on("GET", "/polls/voters", FakeReply::json(QJsonObject{{"voters", QJsonArray{"zoë", 7}}}));
  auto page = makePage();
  ASSERT_TRUE(spinUntil([&] { return rowOf(*page, 1).second->poll.bars.size() == 3; }));
  auto [rect, layout] = rowOf(*page, 1);
  clickAt(*page, layout->poll.bars[0].labelRect.center() + rect.topLeft());
  QDialog* dialog = shownDialog("poll_voters_dialog");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QLabel*>("poll_voters_title")->text(), "Chess");
  QStringList names;
  for (auto* l : dialog->findChildren<QLabel*>("poll_voter")) names << l->text();
  EXPECT_EQ(names, (QStringList{"zoë", "7"}));
  EXPECT_EQ(service.last("GET", "/polls/voters")->query.queryItemValue("option"), "1");
  EXPECT_FALSE(dialog->findChild<QLabel*>("poll_voters_none"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("poll_voters_close"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return shownDialog("poll_voters_dialog", 0) == nullptr; }));

  service.on("GET", "/polls/voters", FakeReply::error("down", 500));
  clickAt(*page, layout->poll.bars[1].labelRect.center() + rect.topLeft());
  QDialog* none = shownDialog("poll_voters_dialog");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->findChild<QLabel*>("poll_voters_title")->text(), "Poker");
  EXPECT_TRUE(none->findChild<QLabel*>("poll_voters_none"));
  EXPECT_TRUE(none->findChildren<QLabel*>("poll_voter").isEmpty());
  EXPECT_EQ(voterInitial("ölçü"), "Ö");
  EXPECT_EQ(voterInitial(""), "?");
  EXPECT_EQ(voterInitial("👍🏽x"), "👍🏽");
}

TEST_F(TextChannelPageBotsTest, PollCloseAsksFirstAndTakesTheReply) {
  QJsonObject closed = kPoll;
  closed.insert("closed", true);
  service.on("POST", "/polls/close", FakeReply::json(closed));
  auto page = makePage();
  ASSERT_TRUE(spinUntil([&] { return rowOf(*page, 1).second->poll.end == PollCardLayout::End::Close; }));
  auto [rect, layout] = rowOf(*page, 1);
  clickAt(*page, layout->poll.endRect.center() + rect.topLeft());
  QDialog* confirm = shownDialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  QTest::mouseClick(confirm->findChild<QPushButton*>("confirmCancel"), Qt::LeftButton);
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/polls/close"), 0);

  clickAt(*page, layout->poll.endRect.center() + rect.topLeft());
  confirm = shownDialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  QTest::mouseClick(confirm->findChild<QPushButton*>("confirmOk"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return rowOf(*page, 1).second->poll.end == PollCardLayout::End::Closed; }));
  EXPECT_EQ(service.last("POST", "/polls/close")->jsonObject().value("poll").toInteger(), 42);
}

TEST_F(TextChannelPageBotsTest, MessageAppsAndReportFromTheMenus) {
  service.on("POST", "/interactions/invoke", FakeReply::json(QJsonObject{{"error", "no permission"}}, 403));
  service.on("POST", "/reports", FakeReply::json(QJsonObject{{"ok", true}}));
  auto page = makePage();
  QJsonObject pending = record(*page, 0);
  pending.insert("id", 0);
  page->runMessageAction("app:Translate", pending);
  page->runMessageAction("app:Translate", record(*page, 0));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/invoke") == 1; }));
  const QJsonObject invoke = service.last("POST", "/interactions/invoke")->jsonObject();
  EXPECT_EQ(invoke.value("command").toString(), "Translate");
  EXPECT_EQ(invoke.value("targetMessageId").toInteger(), 1);
  EXPECT_EQ(invoke.value("options").toObject(), QJsonObject{});
  ASSERT_TRUE(spinUntil([&] {
    auto* snack = page->window()->findChild<QLabel*>("snackText");
    return snack && snack->text() == L10n::t("no_perm");
  }));

  page->runMessageAction("report", record(*page, 3));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
    }
    return dialog != nullptr;
  }));
  auto* ok = dialog->findChild<QPushButton*>("dialog_ok");
  ASSERT_TRUE(ok);
  ok->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/reports") == 1; }));
  const QJsonObject report = service.last("POST", "/reports")->jsonObject();
  EXPECT_EQ(report.value("reportedUsername").toString(), "cem");
  EXPECT_EQ(report.value("category").toString(), "spam");
  EXPECT_EQ(report.value("channelId").toString(), "c1");
  EXPECT_TRUE(report.value("description").toString().startsWith("[Channel evidence]\n"));
  EXPECT_TRUE(report.value("description").toString().contains("count me in"));
  ASSERT_TRUE(spinUntil([&] {
    auto* snack = page->window()->findChild<QLabel*>("snackText");
    return snack && snack->text() == L10n::t("report_sent");
  }));
}

TEST_F(TextChannelPageBotsTest, TypingASlashOpensThePickerAndTheFormRunsTheCommand) {
  service.on("POST", "/interactions/invoke", FakeReply::json(QJsonObject{{"id", "i1"}}));
  auto page = makePage();
  auto* field = page->findChild<QPlainTextEdit*>("composerField");
  auto* picker = page->findChild<QWidget*>("slashPicker");
  auto* bar = page->findChild<QWidget*>("slashBar");
  ASSERT_TRUE(field && picker && bar);
  field->setFocus();
  QTest::keyClicks(field, "/ro");
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(page->slash().items().size(), 1);
  QTest::keyClick(field, Qt::Key_Return);  // commits the highlighted command
  ASSERT_TRUE(page->slash().active());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(field->toPlainText(), "");
  EXPECT_EQ(page->slash().items().size(), 2) << "the option's fixed choices";
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(page->slash().index(), 1);
  QTest::keyClick(field, Qt::Key_Return);  // takes d20
  QTest::keyClick(field, Qt::Key_Return);  // skips the optional note
  EXPECT_EQ(page->findChild<QLabel*>("slashStatus")->text(), "Enter · " + L10n::t("run_command"));
  QTest::keyClick(field, Qt::Key_Return);  // runs
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/invoke") == 1; }));
  EXPECT_EQ(service.last("POST", "/interactions/invoke")->jsonObject().value("options").toObject(),
            (QJsonObject{{"sides", 20}}));
  EXPECT_FALSE(page->slash().active());
  EXPECT_FALSE(bar->isVisible());

  QTest::keyClicks(field, "/p");
  EXPECT_TRUE(picker->isVisible());
  // A click on a row picks it, like Enter.
  QCoreApplication::processEvents();
  QWidget* pingRow = nullptr;
  for (QWidget* row : picker->findChildren<QWidget*>("slashRow")) {
    if (row->isVisible()) pingRow = row;
  }
  ASSERT_TRUE(pingRow);
  QTest::mouseClick(pingRow, Qt::LeftButton);
  ASSERT_TRUE(page->slash().active());
  EXPECT_EQ(page->slash().session()->command().name, "ping");
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(page->slash().active());
  QTest::keyClicks(field, "/p");
  EXPECT_TRUE(picker->isVisible());
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_TRUE(field->toPlainText().isEmpty());
  // The escaped "/p" is no draft: the channel opens again with nothing typed.
  page.reset();
  page = makePage();
  EXPECT_TRUE(page->findChild<QPlainTextEdit*>("composerField")->toPlainText().isEmpty());
}

// The sheet lists the commands as the service sends them; a picked command
// asks its options in a dialog of its own, which "cancel" closes without a
// word to the service and "run_command" sends; one without options runs as
// soon as it is picked.
TEST_F(TextChannelPageBotsTest, TheCommandSheetListsAsksAndRuns) {
  // The sheet stands still, so a click at a row lands where the row is, not
  // where a sliding sheet put it a moment before.
  setPlatformDisablesAnimations(true);
  const auto restore = qScopeGuard([] { setPlatformDisablesAnimations(false); });
  service.on("POST", "/interactions/invoke", FakeReply::json(QJsonObject{{"id", "i2"}}));
  auto page = makePage();
  const auto visible = [](const QString& name) -> QWidget* {
    for (QWidget* w : QApplication::allWidgets()) {
      if (w->objectName() == name && w->isVisible()) return w;
    }
    return nullptr;
  };
  const auto openSheet = [&] {
    const int lists = service.count("GET", "/interactions/commands/list");
    showSlashSheet(page.get(), page->slash());
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/interactions/commands/list") > lists; }))
        << "each opening asks the service";
    return spinUntil([&] { return visible("slashSheetCommand_0") != nullptr; });
  };
  ASSERT_TRUE(openSheet());
  EXPECT_EQ(visible("slashSheetFilter"), nullptr) << "no filter field";
  EXPECT_EQ(visible("slashSheetCommand_2"), nullptr) << "a message command is not offered";
  auto* roll = visible("slashSheetCommand_0");
  EXPECT_EQ(roll->findChild<QLabel*>("slashSheetCommandTitle")->text().remove(QChar(0x200E)), "/roll");
  EXPECT_EQ(roll->findChild<QLabel*>("slashSheetCommandSub")->text(), "Roll a die  ·  @dicebot");
  // A row closes the sheet with its command.
  const auto pickRow = [&](const QString& name) { return clickAsUser(visible(name)); };
  ASSERT_TRUE(pickRow("slashSheetCommand_0"));
  QWidget* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = visible("slashOptionsDialog")) != nullptr; })) << "its own dialog";
  EXPECT_TRUE(dialog->isWindow());
  EXPECT_EQ(visible("slashSheetCommand_0"), nullptr) << "the sheet closed";
  ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>("slashSheetCancel")));
  ASSERT_TRUE(spinUntil([&] { return visible("slashOptionsDialog") == nullptr; }));

  ASSERT_TRUE(openSheet());
  ASSERT_TRUE(pickRow("slashSheetCommand_0"));
  ASSERT_TRUE(spinUntil([&] { return (dialog = visible("slashOptionsDialog")) != nullptr; }));
  // Running with the required die unpicked names it and stays open.
  ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>("slashSheetRun")));
  auto* error = dialog->findChild<QLabel*>("slashSheetError");
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->text(), "sides: " + L10n::t("required_field"));
  auto* sides = dialog->findChild<QComboBox*>("slashSheetField_sides");
  ASSERT_TRUE(sides);
  EXPECT_EQ(sides->count(), 2);
  EXPECT_EQ(sides->currentIndex(), -1) << "nothing picked at first";
  sides->setCurrentIndex(1);
  auto* note = dialog->findChild<QLineEdit*>("slashSheetField_note");
  ASSERT_TRUE(note);
  QTest::keyClicks(note, "good luck");
  ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>("slashSheetRun")));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/invoke") == 1; }));
  EXPECT_EQ(service.last("POST", "/interactions/invoke")->jsonObject().value("command").toString(), "roll");
  EXPECT_EQ(service.last("POST", "/interactions/invoke")->jsonObject().value("options").toObject(),
            (QJsonObject{{"sides", 20}, {"note", "good luck"}}));

  ASSERT_TRUE(openSheet());
  ASSERT_TRUE(pickRow("slashSheetCommand_1"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/invoke") == 2; }));
  EXPECT_EQ(visible("slashOptionsDialog"), nullptr) << "no form for a command without options";
  const QJsonObject ping = service.last("POST", "/interactions/invoke")->jsonObject();
  EXPECT_EQ(ping.value("command").toString(), "ping");
  EXPECT_EQ(ping.value("options"), QJsonValue(QJsonObject{})) << "an empty options map";
}

// A channel whose bots publish only user and message commands has none to offer.
TEST_F(TextChannelPageBotsTest, OnlyUserAndMessageCommandsMeanNoCommands) {
  service.on("GET", "/interactions/commands/list",
             FakeReply::json(QJsonObject{{"commands", QJsonArray{QJsonObject{{"name", "Wave"}, {"type", 2}},
                                                                  QJsonObject{{"name", "Quote"}, {"type", 3}}}}}));
  auto page = std::make_unique<TextChannelPage>(params());
  page->resize(820, 560);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->model().loaded(); }));
  showSlashSheet(page.get(), page->slash());
  ASSERT_TRUE(spinUntil([&] { return visibleSnack(*page) == L10n::t("no_commands"); }));
  for (QWidget* w : QApplication::allWidgets()) EXPECT_FALSE(w->objectName() == "slashSheet" && w->isVisible());
}

TEST_F(TextChannelPageBotsTest, BotAnswerShowsAsDialogOrTimeOutNotice) {
  QWidget host;
  host.resize(600, 400);
  host.show();
  auto snackText = [&] {
    auto* snack = host.findChild<QLabel*>("snackText");
    return snack ? snack->text() : QString();
  };
  // Silence: the notice only when asked for.
  BotReplyOptions quiet;
  quiet.initialMs = 1'000;
  bool done = false;
  auto silent = launch([&]() -> QCoro::Task<> {
    QCoro::Task<> showing = resolveBotInteraction(&host, QStringLiteral("i1"), QStringLiteral("/roll"), quiet);
    co_await std::move(showing);
    done = true;
  });
  clock->advance(1'000);
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(snackText(), QString());
  BotReplyOptions loud = quiet;
  loud.notifyTimeout = true;
  done = false;
  auto noticed = launch([&]() -> QCoro::Task<> {
    QCoro::Task<> showing = resolveBotInteraction(&host, QStringLiteral("i2"), QStringLiteral("/roll"), loud);
    co_await std::move(showing);
    done = true;
  });
  clock->advance(1'000);
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(snackText(), L10n::t("cmd_timeout"));

  // A private reply found by polling opens the dialog under the title.
  service.on("GET", "/interactions/result",
             FakeReply::json(QJsonObject{{"responded", true}, {"ephemeral", true}, {"content", "🎲 4"}}));
  BotReplyOptions polled;
  polled.poll = true;
  done = false;
  auto replied = launch([&]() -> QCoro::Task<> {
    QCoro::Task<> showing = resolveBotInteraction(&host, QStringLiteral("i3"), QStringLiteral("/roll"), polled);
    co_await std::move(showing);
    done = true;
  });
  clock->advance(1'000);
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    dialog = host.window()->findChild<QDialog*>("botReplyDialog");
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(dialog->findChild<QLabel*>("botReplyTitle")->text(), "/roll");
  EXPECT_EQ(dialog->findChild<QLabel*>("botReplyContent")->text(), "🎲 4");
  EXPECT_FALSE(done) << "it completes once the dialog has closed";
  dialog->findChild<QPushButton*>("botReplyClose")->click();
  ASSERT_TRUE(spinUntil([&] { return done; }));
}

TEST_F(TextChannelPageBotsTest, BotFormChecksItsFieldsAndSendsThem) {
  service.on("POST", "/interactions/modal", FakeReply::json(QJsonObject{{"error", "bot offline"}}, 500));
  QWidget host;
  host.resize(600, 400);
  host.show();
  const QJsonObject payload{
      {"interaction", "i7"}, {"customId", "feedback"}, {"title", "Feedback"},
      {"components", QJsonArray{QJsonObject{{"custom_id", "topic"}, {"label", "Topic"}, {"required", true}},
                                QJsonObject{{"custom_id", "body"}, {"label", "Body"}, {"style", "paragraph"}}}}};
  bool done = false;
  auto form = launch([&]() -> QCoro::Task<> {
    QCoro::Task<> showing = showBotModal(&host, payload, false, QStringLiteral("/feedback"));
    co_await std::move(showing);
    done = true;
  });
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    dialog = host.findChild<QDialog*>("botModal");
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(dialog->windowTitle(), "Feedback");
  auto* submit = dialog->findChild<QPushButton*>("botModalSubmit");
  // Laid out as a dialog's buttons: under the fields, wide enough for their
  // text, and pressed where the user sees them.
  QCoreApplication::processEvents();
  const QWidget* lastField = dialog->findChild<QPlainTextEdit*>("botField_body");
  const QPoint submitTop = submit->mapTo(dialog, QPoint(0, 0));
  EXPECT_GT(submitTop.y(), lastField->mapTo(dialog, QPoint(0, lastField->height())).y() - 1);
  EXPECT_GE(submit->width(), submit->fontMetrics().horizontalAdvance(submit->text()));
  ASSERT_TRUE(clickAsUser(submit));
  EXPECT_TRUE(dialog->isVisible()) << "a required field is empty";
  EXPECT_EQ(dialog->findChild<QLabel*>("botModalError")->text(), "Topic: " + L10n::t("required_field"));
  dialog->findChild<QLineEdit*>("botField_topic")->setText("Maps");
  dialog->findChild<QPlainTextEdit*>("botField_body")->setPlainText("more please");
  ASSERT_TRUE(clickAsUser(submit));
  ASSERT_TRUE(spinUntil([&] { return done; }));
  const QJsonObject body = service.last("POST", "/interactions/modal")->jsonObject();
  EXPECT_EQ(body.value("interaction").toString(), "i7");
  EXPECT_EQ(body.value("customId").toString(), "feedback");
  EXPECT_EQ(body.value("fields").toObject(), (QJsonObject{{"topic", "Maps"}, {"body", "more please"}}));
  auto* snack = host.findChild<QLabel*>("snackText");
  ASSERT_TRUE(snack);
  EXPECT_EQ(snack->text(), L10n::t("an_error"));
}

