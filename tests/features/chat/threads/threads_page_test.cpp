#include "features/chat/threads/presentation/pages/threads_page.h"
#include "support/client_replies.h"

#include "threads_pages_env.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ThreadsPageTest : public ThreadsPagesEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/threads",
               FakeReply::json(QJsonObject{{"threads", QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Plans"},
                                                                              {"by", "ann"}, {"replies", 2}},
                                                                  QJsonObject{{"id", "t2"}, {"title", "Old"},
                                                                              {"by", "bob"}, {"archived", true}}}}}));
  }

  std::unique_ptr<ThreadsPage> open(const QString& channel = "c1") {
    auto page = std::make_unique<ThreadsPage>(channel, "general", recordingPusher());
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return !page->loading(); }, 8000)) << "the first load did not finish";
    return page;
  }

  // Fills the new-thread dialog and presses "create".
  void answerCreate(const QString& title, const QString& first) {
    QDialog* dialog = dialogNamed("new_thread_dialog");
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>("thread_title_field")->setText(title);
    dialog->findChild<QLineEdit*>("thread_first_field")->setText(first);
    click(dialog->findChild<QPushButton*>("dialog_ok"));
  }
};

}  // namespace

TEST_F(ThreadsPageTest, ListsThreadsWithTheirRowsAndArchivedMarks) {
  auto page = open();
  ASSERT_EQ(page->threads().size(), 2);
  auto* first = page->findChild<QWidget*>("thread_row_0");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->findChild<QLabel*>("thread_title")->text(), "Plans");
  EXPECT_EQ(first->findChild<QLabel*>("thread_subtitle")->text(),
            "ann • 2 " + L10n::t("replies_word"));
  auto* second = page->findChild<QWidget*>("thread_row_1");
  EXPECT_EQ(second->findChild<QLabel*>("thread_subtitle")->text(),
            "bob • 0 " + L10n::t("replies_word") + " • " + L10n::t("archived_adj"));
  EXPECT_EQ(second->findChild<QToolButton*>("thread_archive")->toolTip(), L10n::t("unarchive"));
  EXPECT_EQ(page->findChild<QLabel*>("app_bar_title")->text(), "🧵 general — " + L10n::t("threads_suffix"));
}

TEST_F(ThreadsPageTest, AFailedFirstLoadShowsNoThreadsAndAFailedReloadKeepsTheList) {
  service.on("GET", "/threads", FakeReply::error("down", 500));
  {
    auto page = open();
    EXPECT_FALSE(page->loading());
    EXPECT_TRUE(page->findChild<QLabel*>("threads_empty")->isVisible());
  }
  SetUp();
  auto page = open();
  ASSERT_EQ(page->threads().size(), 2) << "loads: " << gets("/threads");
  spinUntil([&] { return page->findChild<QWidget*>("thread_row_1")->isVisible(); });
  const QPointer<QWidget> row = page->findChild<QWidget*>("thread_row_1");
  service.on("GET", "/threads", FakeReply::error("down", 500));
  await(page->load());
  EXPECT_EQ(page->threads().size(), 2);
  // The rows stay as they were, not made again (and shown only later).
  ASSERT_TRUE(row) << "the failed reload made the rows again";
  EXPECT_TRUE(row->isVisible());
}

TEST_F(ThreadsPageTest, ReloadsOnReadyAndOnThisChannelsThreadEventsOnly) {
  startGateway();
  auto page = open("c1");
  ASSERT_TRUE(answered("/threads"));
  struct Case {
    const char* t;
    const char* c;
    bool reloads;
  };
  for (const Case& c : {Case{"THREAD_MESSAGE", "other", false}, Case{"THREAD_CREATE", "other", false},
                        Case{"MESSAGE_CREATE", "c1", false}, Case{"THREAD_MESSAGE", "c1", true},
                        Case{"THREAD_CREATE", "c1", true}}) {
    SCOPED_TRACE(std::string(c.t) + " " + c.c);
    const int before = gets("/threads");
    ASSERT_TRUE(deliver(c.t, c.c));
    ASSERT_TRUE(answered("/threads"));
    EXPECT_EQ(gets("/threads"), before + (c.reloads ? 1 : 0));
  }
  const int before = gets("/threads");
  ASSERT_TRUE(deliver("__ready"));
  ASSERT_TRUE(answered("/threads"));
  EXPECT_EQ(gets("/threads"), before + 1);
}

TEST_F(ThreadsPageTest, CreatingFollowsTheReplyAndRequiresAnId) {
  auto page = open();
  struct Case {
    const char* name;
    QString title;
    FakeReply reply;
    int posts;          // requests sent
    QString opened;     // route pushed, empty for none
    bool errorShown;
  };
  const QList<Case> cases = {
      {"blank title", "   ", FakeReply::json(QJsonObject{{"id", "x"}}), 0, {}, false},
      {"201", "Plan", FakeReply::json(QJsonObject{{"id", "t9"}}, 201), 1, {}, false},
      {"403", "Plan", FakeReply::error("no", 403), 1, {}, false},
      {"200 without id", "Plan", FakeReply::json(QJsonObject{{"ok", true}}), 1, {}, true},
      {"200 with an empty id", "Plan", FakeReply::json(QJsonObject{{"id", ""}}), 1, {}, true},
      {"200 with a numeric id", " Big plan ", FakeReply::json(QJsonObject{{"id", 77}}), 1,
       "/thread/77?title=Big%20plan", false},
      {"200 with an id needing escapes", "a/b?c", FakeReply::json(QJsonObject{{"id", "t/9#x"}}), 1,
       "/thread/t%2F9%23x?title=a%2Fb%3Fc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/threads/create", c.reply);
    service.clearLog();
    pushed.clear();
    if (auto* old = page->window()->findChild<QLabel*>("snackText")) old->setText(QString());
    auto task = page->create();
    answerCreate(c.title, " hello ");
    if (c.posts == 0) {
      ASSERT_TRUE(spinUntilAppAnswered());
      EXPECT_EQ(service.count("POST", "/threads/create"), 0);
      EXPECT_EQ(gets("/threads"), 0);
      continue;
    }
    ASSERT_TRUE(spinUntil([&] { return gets("/threads") >= 1; }));  // every sent creation reloads
    const auto sent = service.last("POST", "/threads/create");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->jsonObject(), (QJsonObject{{"channel", "c1"}, {"title", c.title.trimmed()}, {"body", "hello"}}));
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(pushed.isEmpty());
    } else {
      ASSERT_TRUE(spinUntil([&] { return !pushed.isEmpty(); }));
      EXPECT_EQ(pushed.value(0), c.opened);
      // Closing the thread view reloads the list.
      const int before = gets("/threads");
      closePushed();
      EXPECT_TRUE(spinUntil([&] { return gets("/threads") == before + 1; }));
    }
    EXPECT_EQ(snackText(page.get()) == L10n::t("error_short"), c.errorShown);
  }
}

TEST_F(ThreadsPageTest, ArchivingPostsTheFlagReloadsAndReportsRefusals) {
  auto page = open();
  for (const auto& [status, snack] : {std::pair{200, QString()}, {403, L10n::t("no_perm")}, {500, L10n::t("error_short")}}) {
    SCOPED_TRACE(status);
    service.on("POST", "/threads/archive", FakeReply::json(QJsonObject{}, status));
    const int before = gets("/threads");
    await(page->archive("t2", false));
    EXPECT_EQ(service.last("POST", "/threads/archive")->jsonObject(), (QJsonObject{{"thread", "t2"}, {"archived", false}}));
    EXPECT_TRUE(spinUntil([&] { return gets("/threads") == before + 1; }));
    if (!snack.isEmpty()) EXPECT_EQ(snackText(page.get()), snack);
  }
  // The row's button sends the opposite of the shown state.
  click(page->findChild<QWidget*>("thread_row_0")->findChild<QToolButton*>("thread_archive"));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/threads/archive") == 4; }));
  EXPECT_EQ(service.last("POST", "/threads/archive")->jsonObject(), (QJsonObject{{"thread", "t1"}, {"archived", true}}));
}

TEST_F(ThreadsPageTest, OpeningARowPushesTheEncodedRouteAndReloadsOnReturn) {
  service.on("GET", "/threads",
             FakeReply::json(QJsonObject{{"threads", QJsonArray{QJsonObject{{"id", "a b"}, {"title", "x&y=z"}}}}}));
  auto page = open();
  QTest::mouseClick(page->findChild<QWidget*>("thread_row_0"), Qt::LeftButton, {}, QPoint(60, 10));
  ASSERT_TRUE(spinUntil([&] { return !pushed.isEmpty(); }));
  EXPECT_EQ(pushed.first(), "/thread/a%20b?title=x%26y%3Dz");
  const int before = gets("/threads");
  closePushed();
  EXPECT_TRUE(spinUntil([&] { return gets("/threads") == before + 1; }));
}
