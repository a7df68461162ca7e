// The chat page's flows through its own buttons, menus and sheets against
// the stand-in service: what the service is asked and what the user then
// sees (snack text, list change), failures included.
#include "chat_page_test_env.h"

#include "shared/view_shots.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/server/server_config.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/pages/channel_tool_sheets.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/pages/chat_page_dialogs.h"
#include "features/chat/chat/presentation/pages/poll_create_dialog.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/messages/data/chat_side_requests.h"
#include "support/user_click.h"
#include "shared/widgets/bottom_sheet.h"
#include "support/client_replies.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonArray toolsConversation() {
  return QJsonArray{chatMsg(1, "bob", "the plan for friday"), chatMsg(2, "amy", "sounds good"),
                    chatMsg(3, "cem", "  I bring the snacks  "), chatMsg(4, "dana", "and I the drinks")};
}

class ChannelToolsPageTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{QJsonObject{{"messageId", 2}, {"channelId", "c1"}}}}}));
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    serveNewest(toolsConversation(), 2);
  }
  void TearDown() override {
    page.reset();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w)) w->deleteLater();
    }
    QCoreApplication::processEvents();
  }

  TextChannelPage& open(std::shared_ptr<ChatSource> source = nullptr, bool embedded = false, bool voiceChat = false,
                        QString name = QStringLiteral("general")) {
    TextChannelPage::Params p;
    p.channelId = source ? QString() : QStringLiteral("c1");
    p.name = name;
    p.username = "amy";
    p.source = std::move(source);
    p.embedded = embedded;
    p.isVoiceChat = voiceChat;
    page = std::make_unique<TextChannelPage>(p);
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return page->model().loaded(); }));
    QCoreApplication::processEvents();
    return *page;
  }

  void tap(const char* name) {
    QToolButton* b = page->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isVisible()) << name;
    b->click();
  }
  // Lets a sheet slide in or out on the virtual clock.
  void animate() {
    clock->advance(300);
    QCoreApplication::processEvents();
  }
  // The open sheet of that name (a closed one may linger until it is deleted).
  QWidget* visibleSheet(const char* name) {
    // The newest first: an earlier sheet may still be on screen under it.
    QList<QWidget*> found = page->window()->findChildren<QWidget*>(name);
    std::reverse(found.begin(), found.end());
    for (QWidget* w : found) {
      if (!w->isVisible()) continue;
      // A sheet sliding out is on its way to deletion; the one looked for is new.
      bool closing = false;
      for (QObject* up = w->parent(); up; up = up->parent()) {
        if (auto* overlay = qobject_cast<BottomSheet*>(up)) closing = overlay->isClosing();
      }
      if (!closing) return w;
    }
    return nullptr;
  }
  // The sheet opens once its request is answered. The clock stands still
  // until then: the client's time limits run on it, and moving it while the
  // answer is on its way would time the request out.
  QWidget* sheet(const char* name) {
    QWidget* found = nullptr;
    spinUntil([&] {
      found = visibleSheet(name);
      return found != nullptr;
    });
    animate();
    animate();
    return found;
  }
  // Escape on the sheet's scrim, as the user would press it.
  void closeSheet() {
    for (BottomSheet* overlay : page->window()->findChildren<BottomSheet*>()) {
      if (overlay->isVisible() && !overlay->isClosing()) QTest::keyClick(overlay, Qt::Key_Escape);
    }
  }
  bool sheetGone(const char* name) {
    return spinUntil([&] {
      animate();
      return visibleSheet(name) == nullptr;
    });
  }
  QDialog* dialog(const char* name) {
    QDialog* found = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == QLatin1String(name) && d->isVisible()) found = d;
      }
      return found != nullptr;
    });
    return found;
  }
  bool noDialog(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return false;
    }
    return true;
  }
  QStringList snacks() {
    QStringList out;
    for (QLabel* snack : page->window()->findChildren<QLabel*>("snackText")) out << snack->text();
    return out;
  }
  bool snackSays(const QString& key) {
    return spinUntil([&] { return snacks().contains(L10n::t(key)); });
  }
  QStringList labelsIn(QWidget* w, const char* name) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
  void pressDialogButton(QDialog* d, const QString& textKey) {
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == L10n::t(textKey)) {
        b->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << textKey.toStdString();
  }

  std::unique_ptr<TextChannelPage> page;
};

}  // namespace

TEST_F(ChannelToolsPageTest, EachConversationOffersItsTools) {
  const QStringList all{"act_assistant", "act_threads", "act_poll", "act_search", "act_catchup", "act_pins", "act_purge"};
  struct Case {
    const char* name;
    std::function<void()> build;
    QStringList shown;
  };
  const QList<Case> cases{
      {"channel with unread turns", [&] { open(); }, all},
      {"embedded channel: no purge", [&] { open(nullptr, true); },
       {"act_assistant", "act_threads", "act_poll", "act_search", "act_catchup", "act_pins"}},
      // A direct conversation's pages carry no read marker, so it has no unread turns either.
      {"direct conversation",
       [&] {
         service.on("GET", "/dm/history", FakeReply::json(QJsonObject{{"messages", toolsConversation()}, {"lastReadId", 2}}));
         open(std::make_shared<DmChatSource>("bob", "amy"), true);
       },
       {"act_pins"}},
      {"channel with everything read",
       [&] {
         serveNewest(toolsConversation(), 4);
         open();
       },
       {"act_assistant", "act_threads", "act_poll", "act_search", "act_pins", "act_purge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build();
    QStringList shown;
    for (QToolButton* b : page->findChildren<QToolButton*>()) {
      if (b->objectName().startsWith("act_") && b->isVisible()) shown << b->objectName();
    }
    EXPECT_EQ(shown, c.shown);  // in the header's order
  }
}

TEST_F(ChannelToolsPageTest, TheAssistantButtonFollowsTheAssistantsState) {
  open();
  QToolButton* b = page->findChild<QToolButton*>("act_assistant");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->toolTip(), L10n::t("aia_summon"));
  page->model().handleEvent(event("AI_ASSISTANT", "c1", QJsonObject{{"active", true}, {"addedBy", "bob"}}));
  EXPECT_EQ(b->toolTip(), L10n::t("aia_active_tip"));
  page->model().handleEvent(event("AI_ASSISTANT", "c1", QJsonObject{{"active", true}, {"speech", true}}));
  EXPECT_EQ(b->toolTip(), L10n::t("aia_listening"));
}

TEST_F(ChannelToolsPageTest, PinsSheetSaysWhenNothingIsPinned) {
  open();
  service.on("GET", "/messages/pins", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  tap("act_pins");
  QWidget* empty = sheet("pinsSheet");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(labelsIn(empty, "noPins") == QStringList{L10n::t("no_pins")});
  closeSheet();
  EXPECT_TRUE(sheetGone("pinsSheet"));
}

TEST_F(ChannelToolsPageTest, PinsSheetJumpsAndUnpinsAfterClosing) {
  open();
  service.on("GET", "/messages/pins",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{chatMsg(1, "bob", "the plan for friday"),
                                                                 chatMsg(3, "cem", "snacks")}}}));
  tap("act_pins");
  QWidget* pins = sheet("pinsSheet");
  ASSERT_TRUE(pins);
  EXPECT_EQ(labelsIn(pins, "rowAuthor"), (QStringList{"bob", "cem"}));
  QList<QPushButton*> rows = pins->findChildren<QPushButton*>("pinRow");
  ASSERT_EQ(rows.size(), 2);
  rows[0]->click();
  ASSERT_TRUE(sheetGone("pinsSheet"));
  EXPECT_TRUE(spinUntil([&] { return page->model().highlightId() == 1; }));

  service.on("POST", "/messages/pin", FakeReply::error("no", 403));
  tap("act_pins");
  pins = sheet("pinsSheet");
  ASSERT_TRUE(pins);
  const int loads = service.count("GET", "/messages");
  QToolButton* unpin = pins->findChildren<QToolButton*>("unpinButton").value(1);
  ASSERT_TRUE(unpin);
  EXPECT_EQ(unpin->toolTip(), L10n::t("unpin"));
  unpin->click();
  // Closing first, then the request.
  ASSERT_TRUE(sheetGone("pinsSheet"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/pin") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages/pin")->jsonObject(), (QJsonObject{{"messageId", 3}, {"pinned", false}}));
  EXPECT_TRUE(snackSays("error_short"));
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") > loads; }));
}

TEST_F(ChannelToolsPageTest, SearchTrimsTheQueryAndListsWhatCameBack) {
  open();
  service.on("GET", "/messages/search",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{chatMsg(3, "cem", "I bring the snacks")}}}));

  // Only spaces: nothing is asked.
  tap("act_search");
  QDialog* ask = dialog("searchDialog");
  ASSERT_TRUE(ask);
  auto* field = ask->findChild<QLineEdit*>("searchField");
  ASSERT_TRUE(field);
  QTest::keyClicks(field, "   ");
  pressDialogButton(ask, "search");
  ASSERT_TRUE(spinUntil([&] { return noDialog("searchDialog"); }));
  EXPECT_EQ(service.count("GET", "/messages/search"), 0);

  tap("act_search");
  ask = dialog("searchDialog");
  ASSERT_TRUE(ask);
  field = ask->findChild<QLineEdit*>("searchField");
  EXPECT_EQ(field->placeholderText(), L10n::t("search_filter_hint"));
  QTest::keyClicks(field, "  snacks  ");
  QTest::keyClick(field, Qt::Key_Return);  // Enter does not submit
  QCoreApplication::processEvents();
  EXPECT_TRUE(ask->isVisible());
  EXPECT_EQ(service.count("GET", "/messages/search"), 0);
  pressDialogButton(ask, "search");
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/messages/search") == 1; }));
  EXPECT_EQ(service.last("GET", "/messages/search")->query.queryItemValue("q"), "snacks");
  QWidget* results = sheet("searchResultsSheet");
  ASSERT_TRUE(results);
  EXPECT_EQ(labelsIn(results, "searchHeading"),
            QStringList{QString::fromUtf8("🔍 \"snacks\" — 1 ") + L10n::t("results_word")});
  EXPECT_EQ(labelsIn(results, "rowText"), QStringList{"I bring the snacks"});
  closeSheet();
  ASSERT_TRUE(sheetGone("searchResultsSheet"));

  // A refusal: count 0 and "no_results".
  service.on("GET", "/messages/search", FakeReply::error("no", 500));
  tap("act_search");
  ask = dialog("searchDialog");
  ASSERT_TRUE(ask);
  QTest::keyClicks(ask->findChild<QLineEdit*>("searchField"), "x");
  pressDialogButton(ask, "search");
  results = sheet("searchResultsSheet");
  ASSERT_TRUE(results);
  EXPECT_EQ(labelsIn(results, "searchHeading"), QStringList{QString::fromUtf8("🔍 \"x\" — 0 ") + L10n::t("results_word")});
  EXPECT_EQ(labelsIn(results, "noResults"), QStringList{L10n::t("no_results")});
}

TEST_F(ChannelToolsPageTest, CatchUpWaitsThenShowsTheSummary) {
  open();
  service.on("POST", "/ai/catchup", FakeReply::held());
  tap("act_catchup");
  QDialog* waiting = dialog("toolWaiting");
  ASSERT_TRUE(waiting);
  QTest::keyClick(waiting, Qt::Key_Escape);  // only the answer closes it
  EXPECT_TRUE(waiting->isVisible());
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(service.last("POST", "/ai/catchup")->jsonObject().value("turns").toArray().size(), 2);
  service.releaseHeld(FakeReply::json(QJsonObject{{"summary", "Cem brings snacks, Dana drinks."}, {"redacted", 3}}));
  QWidget* summary = sheet("catchUpSheet");
  ASSERT_TRUE(summary);
  EXPECT_TRUE(spinUntil([&] { return noDialog("toolWaiting"); }));
  EXPECT_EQ(labelsIn(summary, "catchUpTitle"), QStringList{L10n::t("catchup_title") + QString::fromUtf8(" · 2")});
  EXPECT_EQ(summary->findChild<QPlainTextEdit*>("catchUpSummary")->toPlainText(), "Cem brings snacks, Dana drinks.");
  EXPECT_EQ(labelsIn(summary, "catchUpRedacted"), QStringList{L10n::t("catchup_redacted") + " (3)"});
  EXPECT_EQ(labelsIn(summary, "catchUpNotice"), QStringList{L10n::t("catchup_ai_notice")});
  closeSheet();
  ASSERT_TRUE(sheetGone("catchUpSheet"));

  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{{"summary", "Quiet."}, {"redacted", 0}}));
  tap("act_catchup");
  summary = sheet("catchUpSheet");
  ASSERT_TRUE(summary);
  EXPECT_TRUE(labelsIn(summary, "catchUpRedacted").isEmpty());
  closeSheet();
  ASSERT_TRUE(sheetGone("catchUpSheet"));

  service.on("POST", "/ai/catchup", FakeReply::json(QJsonObject{{"error", "no_key"}}, 400));
  tap("act_catchup");
  EXPECT_TRUE(snackSays("catchup_no_key"));
  EXPECT_TRUE(spinUntil([&] { return noDialog("toolWaiting"); }));
}

TEST_F(ChannelToolsPageTest, AssistantSummonsInATextChannelAndShowsTheActiveOne) {
  open();
  service.on("POST", "/ai/assistant/summon", FakeReply::error("already_active", 409));
  tap("act_assistant");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/ai/assistant/summon") == 1; }));
  EXPECT_EQ(service.last("POST", "/ai/assistant/summon")->jsonObject(), (QJsonObject{{"channel", "c1"}}));
  EXPECT_EQ(service.count("GET", "/ai/key"), 0);
  EXPECT_TRUE(noDialog("assistantSummonDialog"));
  EXPECT_TRUE(snackSays("aia_err_exists"));

  page->model().handleEvent(event("AI_ASSISTANT", "c1",
                                  QJsonObject{{"active", true}, {"mode", "text"}, {"scope", "everyone"}, {"addedBy", "bob"}}));
  tap("act_assistant");
  QWidget* info = sheet("assistantInfoSheet");
  ASSERT_TRUE(info);
  EXPECT_EQ(service.count("POST", "/ai/assistant/summon"), 1);  // never the summon flow
  EXPECT_EQ(labelsIn(info, "assistantSubtitle"), QStringList{L10n::t("aia_summoned_by") + " bob"});
  EXPECT_EQ(labelsIn(info, "assistantHint"), QStringList{L10n::t("aia_how_to_ask")});
  EXPECT_EQ(info->findChild<QWidget*>("assistantListening"), nullptr);
  service.on("POST", "/ai/assistant/dismiss", FakeReply::error("not_active", 404));
  info->findChild<QPushButton*>("assistantDismiss")->click();
  ASSERT_TRUE(sheetGone("assistantInfoSheet"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/ai/assistant/dismiss") == 1; }));
  EXPECT_TRUE(snackSays("aia_err_gone"));
}

TEST_F(ChannelToolsPageTest, AVoiceChatAsksScopeAndListeningFirst) {
  service.on("GET", "/ai/key", FakeReply::json(QJsonObject{{"provider", "openai"}}));
  service.on("POST", "/ai/assistant/summon", FakeReply::json(QJsonObject{{"ok", true}}));
  open(nullptr, true, true);
  tap("act_assistant");
  QDialog* ask = dialog("assistantSummonDialog");
  ASSERT_TRUE(ask);
  EXPECT_TRUE(ask->findChild<QCheckBox*>("speechChoice")->isChecked());  // an OpenAI key listens by default
  // Each row's subtitle stands under its title, and the titles line up.
  ASSERT_TRUE(spinUntil([&] { return ask->findChild<QWidget*>("scopeAll") && ask->findChild<QWidget*>("scopeAll")->isVisible(); }));
  const auto leftOf = [&](const QString& name) { return ask->findChild<QWidget*>(name)->mapTo(ask, QPoint()).x(); };
  const int titles = leftOf("speechRow_title");
  for (const QString row : {"speechRow", "scopeMe", "scopeAll"}) {
    EXPECT_EQ(leftOf(row + "_title"), titles) << row.toStdString();
    EXPECT_EQ(leftOf(row + "_subtitle"), titles) << row.toStdString();
  }
  // Every text is as tall as its lines at the width it has, so a title
  // sits right over its subtitle and no line floats in a taller box.
  for (const QString name : {"speechRow_title", "speechRow_subtitle", "scopeMe_title", "scopeMe_subtitle",
                             "scopeAll_title", "scopeAll_subtitle"}) {
    const auto* label = ask->findChild<QLabel*>(name);
    ASSERT_TRUE(label) << name.toStdString();
    EXPECT_LE(label->height(), label->heightForWidth(label->width()) + 1) << name.toStdString();
  }
  // The rows stand at even gaps around the divider.
  const auto* speechRow = ask->findChild<QWidget*>("speechRow");
  const auto* divider = ask->findChild<QWidget*>("summonDivider");
  const auto* me = ask->findChild<QWidget*>("scopeMe");
  const auto* all = ask->findChild<QWidget*>("scopeAll");
  const int gap = all->y() - me->geometry().bottom();
  EXPECT_EQ(divider->y() - speechRow->geometry().bottom(), gap);
  EXPECT_EQ(me->y() - divider->geometry().bottom(), gap);
  // A tap on the row's words ticks the box as well.
  ASSERT_TRUE(clickAsUser(ask->findChild<QWidget*>("speechRow")));
  EXPECT_FALSE(ask->findChild<QCheckBox*>("speechChoice")->isChecked());
  ask->reject();  // closed without a choice: nothing is sent, nothing is said
  ASSERT_TRUE(spinUntil([&] { return noDialog("assistantSummonDialog"); }));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/ai/assistant/summon"), 0);
  EXPECT_TRUE(snacks().isEmpty());

  service.on("GET", "/ai/key", FakeReply::json(QJsonObject{{"provider", "anthropic"}}));
  service.on("POST", "/ai/assistant/summon", FakeReply::error("voice_needs_openai", 400));
  tap("act_assistant");
  ask = dialog("assistantSummonDialog");
  ASSERT_TRUE(ask);
  QCheckBox* speech = ask->findChild<QCheckBox*>("speechChoice");
  EXPECT_FALSE(speech->isChecked());
  speech->setChecked(true);
  ask->findChild<QPushButton*>("scopeMe")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/ai/assistant/summon") == 1; }));
  EXPECT_EQ(service.last("POST", "/ai/assistant/summon")->jsonObject(),
            (QJsonObject{{"channel", "c1"}, {"scope", "me"}, {"speech", true}}));
  EXPECT_TRUE(snackSays("aia_err_voice_openai"));
}

TEST_F(ChannelToolsPageTest, PurgeConfirmsThenReportsAndReloads) {
  open();
  service.on("POST", "/messages/purge", FakeReply::error("forbidden", 403));
  tap("act_purge");
  QDialog* confirm = dialog("purgeConfirm");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->windowTitle(), L10n::t("purge_msgs"));
  pressDialogButton(confirm, "cancel");
  ASSERT_TRUE(spinUntil([&] { return noDialog("purgeConfirm"); }));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/messages/purge"), 0);

  const int loads = service.count("GET", "/messages");
  tap("act_purge");
  confirm = dialog("purgeConfirm");
  ASSERT_TRUE(confirm);
  confirm->findChild<QPushButton*>("purgeDelete")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/purge") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages/purge")->jsonObject(), (QJsonObject{{"channel", "c1"}, {"count", 100}}));
  EXPECT_TRUE(snackSays("no_perm"));
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") > loads; }));
}

TEST_F(ChannelToolsPageTest, ThreadsOpenTheChannelsThreadList) {
  open(nullptr, false, false, "a b&c");
  QSignalSpy pushed(page.get(), &TextChannelPage::pushRequested);
  tap("act_threads");
  ASSERT_EQ(pushed.count(), 1);
  EXPECT_EQ(pushed[0][0].toString(), "/channel/c1/threads?name=a%20b%26c");
}

// The message operations from the menus: one row per flow and outcome.
TEST_F(ChannelToolsPageTest, MessageOperationsAskTheServiceAndSayWhatHappened) {
  struct Case {
    const char* name;
    const char* action;
    qint64 id;
    bool pinned;
    const char* path;
    FakeReply reply;
    QJsonObject body;
    const char* snack;        // "" for none
    QJsonArray pageAfter;     // what the reload brings; empty: no reload expected
  };
  const QJsonArray withoutTwo{chatMsg(1, "bob", "the plan for friday"), chatMsg(3, "cem", "snacks"), chatMsg(4)};
  QJsonArray pinnedOne = toolsConversation();
  QJsonObject first = pinnedOne[0].toObject();
  first.insert("pinned", true);
  pinnedOne[0] = first;
  const QList<Case> cases{
      {"pin", "pin", 1, false, "/messages/pin", FakeReply::json(QJsonObject{}), {{"messageId", 1}, {"pinned", true}}, "",
       pinnedOne},
      {"pin refused", "pin", 1, false, "/messages/pin", FakeReply::error("no", 403), {{"messageId", 1}, {"pinned", true}},
       "error_short", toolsConversation()},
      {"unpin", "pin", 1, true, "/messages/pin", FakeReply::json(QJsonObject{}), {{"messageId", 1}, {"pinned", false}}, "",
       toolsConversation()},
      {"delete", "delete", 2, false, "/messages/delete", FakeReply::json(QJsonObject{}), {{"messageId", 2}}, "", withoutTwo},
      {"delete refused", "delete", 2, false, "/messages/delete", FakeReply::error("no", 403), {{"messageId", 2}},
       "error_short", toolsConversation()},
      {"save", "save", 1, false, "/saved", FakeReply::json(QJsonObject{}), {{"messageId", 1}}, "message_saved", {}},
      {"unsave", "save", 2, false, "/saved/remove", FakeReply::json(QJsonObject{}), {{"messageId", 2}}, "message_unsaved", {}},
      {"save refused", "save", 3, false, "/saved", FakeReply::error("no", 500), {{"messageId", 3}}, "error_short", {}},
      {"mark unread", "unread", 3, false, "/channels/unread", FakeReply::json(QJsonObject{}),
       {{"channel", "c1"}, {"beforeId", 3}}, "mark_unread_here", {}},
      {"mark unread refused", "unread", 3, false, "/channels/unread", FakeReply::error("no", 403),
       {{"channel", "c1"}, {"beforeId", 3}}, "error_short", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveNewest(toolsConversation(), 2);
    open();
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/saved") >= 1; }));
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    service.clearLog();
    service.on("POST", c.path, c.reply);
    if (!c.pageAfter.isEmpty()) serveNewest(c.pageAfter, 2);
    QJsonObject record = chatMsg(c.id);
    if (c.pinned) record.insert("pinned", true);
    page->runMessageAction(c.action, record);
    if (QLatin1String(c.action) == QLatin1String("delete")) {
      QDialog* confirm = dialog("confirmActionDialog");
      ASSERT_TRUE(confirm);
      confirm->findChild<QPushButton*>("confirmOk")->click();
    }
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", c.path) == 1; }));
    EXPECT_EQ(service.last("POST", c.path)->jsonObject(), c.body);
    if (*c.snack) {
      EXPECT_TRUE(snackSays(c.snack)) << snacks().join("|").toStdString();
    } else {
      ASSERT_TRUE(spinUntilAppAnswered());
      EXPECT_TRUE(snacks().isEmpty()) << snacks().join("|").toStdString();
    }
    if (!c.pageAfter.isEmpty()) {
      ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/messages") >= 1; }));
      EXPECT_TRUE(spinUntil([&] {
        QList<qint64> want;
        for (const QJsonValue& v : c.pageAfter) want << v.toObject().value("id").toInteger();
        return ids(page->model()) == want &&
               page->model().messages().first().value("pinned").toBool() == c.pageAfter[0].toObject().value("pinned").toBool();
      }));
    }
  }
}

TEST_F(ChannelToolsPageTest, ARefusedReactionSaysNothingAndTheListReloads) {
  open();
  for (const auto& reply : {FakeReply::json(QJsonObject{}), FakeReply::error("no", 403)}) {
    service.clearLog();
    service.on("POST", "/messages/react", reply);
    emit page->list()->reactionClicked(3, QString::fromUtf8("🔥"));
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/react") == 1; }));
    EXPECT_EQ(service.last("POST", "/messages/react")->jsonObject(),
              (QJsonObject{{"messageId", 3}, {"emoji", QString::fromUtf8("🔥")}}));
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") == 1; }));
    EXPECT_TRUE(snacks().isEmpty());
  }
}

TEST_F(ChannelToolsPageTest, ARefusedSaveOrUnsaveLeavesTheMessageAsItWas) {
  struct Case {
    const char* name;
    qint64 id;          // 2 is saved when the page opens, 3 is not
    const char* path;   // what the action asks, before and after the refusal
  };
  for (const Case& c : {Case{"save refused", 3, "/saved"}, Case{"unsave refused", 2, "/saved/remove"}}) {
    SCOPED_TRACE(c.name);
    open();
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/saved") >= 1; }));
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    service.clearLog();
    service.on("POST", c.path, FakeReply::error("no", 500));
    page->runMessageAction("save", chatMsg(c.id));
    ASSERT_TRUE(snackSays("error_short"));
    // The menus still offer what they offered: the same request goes out again.
    service.on("POST", c.path, FakeReply::json(QJsonObject{}));
    page->runMessageAction("save", chatMsg(c.id));
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", c.path) == 2; }));
    EXPECT_EQ(service.count("POST", "/saved") + service.count("POST", "/saved/remove"), 2);
  }
}

TEST_F(ChannelToolsPageTest, ScheduledRowsGoOnlyThroughTheirDeleteIconAfterAsking) {
  service.on("GET", "/messages/scheduled",
             FakeReply::json(QJsonObject{{"scheduled", QJsonArray{QJsonObject{{"id", 7}, {"text", "first"},
                                                                              {"sendAt", "2026-06-01T10:00:00.000Z"}},
                                                                  QJsonObject{{"id", 8}, {"text", "second"},
                                                                              {"sendAt", "2026-06-02T10:00:00.000Z"}}}}}));
  service.on("POST", "/messages/schedule/cancel", FakeReply::error("no", 500));
  open();
  tap("tool_scheduled_h");
  QDialog* sheet = dialog("scheduledSheet");
  ASSERT_TRUE(sheet);
  auto rows = [&] { return sheet->findChildren<QWidget*>("scheduledRow").size(); };
  auto deleteIcon = [&](int row) {
    QList<QToolButton*> icons = sheet->findChildren<QToolButton*>("scheduledDelete");
    return icons.value(row);
  };
  EXPECT_EQ(labelsIn(sheet, "scheduledText"), (QStringList{"first", "second"}));
  ASSERT_EQ(rows(), 2);

  // A click on a row opens nothing and withdraws nothing.
  QTest::mouseClick(sheet->findChildren<QLabel*>("scheduledText").first(), Qt::LeftButton);
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_TRUE(noDialog("confirmActionDialog"));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(service.count("POST", "/messages/schedule/cancel"), 0);

  // Not confirmed: nothing is asked.
  deleteIcon(0)->click();
  QDialog* confirm = dialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  confirm->findChild<QPushButton*>("confirmCancel")->click();
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/messages/schedule/cancel"), 0);

  // Refused: the page says so and the row stays.
  deleteIcon(0)->click();
  confirm = dialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  confirm->findChild<QPushButton*>("confirmOk")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/schedule/cancel") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages/schedule/cancel")->jsonObject(), (QJsonObject{{"id", 7}}));
  EXPECT_TRUE(snackSays("error_short"));
  EXPECT_EQ(rows(), 2);

  // Withdrawn: the row leaves; the last one leaves "no_scheduled".
  service.on("POST", "/messages/schedule/cancel", FakeReply::json(QJsonObject{}));
  for (const qint64 id : {8, 7}) {
    deleteIcon(id == 8 ? 1 : 0)->click();
    confirm = dialog("confirmActionDialog");
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton*>("confirmOk")->click();
    ASSERT_TRUE(spinUntil([&] { return service.last("POST", "/messages/schedule/cancel")->jsonObject() ==
                                        QJsonObject{{"id", id}}; }));
    ASSERT_TRUE(spinUntil([&] { return rows() == (id == 8 ? 1 : 0); }));
  }
  EXPECT_EQ(labelsIn(sheet, "noScheduled"), QStringList{L10n::t("no_scheduled")});
  EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ChannelToolsPageTest, ACopiedLinkOpensInTheWebApp) {
  const ServiceAddresses before = ServerConfig::addresses();
  ServiceAddresses a = before;
  a.webBase = "https://web.example";
  ServerConfig::setAddresses(a);
  open();
  page->runMessageAction("copylink", chatMsg(42));
  EXPECT_EQ(QApplication::clipboard()->text(), "https://web.example/channels/c1/42");
  EXPECT_TRUE(snackSays("link_copied"));
  service.on("GET", "/dm/history", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  open(std::make_shared<DmChatSource>("Bob", "alice"), true);
  page->runMessageAction("copylink", chatMsg(42));
  EXPECT_EQ(QApplication::clipboard()->text(), "https://web.example/channels/dm:alice:bob/42");
  ServerConfig::setAddresses(before);
}

TEST_F(ChannelToolsPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/messages/pins",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{chatMsg(1, "bob", "the plan for friday: meet at the "
                                                                               "station at nine, bring water, a jacket "
                                                                               "and something to read on the train"),
                                                                 chatMsg(3, "cem", "snacks")}}}));
  service.on("GET", "/messages/search",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{chatMsg(3, "cem", "I bring the snacks"),
                                                                 chatMsg(9, "dana", "snacks again?")}}}));
  service.on("POST", "/ai/catchup",
             FakeReply::json(QJsonObject{{"summary", "Bob set out the plan for Friday. Cem brings the snacks and "
                                                     "Dana the drinks; nobody has claimed the music yet."},
                                         {"redacted", 2}}));
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  QPointer<TextChannelPage> shown;
  auto build = [this, &shown](QWidget* host) {
    TextChannelPage::Params p;
    p.channelId = "c1";
    p.name = "general";
    p.username = "amy";
    auto* built = new TextChannelPage(p, host);
    shown = built;
    return built;
  };
  auto opening = [this, &shown](const char* tool, const char* sheetName, std::function<void()> fill = {}) {
    return [this, &shown, tool, sheetName, fill] {
      EXPECT_TRUE(spinUntil([&] { return shown && shown->model().loaded(); }));
      if (QLatin1String(tool) == QLatin1String("act_assistant")) {
        EXPECT_TRUE(spinUntil([&] { return shown->model().assistant().active; }));
      }
      if (QToolButton* b = shown->findChild<QToolButton*>(tool)) b->click();
      if (fill) fill();
      EXPECT_TRUE(spinUntil([&] {
        clock->advance(300);
        QWidget* w = shown->window()->findChild<QWidget*>(sheetName);
        return w && w->isVisible();
      }));
      clock->advance(300);
      QCoreApplication::processEvents();
    };
  };
  auto typeSearch = [this] {
    QDialog* ask = dialog("searchDialog");
    if (!ask) return;
    ask->findChild<QLineEdit*>("searchField")->setText("snacks");
    pressDialogButton(ask, "search");
  };
  expectShots(saveShots({"chat_pins_sheet", build, sizes, opening("act_pins", "pinsSheet")}), 2);
  expectShots(saveShots({"chat_search_results", build, sizes, opening("act_search", "searchResultsSheet", typeSearch)}), 2);
  expectShots(saveShots({"chat_catchup_sheet", build, sizes, opening("act_catchup", "catchUpSheet")}), 2);
  service.on("GET", "/ai/assistant/status",
             FakeReply::json(QJsonObject{{"active", true}, {"mode", "voice"}, {"scope", "me"}, {"speech", true}, {"addedBy", "bob"}}));
  expectShots(saveShots({"chat_assistant_info", build, sizes, opening("act_assistant", "assistantInfoSheet")}), 2);

  // The two dialogs are windows of their own, pictured alone.
  auto openedDialog = [this](const char* name, std::function<void(QWidget*)> start) {
    return [this, name, start](QWidget* host) -> QWidget* {
      start(host);
      QDialog* d = dialog(name);
      return d ? static_cast<QWidget*>(d) : host;
    };
  };
  expectShots(saveShots({"chat_assistant_summon",
                         openedDialog("assistantSummonDialog", [](QWidget* host) { askSummonChoice(host, true); }),
                         {}}));
  expectShots(saveShots({"chat_purge_confirm", openedDialog("purgeConfirm", [](QWidget* host) { confirmPurge(host); }), {}}));
  service.on("POST", "/translate", FakeReply::json(QJsonObject{{"text", "Ich bringe die Snacks mit, und Dana die Getränke."}}));
  expectShots(saveShots({"chat_translation",
                         openedDialog("translationDialog",
                                      [this](QWidget* host) {
                                        showTranslation(host, "I bring the snacks, and Dana the drinks.", "de");
                                        spinUntil([] {
                                          for (QWidget* w : QApplication::topLevelWidgets()) {
                                            if (w->findChild<QLabel*>("translationText")) return true;
                                          }
                                          return false;
                                        });
                                      }),
                         {}}));
}

TEST_F(ChannelToolsPageTest, ReplyShowsTheBarAndSendsTheTargetsId) {
  open();
  service.on("POST", "/messages", FakeReply::json(QJsonObject{{"id", 5}}));
  page->runMessageAction("reply", chatMsg(3, "cem", "I bring the snacks"));
  QWidget* bar = page->findChild<QWidget*>("replyBar");
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isVisible());
  QStringList texts;
  for (QLabel* l : bar->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(L10n::t("replying_to_w") + " cem: I bring the snacks")) << texts.join("|").toStdString();
  auto* field = page->findChild<QPlainTextEdit*>("composerField");
  field->setFocus();
  QTest::keyClicks(field, "great");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages") == 1; }));
  const QJsonObject body = service.last("POST", "/messages")->jsonObject();
  EXPECT_EQ(body.value("text").toString(), "great");
  EXPECT_EQ(body.value("replyTo").toInteger(), 3);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(ChannelToolsPageTest, APollNeedsAQuestionAndTwoOptionsAndItsAnswerIsNotShown) {
  open();
  struct Case {
    const char* name;
    QString question;
    QStringList fields;
    bool multi;
    bool anonymous;
    FakeReply reply;
    QJsonArray sent;  // empty: nothing sent, "poll_need" shown
  };
  const QList<Case> cases{
      {"three fields, the blank middle one dropped", "  Lunch?  ", {"pizza", "   ", " soup "}, true, false,
       FakeReply::json(QJsonObject{}), QJsonArray{"pizza", "soup"}},
      {"refused: nothing is said", "Lunch?", {"pizza", "soup"}, false, true, FakeReply::error("no", 403),
       QJsonArray{"pizza", "soup"}},
      {"one option", "Lunch?", {"pizza", ""}, false, false, FakeReply::json(QJsonObject{}), {}},
      {"no question", "   ", {"pizza", "soup"}, false, false, FakeReply::json(QJsonObject{}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearLog();
    service.on("POST", "/polls/create", c.reply);
    tap("act_poll");
    auto* d = qobject_cast<PollCreateDialog*>(dialog("pollDialog"));
    ASSERT_TRUE(d);
    d->findChild<QLineEdit*>("pollQuestion")->setText(c.question);
    while (d->findChildren<QLineEdit*>("pollOption").size() < c.fields.size()) d->addOption();
    const QList<QLineEdit*> fields = d->findChildren<QLineEdit*>("pollOption");
    for (int i = 0; i < c.fields.size(); ++i) fields[i]->setText(c.fields[i]);
    d->findChild<QCheckBox*>("pollMulti")->setChecked(c.multi);
    d->findChild<QCheckBox*>("pollAnonymous")->setChecked(c.anonymous);
    d->accept();
    if (c.sent.isEmpty()) {
      EXPECT_TRUE(snackSays("poll_need"));
      ASSERT_TRUE(spinUntilAppAnswered());
      EXPECT_EQ(service.count("POST", "/polls/create"), 0);
      continue;
    }
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/polls/create") == 1; }));
    const QJsonObject body = service.last("POST", "/polls/create")->jsonObject();
    EXPECT_EQ(body.value("channel").toString(), "c1");
    EXPECT_EQ(body.value("question").toString(), "Lunch?");
    EXPECT_EQ(body.value("options").toArray(), c.sent);
    EXPECT_EQ(body.value("multi").toBool(), c.multi);
    EXPECT_EQ(body.value("anonymous").toBool(), c.anonymous);
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/messages") == 1; }));
    EXPECT_FALSE(snacks().contains(L10n::t("error_short")));
  }
}

TEST(PollCreateDialogTest, StartsWithTwoOptionFieldsAndStopsAddingAtTen) {
  PollCreateDialog dialog;
  EXPECT_EQ(dialog.findChildren<QLineEdit*>("pollOption").size(), 2);
  auto* add = dialog.findChild<QPushButton*>("pollAddOption");
  ASSERT_TRUE(add);
  for (int i = 0; i < 12 && add->isEnabled(); ++i) add->click();
  EXPECT_EQ(dialog.findChildren<QLineEdit*>("pollOption").size(), 10);
  EXPECT_FALSE(add->isEnabled());
  dialog.addOption();
  EXPECT_EQ(dialog.optionFields().size(), 10);
}

TEST(TranslationOutcome, StatusesToTextOrReason) {
  struct Case {
    int status;
    QJsonObject body;
    QString text;
    QString errorKey;
  };
  const QList<Case> cases{
      {200, QJsonObject{{"text", "Hallo"}}, "Hallo", ""},
      {201, QJsonObject{}, "", ""},  // no text: an empty translation
      {503, QJsonObject{{"text", "x"}}, "", "tr_unavailable"},
      {500, QJsonObject{}, "", "tr_failed"},
      {408, QJsonObject{}, "", "tr_failed"},
      {0, QJsonObject{}, "", "tr_failed"},
  };
  for (const Case& c : cases) {
    const TranslationReply r = translationOutcome(c.status, c.body);
    EXPECT_EQ(r.text, c.text) << c.status;
    EXPECT_EQ(r.errorKey, c.errorKey) << c.status;
  }
}

TEST_F(ChannelToolsPageTest, TranslateAsksInTheUiLanguageAndShowsTheOutcome) {
  open();
  struct Case {
    const char* name;
    FakeReply reply;
    const char* label;  // the label that appears
    QString text;
  };
  const QList<Case> cases{
      {"translated", FakeReply::json(QJsonObject{{"text", "Ich bringe die Snacks"}}), "translationText",
       "Ich bringe die Snacks"},
      {"unavailable", FakeReply::error("down", 503), "translationError", L10n::t("tr_unavailable")},
      {"refused", FakeReply::error("bad", 400), "translationError", L10n::t("tr_failed")},
      {"dropped", FakeReply::dropped(), "translationError", L10n::t("tr_failed")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearLog();
    service.on("POST", "/translate", c.reply);
    page->runMessageAction("translate", chatMsg(3, "cem", "I bring the snacks"));
    QDialog* d = dialog("translationDialog");
    ASSERT_TRUE(d);
    ASSERT_TRUE(spinUntil([&] { return d->findChild<QLabel*>(c.label) != nullptr; }));
    EXPECT_EQ(d->findChild<QLabel*>(c.label)->text(), c.text);
    EXPECT_EQ(service.last("POST", "/translate")->jsonObject(), (QJsonObject{{"text", "I bring the snacks"}, {"to", "en"}}));
    d->reject();
    ASSERT_TRUE(spinUntil([&] { return noDialog("translationDialog"); }));
  }
  service.clearLog();
  page->runMessageAction("translate", chatMsg(4, "dana", "   "));
  QCoreApplication::processEvents();
  EXPECT_TRUE(noDialog("translationDialog"));
  EXPECT_EQ(service.count("POST", "/translate"), 0);
}

TEST_F(ChannelToolsPageTest, SelectTextCopiesAllOfIt) {
  open();
  page->runMessageAction("selecttext", chatMsg(1, "bob", "line one\nline two"));
  QDialog* d = dialog("selectableText");
  ASSERT_TRUE(d);
  d->findChild<QPushButton*>("copyAll")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "line one\nline two");
  EXPECT_TRUE(snackSays("copied"));
  EXPECT_TRUE(spinUntil([&] { return noDialog("selectableText"); }));
}

TEST_F(ChannelToolsPageTest, ReactorsListTheNamesOrNothingWhenRefused) {
  open();
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<QStringList> rows;  // none: no sheet
  };
  const QList<Case> cases{
      {"two people", FakeReply::json(QJsonObject{{"users", QJsonArray{"bob", "cem"}}}), QStringList{"bob", "cem"}},
      {"nobody", FakeReply::json(QJsonObject{{"users", QJsonArray{}}}), QStringList{}},
      {"refused", FakeReply::error("no", 500), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearLog();
    service.on("GET", "/messages/reactors", c.reply);
    emit page->list()->reactorsRequested(3, QString::fromUtf8("🔥"));
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/messages/reactors") == 1; }));
    const RecordedRequest asked = *service.last("GET", "/messages/reactors");
    EXPECT_EQ(asked.query.queryItemValue("messageId"), "3");
    EXPECT_EQ(asked.query.queryItemValue("emoji", QUrl::FullyDecoded), QString::fromUtf8("🔥"));
    if (!c.rows) {
      ASSERT_TRUE(spinUntilAppAnswered());
      EXPECT_TRUE(noDialog("rowsSheet"));
      EXPECT_TRUE(snacks().isEmpty());
      continue;
    }
    QDialog* d = dialog("rowsSheet");
    ASSERT_TRUE(d);
    QStringList texts;
    for (QLabel* l : d->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("🔥 %1 ").arg(c.rows->size()) + L10n::t("people_word")))
        << texts.join("|").toStdString();
    QListWidget* list = d->findChild<QListWidget*>();
    QStringList names;
    for (int i = 0; list && i < list->count(); ++i) names << list->item(i)->text();
    EXPECT_EQ(names, *c.rows);
    d->reject();
    ASSERT_TRUE(spinUntil([&] { return noDialog("rowsSheet"); }));
  }
}

TEST_F(ChannelToolsPageTest, ACancelledDeleteSendsNothingAndDoesNotReload) {
  open();
  service.clearLog();
  page->runMessageAction("delete", chatMsg(2, "amy", "sounds good"));
  QDialog* confirm = dialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->findChild<QLabel*>("confirmMessage")->text(), L10n::t("delete") + "?");
  confirm->findChild<QPushButton*>("confirmCancel")->click();
  ASSERT_TRUE(spinUntil([&] { return noDialog("confirmActionDialog"); }));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/messages/delete"), 0);
  EXPECT_EQ(service.count("GET", "/messages"), 0);
  EXPECT_EQ(ids(page->model()), (QList<qint64>{1, 2, 3, 4}));
}

// The composer folds its tools into the menu below 48 px per tool plus 276 px
// of the row's inner width (the row keeps 12 px on either side).
TEST_F(ChannelToolsPageTest, TheComposerTurnsNarrowAtItsThreshold) {
  struct Case {
    const char* name;
    bool direct;
    bool assistant;
    bool stickers;
    int narrowBelow;  // inner width
  };
  const QList<Case> cases{
      {"channel, assistant and stickers: 8 tools", false, true, true, 660},
      {"channel: 6 tools", false, false, false, 564},
      {"direct conversation: 3 tools", true, false, false, 420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings::guildStickers.clear();
    if (c.stickers) AppSettings::guildStickers = {QJsonObject{{"id", "s1"}, {"name", "wave"}, {"url", "u"}}};
    if (c.direct) {
      service.on("GET", "/dm/history", FakeReply::json(QJsonObject{{"messages", toolsConversation()}}));
      open(std::make_shared<DmChatSource>("bob", "amy"), true);
    } else {
      open();
    }
    if (c.assistant) page->model().handleEvent(event("AI_ASSISTANT", "c1", QJsonObject{{"active", true}}));
    auto* row = page->findChild<ChatComposerRow*>();
    ASSERT_TRUE(row);
    for (const auto& [inner, narrow] : QList<std::pair<int, bool>>{{c.narrowBelow - 1, true}, {c.narrowBelow, false}}) {
      page->resize(inner + 24, 560);
      QCoreApplication::processEvents();
      ASSERT_EQ(row->width(), inner + 24);
      EXPECT_EQ(row->narrow(), narrow) << inner;
      QToolButton* more = page->findChild<QToolButton*>("moreTools");
      ASSERT_TRUE(more);
      EXPECT_EQ(more->isVisible(), narrow) << inner;
    }
  }
  AppSettings::guildStickers.clear();
}

TEST(PollCreateDialogTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"chat_poll_dialog", [](QWidget* host) -> QWidget* {
                  auto* dialog = new PollCreateDialog(host);
                  dialog->findChild<QLineEdit*>("pollQuestion")->setText("Lunch?");
                  dialog->addOption();
                  dialog->findChildren<QLineEdit*>("pollOption").first()->setText("pizza");
                  dialog->show();
                  return dialog;
                }};
  expectShots(saveShots(spec));
}

