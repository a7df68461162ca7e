/*
 * Drives the direct message inbox and the one-to-one and group pages against scripted service
 * replies and a clock that moves only when a test advances it. The fixture registers the
 * conversation and group lists before a page exists; open() then shows an inbox and waits for its
 * first load, so load counts start from one. Tests act through clicks, pushed events and launched
 * coroutines, then look up widgets by object name and read the recorded requests. A later reply
 * for the same route replaces the earlier one, so a reply meant for the first load must be
 * registered before open().
 */
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/social/dm/presentation/pages/dm_inbox_page.h"
#include "features/social/dm/presentation/pages/dm_page.h"
#include "features/social/dm/presentation/views/conversation_view.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"
#include "shared/widgets/spinner.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class DmPagesTest : public SocialPageEnv {
 protected:
  DmPagesTest() {
    AppSettings::resetForTesting();
    // Start-up installs the call starter process-wide; a suite that wired
    // the app earlier in this process leaves its own behind.
    setCallStarter({});
    // Each conversation serves one badge case: 150 is over the cap of 99, 0 must give no badge,
    // and 5 would show one unless the conversation is muted. Changing a count here changes what
    // the badge tests prove.
    service.on("GET", "/dm/conversations",
               FakeReply::json(QJsonArray{QJsonObject{{"username", "ada"}, {"unread", 150}, {"last", "hi"}, {"status", "online"}},
                                          QJsonObject{{"username", "bob"}, {"unread", 0}, {"last", "bye"}},
                                          QJsonObject{{"username", "cem"}, {"unread", 5}, {"last", "psst"}}}));
    // g1 has neither a name nor a last message, so its row has to fall back for both texts; g2 has
    // both, and one unread message.
    service.on("GET", "/dm/groups",
               FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}, {"members", QJsonArray{"a", "b", "c"}}},
                                          QJsonObject{{"id", "g2"}, {"name", "Raid"}, {"last", "go"}, {"unread", 1}}}));
  }
  ~DmPagesTest() override {
    // Tests install starters that capture their local variables by reference. Leaving one in place
    // would let a later test call into a stack frame that is gone.
    setCallStarter({});
    setConversationViewFactory({});
    AppSettings::resetForTesting();
  }

  // The default width is wide enough for the side pane; pass a smaller one to start in the narrow
  // layout.
  std::unique_ptr<DMInboxPage> open(int width = 1000) {
    auto page = std::make_unique<DMInboxPage>(*container, "tok", "demo");
    page->resize(width, 600);
    page->show();
    // A finished load alone is not enough: the spinner must be gone too, or the lookups that
    // follow could run before the rows are there.
    EXPECT_TRUE(spinUntil([&] { return page->loads() == 1 && !page->findChild<Spinner*>(); }));
    settle();
    return page;
  }

  // Takes the first widget with both the object name and the property value, or null when none
  // matches. Look a row up again after a reload instead of keeping the pointer, since the list may
  // have been rebuilt.
  static QWidget* rowNamed(QWidget* page, const char* objectName, const char* property, const QString& value) {
    for (auto* r : page->findChildren<QWidget*>(objectName)) {
      if (r->property(property).toString() == value) return r;
    }
    return nullptr;
  }
  // The row must exist and carry the label: neither this nor title() checks for null.
  static QString subtitle(QWidget* row) { return row->findChild<QLabel*>("row_subtitle")->text(); }
  static QString title(QWidget* row) { return row->findChild<QLabel*>("row_title")->text(); }
  // Null here is a meaningful answer: the row shows no badge at all, as opposed to a badge with
  // some text.
  static QLabel* badge(QWidget* row) { return row->findChild<QLabel*>("unread_badge"); }
};

}  // namespace

TEST_F(DmPagesTest, GroupsComeFirstWithTheirFallbackTexts) {
  auto page = open();
  QStringList headers;
  for (auto* h : page->findChildren<QLabel*>("section_header")) headers << h->text();
  // Comparing the whole list checks the order and also that no further section header is present.
  EXPECT_EQ(headers, (QStringList{t("groups_h"), t("dms_h")}));
  QWidget* unnamed = rowNamed(page.get(), "group_row", "groupId", "g1");
  EXPECT_EQ(title(unnamed), t("new_group"));
  // With no last message the subtitle counts the members, and g1 lists a, b and c, hence 3.
  EXPECT_EQ(subtitle(unnamed), "3 " + t("members_word"));
  EXPECT_EQ(subtitle(rowNamed(page.get(), "group_row", "groupId", "g2")), "go");
}

TEST_F(DmPagesTest, BadgesCapAt99AndMutedConversationsShowNone) {
  // Muted before the page opens, so that the first rendering already sees the preference.
  AppSettings::applyNotifPref("dm", "cem", "nothing", {});
  auto page = open();
  EXPECT_EQ(badge(rowNamed(page.get(), "conversation_row", "username", "ada"))->text(), "99+");
  QWidget* bob = rowNamed(page.get(), "conversation_row", "username", "bob");
  EXPECT_FALSE(badge(bob));
  EXPECT_FALSE(bob->findChild<QLabel*>("row_title")->font().bold());
  // Confirms that the preference really counts as muted; otherwise a missing badge below would say
  // nothing about muting.
  ASSERT_TRUE(AppSettings::isDmMuted("cem"));
  QWidget* cem = rowNamed(page.get(), "conversation_row", "username", "cem");
  EXPECT_FALSE(badge(cem));
  EXPECT_FALSE(cem->findChild<QLabel*>("row_title")->font().bold());
  EXPECT_TRUE(rowNamed(page.get(), "conversation_row", "username", "ada")->findChild<QLabel*>("row_title")->font().bold());
}

// Events restart a wait of 300. They arrive at 0, 200 and 400, so the load is due at 700: the
// clock stands at 699 for the first check and at 700 for the second. A wait counted from the first
// event would have loaded at 300 and failed the first check.
TEST_F(DmPagesTest, ABurstOfEventsGivesOneLoadAfterTheLast) {
  auto page = open();
  push("DM_CREATE");
  clock->advance(200);
  push("DM_UPDATE");
  clock->advance(200);
  push("GROUP_READ");
  push("DM_READ");
  clock->advance(299);
  EXPECT_EQ(page->loads(), 1);
  clock->advance(1);
  EXPECT_EQ(page->loads(), 2);
  settle();
  EXPECT_EQ(page->loads(), 2);
  // One request from opening the page and one for the whole burst.
  EXPECT_EQ(service.count("GET", "/dm/conversations"), 2);
  // On its own GROUP_READ causes no load, even long after the wait would have run out, so in the
  // burst above it was DM_READ that set the final deadline.
  push("GROUP_READ");
  clock->advance(1000);
  EXPECT_EQ(page->loads(), 2);
}

TEST_F(DmPagesTest, WideWindowsOpenInThePaneNarrowOnesPush) {
  auto page = open(900);
  QSignalSpy pushed(page.get(), &DMInboxPage::pushRequested);
  // With nothing selected yet, the pane holds a placeholder.
  EXPECT_TRUE(page->findChild<QWidget*>("select_conversation"));
  click(rowNamed(page.get(), "conversation_row", "username", "ada"));
  EXPECT_EQ(page->selectedPeer(), std::optional<QString>("ada"));
  EXPECT_TRUE(page->findChild<QWidget*>("dm-ada"));
  EXPECT_TRUE(rowNamed(page.get(), "conversation_row", "username", "ada")->property("selected").toBool());
  // The pane took the conversation, so the same click must not also ask for a page push.
  EXPECT_TRUE(pushed.isEmpty());

  // Crosses from the wide to the narrow layout on a living page. The events are processed before
  // the click so that the row is clicked with the new layout in force.
  page->resize(700, 600);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->findChild<QWidget*>("inbox_pane")->isVisible());
  click(rowNamed(page.get(), "group_row", "groupId", "g2"));
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed.first().first().toString(), "/group/g2?title=Raid");
  // Hiding and showing stands in for going to the pushed page and coming back, which must load the
  // list once more after a row was pushed.
  page->hide();
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->loads() == 2; }));
}

// The group open in the pane is read there: its own row drops its badge once
// the service counts it read, with no other conversation chosen.
TEST_F(DmPagesTest, TheOpenGroupsRowClearsItsBadgeOnceItIsRead) {
  // Plays the service's memory: the read request sets it, and every later group listing then
  // reports 0 unread instead of 1. Both handlers share it by reference.
  bool read = false;
  service.on("GET", "/dm/groups", [&read](const RecordedRequest&) {
    return FakeReply::json(QJsonArray{QJsonObject{{"id", "g2"}, {"name", "Raid"}, {"last", "go"}, {"unread", read ? 0 : 1}}});
  });
  service.on("GET", "/dm/groups/history",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"id", 7}, {"username", "ada"}, {"text", "go"}}}}}));
  service.on("POST", "/dm/groups/read", [&read](const RecordedRequest&) {
    read = true;
    return FakeReply::json(QJsonObject{});
  });
  // The pane's conversation as the app shows it.
  setConversationViewFactory([](std::shared_ptr<ChatSource> source, const QString& name, QWidget* parent) -> QWidget* {
    TextChannelPage::Params params;
    params.name = name;
    params.username = QStringLiteral("demo");
    params.source = std::move(source);
    // The page sits inside the inbox pane here instead of being a page of its own.
    params.embedded = true;
    auto* chat = new TextChannelPage(std::move(params));
    // Handing the widget to the parent also hands over its ownership; nothing else deletes it.
    chat->setParent(parent);
    return chat;
  });
  auto page = open(1000);
  QWidget* row = rowNamed(page.get(), "group_row", "groupId", "g2");
  ASSERT_TRUE(row && badge(row));
  EXPECT_EQ(badge(row)->text(), "1");
  // Sends the press to the native window, not to the row, so Qt itself finds the widget under the
  // point. The page is the top-level widget, so the row's centre mapped into the page is also the
  // window position.
  QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, row->mapTo(page.get(), row->rect().center()));
  ASSERT_EQ(page->selectedGroup(), std::optional<QString>("g2"));
  // The badge can only go after the service has been told, so this wait tells a request that was
  // not sent apart from a row that was not refreshed.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/dm/groups/read") >= 1; }));
  EXPECT_TRUE(spinUntil([&] {
    // The row is fetched anew on each pass, and a missing row counts as not ready yet, because a
    // reload may replace it.
    QWidget* now = rowNamed(page.get(), "group_row", "groupId", "g2");
    return now && !badge(now);
  })) << "the row still shows its count";
  // Refreshing the list must not drop or change the selection.
  EXPECT_EQ(page->selectedGroup(), std::optional<QString>("g2")) << "still the open one";
}

TEST_F(DmPagesTest, ConversationFailureWithEmptyGroupsIsNotAnError) {
  // Registered after the fixture's replies and before open(), so the first load already sees one
  // failure and one empty list. That combination must look like an empty inbox.
  service.on("GET", "/dm/conversations", FakeReply::error("x", 500));
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{}));
  auto page = open();
  EXPECT_TRUE(page->findChild<QLabel*>("no_dms"));
  EXPECT_FALSE(page->findChild<QWidget*>("inbox_error"));

  // Conversations still answer 500 from above, so now both requests fail, and only then is the
  // error shown.
  service.on("GET", "/dm/groups", FakeReply::error("x", 500));
  await(page->load());
  ASSERT_TRUE(page->findChild<QWidget*>("inbox_error"));
  // Only the groups recover; the retry must show g9 although the conversations go on failing.
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "g9"}}}));
  click(page->findChild<QPushButton*>("retry_button"));
  ASSERT_TRUE(spinUntil([&] { return rowNamed(page.get(), "group_row", "groupId", "g9") != nullptr; }));
}

TEST_F(DmPagesTest, CreatingAGroupSendsTheCleanedMembers) {
  // The text is split at commas, each part is trimmed and blank parts are dropped, so four parts
  // leave two names.
  EXPECT_EQ(DMInboxPage::membersFromText("  ann , ,bob ,"), (QStringList{"ann", "bob"}));
  EXPECT_TRUE(DMInboxPage::membersFromText(" , ,, ").isEmpty());

  auto page = open();
  QSignalSpy pushed(page.get(), &DMInboxPage::pushRequested);
  service.on("POST", "/dm/groups/create", FakeReply::json(QJsonObject{{"id", "g5"}}));
  bool done = false;
  // createGroup() suspends until its dialog is answered. Launching it leaves the test free to fill
  // in the dialog, and the flag tells when the coroutine has ended; awaiting it directly would
  // leave nobody to answer.
  auto create = launch([&]() -> QCoro::Task<> {
    co_await page->createGroup();
    done = true;
  });
  answerPrompt("create_group_dialog", {"", "  ann , ,bob ,"});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.last("POST", "/dm/groups/create")->jsonObject(),
            (QJsonObject{{"name", ""}, {"members", QJsonArray{"ann", "bob"}}}));
  ASSERT_EQ(pushed.size(), 1);
  // The name was left empty, so the title is made from the members: "ann, bob", with the comma as
  // %2C and the space as %20.
  EXPECT_EQ(pushed.first().first().toString(), "/group/g5?title=ann%2C%20bob");

  // Neither reply may open a page: the first has an id but status 201, the second has no id to
  // open.
  for (const FakeReply& reply : {FakeReply::json(QJsonObject{{"id", "g6"}}, 201), FakeReply::json(QJsonObject{})}) {
    service.on("POST", "/dm/groups/create", reply);
    done = false;
    auto failing = launch([&]() -> QCoro::Task<> {
      co_await page->createGroup();
      done = true;
    });
    answerPrompt("create_group_dialog", {"Raid", "ann"});
    ASSERT_TRUE(spinUntil([&] { return done; }));
  }
  // Still the single push from the successful creation.
  EXPECT_EQ(pushed.size(), 1);

  // The text " , ," yields no members, so a given name alone must not lead to a request. The count
  // is compared with its value just before, since earlier creations are in the log too.
  const int sent = service.count("POST", "/dm/groups/create");
  done = false;
  auto empty = launch([&]() -> QCoro::Task<> {
    co_await page->createGroup();
    done = true;
  });
  answerPrompt("create_group_dialog", {"x", " , ,"});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.count("POST", "/dm/groups/create"), sent);
}

TEST_F(DmPagesTest, GroupActionsTrimAndReportTheStatus) {
  GroupDMPage page(*container, "tok", "demo", "g1", "");
  page.show();
  QSignalSpy closed(&page, &GroupDMPage::closeRequested);
  service.on("POST", "/dm/groups/rename", FakeReply::empty(200));
  service.on("POST", "/dm/groups/add", FakeReply::empty(200));

  bool done = false;
  auto blank = launch([&]() -> QCoro::Task<> {
    co_await page.rename();
    done = true;
  });
  QDialog* d = dialogNamed("rename_group_dialog");
  ASSERT_TRUE(d);
  // The page was built with an empty title, and the prompt starts from that title, not from a
  // fallback text.
  EXPECT_EQ(d->findChild<QLineEdit*>("prompt_field_0")->text(), "");
  answerPrompt("rename_group_dialog", {"   "});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.count("POST", "/dm/groups/rename"), 0);

  done = false;
  auto add = launch([&]() -> QCoro::Task<> {
    co_await page.addMember();
    done = true;
  });
  answerPrompt("add_member_dialog", {"  Zeynep  "});
  ASSERT_TRUE(spinUntil([&] { return done; }));
  // Only the surrounding blanks go; the capital letter of the name is kept.
  EXPECT_EQ(service.last("POST", "/dm/groups/add")->jsonObject(), (QJsonObject{{"group", "g1"}, {"username", "Zeynep"}}));

  // The refusal has to come first. The spy adds up over both rounds, so it must read 0 after the
  // 403 and 1 after the 200.
  for (const auto& [status, closes] : {std::pair{403, false}, std::pair{200, true}}) {
    service.on("POST", "/dm/groups/leave", FakeReply::json(QJsonObject{}, status));
    done = false;
    auto leave = launch([&]() -> QCoro::Task<> {
      co_await page.leave();
      done = true;
    });
    // Asked under its own heading, the red button saying what it does.
    QDialog* asked = dialogNamed(QStringLiteral("confirmActionDialog"));
    ASSERT_TRUE(asked);
    ASSERT_TRUE(asked->findChild<QLabel*>("dialog_title"));
    EXPECT_EQ(asked->findChild<QLabel*>("dialog_title")->text(), L10n::t("leave_grp"));
    EXPECT_EQ(asked->findChild<QLabel*>("confirmMessage")->text(), L10n::t("confirm_leave_grp"));
    EXPECT_EQ(asked->findChild<QPushButton*>("confirmOk")->text(), L10n::t("leave"));
    EXPECT_EQ(asked->findChild<QPushButton*>("confirmCancel")->text(), L10n::t("cancel"));
    answerConfirm(true);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(closed.size(), closes ? 1 : 0) << status;
  }
}

TEST_F(DmPagesTest, TheCallButtonIsDisabledWithoutAStarterAndShowsFailures) {
  {
    // Built while no starter is installed; the page is scoped so that it is gone before one is set
    // for the pages below.
    DMPage page("tok", "demo", "ada");
    EXPECT_FALSE(page.findChild<QToolButton*>("call_button")->isEnabled());
    EXPECT_TRUE(page.findChild<QWidget*>("dm-ada"));
  }
  QStringList calls;
  // Records the three arguments joined by bars, so an empty place shows which target was not
  // given. The returned text is the failure reason.
  setCallStarter([&](QString me, QString peer, QString group) -> QCoro::Task<std::optional<QString>> {
    calls << me + "|" + peer + "|" + group;
    co_return QStringLiteral("busy");
  });
  DMPage dm("tok", "demo", "ada");
  EXPECT_TRUE(dm.findChild<QToolButton*>("call_button")->isEnabled());
  await(dm.startCall());
  GroupDMPage group(*container, "tok", "demo", "g1", "Raid");
  await(group.startCall());
  // A peer call leaves the group empty and a group call leaves the peer empty.
  EXPECT_EQ(calls, (QStringList{"demo|ada|", "demo||g1"}));
}

// The wide pane had no call button: calls started only from the pushed page.
TEST_F(DmPagesTest, TheWidePaneRingsThePeerOrTheGroupItShows) {
  QStringList calls;
  setCallStarter([&](QString me, QString peer, QString group) -> QCoro::Task<std::optional<QString>> {
    calls << me + "|" + peer + "|" + group;
    // No value means that the call started without a failure.
    co_return std::nullopt;
  });
  auto page = open(1000);
  click(rowNamed(page.get(), "conversation_row", "username", "ada"));
  auto* header = page->findChild<QWidget*>("pane_header");
  ASSERT_TRUE(header);
  auto* call = header->findChild<QToolButton*>("call_button");
  ASSERT_TRUE(call) << "no call button in the wide pane";
  EXPECT_TRUE(call->isEnabled());
  click(call);
  // Waiting for the first call before choosing the group keeps the recorded order fixed.
  ASSERT_TRUE(spinUntil([&] { return calls.size() == 1; }));
  click(rowNamed(page.get(), "group_row", "groupId", "g2"));
  settle();
  // The header is looked up again because choosing another conversation may rebuild the pane,
  // which would leave the earlier pointers stale.
  click(page->findChild<QWidget*>("pane_header")->findChild<QToolButton*>("call_button"));
  ASSERT_TRUE(spinUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (QStringList{"demo|ada|", "demo||g2"}));
}

TEST_F(DmPagesTest, Shots) {
  // Stops here unless pictures were asked for, so an ordinary run has to leave this test out.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"dm_inbox_page",
                [this](QWidget* host) {
                  auto* page = new DMInboxPage(*container, "tok", "demo", host);
                  // The host is the page's parent and so owns it.
                  return page;
                },
                {QSize(820, 560), QSize(1280, 800), QSize(700, 560)}, [this] { settle(); }};
  // One picture for each listed size; adding a size means raising this number.
  expectShots(saveShots(spec), 3);
  ShotSpec group{"group_dm_page",
                 [this](QWidget* host) { return new GroupDMPage(*container, "tok", "demo", "g2", "Raid", host); },
                 {QSize(820, 560)}, {}};
  expectShots(saveShots(group), 1);
}
