#include "core/app_kernel/app_settings.h"
#include "support/client_replies.h"
#include "support/user_click.h"
#include "shared/views/outside_link_probe.h"
#include "features/chat/threads/presentation/pages/thread_view_page.h"
#include "features/chat/threads/presentation/views/thread_message_layout.h"
#include "features/chat/threads/presentation/views/thread_message_list.h"

#include "core/server/server_config.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/uploads/pick_and_upload.h"

#include "threads_pages_env.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

constexpr qint64 kThreadBigId = 9007199254740993;  // above 2^53

QJsonArray threadMessages() {
  return QJsonArray{
      QJsonObject{{"id", 1}, {"username", "bob"}, {"text", "hello"}},
      QJsonObject{{"id", QJsonValue(kThreadBigId)}, {"username", "ann"}, {"text", "mine"}, {"edited", true},
                  {"reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", true}}}}},
      QJsonObject{{"username", "bob"}, {"text", "no id"}},
  };
}

class ThreadViewPageTest : public ThreadsPagesEnv {
 protected:
  void SetUp() override {
    ServerConfig::setAddresses({service.baseUrl(), service.baseUrl() + "/files", service.baseUrl()});
    service.on("GET", "/threads/messages", FakeReply::json(QJsonObject{{"messages", threadMessages()}}));
    service.on("POST", "/threads/send", FakeReply::json(QJsonObject{}));
  }
  void TearDown() override {
    setUploadFilePickerForTesting({});
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }

  ThreadMessageOps recordingOps() {
    ThreadMessageOps ops;
    ops.react = [this](QString emoji, qint64 id) -> QCoro::Task<int> {
      opsLog << QStringLiteral("react %1 %2").arg(emoji).arg(id);
      co_return opsStatus;
    };
    ops.deleteMessage = [this](qint64 id) -> QCoro::Task<int> {
      opsLog << QStringLiteral("delete %1").arg(id);
      co_return opsStatus;
    };
    ops.edit = [this](qint64 id, QString text) -> QCoro::Task<int> {
      opsLog << QStringLiteral("edit %1 %2").arg(id).arg(text);
      co_return opsStatus;
    };
    return ops;
  }

  std::unique_ptr<ThreadViewPage> open(const QString& thread = "t1") {
    auto page = std::make_unique<ThreadViewPage>(thread, "Plans", "ann", "tok", recordingOps());
    page->resize(820, 560);
    page->show();
    spinUntil([&] { return page->loaded(); });
    return page;
  }

  void type(ThreadViewPage& page, const QString& text) {
    page.composer()->setFocus();
    page.composer()->setPlainText(text);
  }
  void pressEnter(ThreadViewPage& page, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(page.composer(), Qt::Key_Return, mods);
  }
  int sends() const { return service.count("POST", "/threads/send"); }

  QStringList opsLog;
  int opsStatus = 200;
};

}  // namespace

TEST_F(ThreadViewPageTest, ShowsTheMessagesAndEndsAtTheNewest) {
  QJsonArray many;
  for (int i = 0; i < 60; ++i) many.append(QJsonObject{{"id", i + 1}, {"username", i % 2 ? "ann" : "bob"}, {"text", "line"}});
  service.on("GET", "/threads/messages", FakeReply::json(QJsonObject{{"messages", many}}));
  auto page = open();
  ASSERT_EQ(page->messages().size(), 60);
  QScrollBar* bar = page->list()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
  bar->setValue(0);
  await(page->load());
  EXPECT_TRUE(spinUntil([&] { return bar->value() == bar->maximum(); }));
  EXPECT_EQ(service.last("GET", "/threads/messages")->query.queryItemValue("thread"), "t1");
}

// The round jump button shows only once the list is more than 120 px above
// its end, stands at the rows' corner whatever the rows do, and a click on it
// brings the list back to its end, where it goes again.
TEST_F(ThreadViewPageTest, TheJumpButtonShowsWellAboveTheEndAndBringsTheListBack) {
  QJsonArray many;
  for (int i = 0; i < 60; ++i) many.append(QJsonObject{{"id", i + 1}, {"username", i % 2 ? "ann" : "bob"}, {"text", "line"}});
  service.on("GET", "/threads/messages", FakeReply::json(QJsonObject{{"messages", many}}));
  auto page = open();
  QScrollBar* bar = page->list()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 300 && bar->value() == bar->maximum(); }));
  auto* jump = page->findChild<QWidget*>("jumpToBottomFab");
  ASSERT_TRUE(jump);
  EXPECT_FALSE(jump->isVisible());
  bar->setValue(bar->maximum() - 120);
  EXPECT_FALSE(jump->isVisible());
  bar->setValue(bar->maximum() - 121);
  ASSERT_TRUE(jump->isVisible());
  const QRect rows = page->list()->viewport()->geometry();
  EXPECT_EQ(jump->geometry().bottomRight() + QPoint(16, 16), rows.bottomRight());
  bar->setValue(bar->maximum() / 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(jump->geometry().bottomRight() + QPoint(16, 16), rows.bottomRight());
  ASSERT_TRUE(clickAsUser(jump));
  EXPECT_TRUE(spinUntil([&] { return bar->value() == bar->maximum(); }));
  EXPECT_FALSE(jump->isVisible());
}

TEST_F(ThreadViewPageTest, OwnMessagesStandAtTheEndWithTheirMarks) {
  auto page = open();
  const auto other = page->list()->rowLayout(0);
  const auto own = page->list()->rowLayout(1);
  ASSERT_TRUE(other && own);
  EXPECT_FALSE(other->own);
  EXPECT_EQ(other->name, "bob");
  EXPECT_TRUE(own->own);
  EXPECT_TRUE(own->name.isEmpty());
  EXPECT_GT(own->bubble.left(), other->bubble.left());
  EXPECT_EQ(own->edited, L10n::t("edited_mark"));
  ASSERT_EQ(own->chips.size(), 1u);
  EXPECT_EQ(own->chips[0].label, "👍 2");
}

TEST_F(ThreadViewPageTest, AnEmptyOrFailedFirstLoadSaysNoMessages) {
  for (const FakeReply& reply : {FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}), FakeReply::error("x", 500)}) {
    service.on("GET", "/threads/messages", reply);
    auto page = open();
    EXPECT_TRUE(page->loaded());
    EXPECT_TRUE(page->findChild<QLabel*>("thread_empty")->isVisible());
  }
}

TEST_F(ThreadViewPageTest, EnterSendsShiftEnterBreaksTheLineAndBlankSendsNothing) {
  auto page = open();
  page->setReplyTarget(page->messages().at(1));
  type(*page, "   ");
  pressEnter(*page);
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(sends(), 0);
  EXPECT_TRUE(page->replyTarget());  // kept

  type(*page, "two");
  page->composer()->moveCursor(QTextCursor::End);
  pressEnter(*page, Qt::ShiftModifier);
  EXPECT_EQ(page->composer()->toPlainText(), "two\n");
  EXPECT_EQ(sends(), 0);
  QTest::keyClicks(page->composer(), "lines");
  pressEnter(*page);
  ASSERT_TRUE(spinUntil([&] { return sends() == 1; }));
  const QJsonObject sent = service.last("POST", "/threads/send")->jsonObject();
  EXPECT_EQ(sent.value("thread"), "t1");
  EXPECT_EQ(sent.value("text"), "two\nlines");
  EXPECT_EQ(sent.value("replyTo").toInteger(), kThreadBigId);
  EXPECT_TRUE(service.last("POST", "/threads/send")->body.contains("9007199254740993"));
  EXPECT_FALSE(page->replyTarget());
  EXPECT_TRUE(page->composer()->toPlainText().isEmpty());
}

TEST_F(ThreadViewPageTest, AFailedSendGivesTheTextBackInFrontOfANewOne) {
  auto page = open();
  service.on("POST", "/threads/send", FakeReply::error("no", 403));
  type(*page, "  keep me ");
  await(page->send());
  EXPECT_EQ(page->composer()->toPlainText(), "keep me");
  EXPECT_EQ(snackText(page.get()), L10n::t("no_perm"));

  service.on("POST", "/threads/send", FakeReply::held());
  page->setReplyTarget(page->messages().at(0));
  type(*page, "first");
  auto task = page->send();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  type(*page, "second");
  service.releaseHeld(FakeReply::error("down", 500));
  ASSERT_TRUE(spinUntil([&] { return snackText(page.get()) == L10n::t("error_short"); }));
  EXPECT_EQ(page->composer()->toPlainText(), "first\nsecond") << "the failed text was dropped";
  EXPECT_FALSE(page->replyTarget());  // not restored
  AppSettings::drafts.clear();
}

TEST_F(ThreadViewPageTest, AFailedSendAfterThePageClosedComesBackWithTheThread) {
  AppSettings::drafts.clear();
  auto page = open();
  service.on("POST", "/threads/send", FakeReply::held());
  type(*page, "on its way");
  auto task = page->send();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  page.reset();
  service.releaseHeld(FakeReply::error("down", 500));
  ASSERT_TRUE(spinUntil([&] { return task.isReady(); }));
  EXPECT_EQ(AppSettings::drafts.value("thread:t1", QString()), "on its way");
  auto reopened = open();
  EXPECT_EQ(reopened->composer()->toPlainText(), "on its way");
  // Sent at last, it is no draft any more.
  service.on("POST", "/threads/send", FakeReply::json(QJsonObject{}));
  await(reopened->send());
  EXPECT_FALSE(AppSettings::drafts.contains("thread:t1"));
}

TEST_F(ThreadViewPageTest, AttachingSendsTheFileWithTheTextAndKeepsTheTextWhenRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("notes.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
  }
  setUploadFilePickerForTesting([path](QWidget*) -> QCoro::Task<QString> { co_return path; });
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/pic.png"}}));
  auto page = open();
  page->setReplyTarget(page->messages().at(0));

  service.on("POST", "/threads/send", FakeReply::error("too big", 413));
  type(*page, " caption ");
  await(page->attach());
  ASSERT_EQ(sends(), 1);
  const QJsonObject sent = service.last("POST", "/threads/send")->jsonObject();
  EXPECT_EQ(sent.value("thread"), "t1");
  EXPECT_EQ(sent.value("text"), "caption");
  EXPECT_FALSE(sent.value("attachment").toString().isEmpty());
  EXPECT_FALSE(sent.contains("replyTo"));
  EXPECT_EQ(page->composer()->toPlainText(), "caption");  // not lost
  EXPECT_TRUE(page->replyTarget());  // neither used nor cleared
  EXPECT_EQ(snackText(page.get()), L10n::t("error_short"));

  service.on("POST", "/threads/send", FakeReply::json(QJsonObject{}));
  await(page->attach());
  EXPECT_TRUE(page->composer()->toPlainText().isEmpty());
  // Without a text the message carries the attachment only.
  await(page->attach());
  EXPECT_FALSE(service.last("POST", "/threads/send")->jsonObject().contains("text"));
}

TEST_F(ThreadViewPageTest, ActionSheetsFollowOwnershipAndNeedAnId) {
  auto page = open();
  auto sheetOf = [&](int row) -> QWidget* {
    for (auto* old : page->findChildren<QWidget*>("thread_message_sheet")) old->setObjectName(QString());
    page->actions(page->messages().at(row));
    QCoreApplication::processEvents();
    return page->findChild<QWidget*>("thread_message_sheet");
  };
  QWidget* own = sheetOf(1);
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->findChild<QPushButton*>("thread_msg_edit"));
  EXPECT_TRUE(own->findChild<QPushButton*>("thread_msg_delete"));
  EXPECT_FALSE(own->findChild<QPushButton*>("thread_msg_report"));
  QWidget* other = sheetOf(0);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->findChild<QPushButton*>("thread_msg_edit"));
  EXPECT_FALSE(other->findChild<QPushButton*>("thread_msg_delete"));
  EXPECT_TRUE(other->findChild<QPushButton*>("thread_msg_report"));
  EXPECT_FALSE(sheetOf(2));  // no id: no sheet

  // A quick reaction reacts and reloads.
  const int loads = service.count("GET", "/threads/messages");
  click(other->findChild<QPushButton*>("quick_react_5"));
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/threads/messages") > loads; }));
  EXPECT_EQ(opsLog, QStringList{"react 🔥 1"});
  // Reply makes the message the target.
  QWidget* again = sheetOf(0);
  click(again->findChild<QPushButton*>("thread_msg_reply"));
  ASSERT_TRUE(page->replyTarget());
  EXPECT_EQ(page->findChild<QLabel*>("thread_reply_text")->toolTip(),
            L10n::t("replying_to_w") + " bob: hello");
}

TEST_F(ThreadViewPageTest, DeleteAsksAndShowsErrorShortForAnyRefusal) {
  auto page = open();
  opsStatus = 403;
  page->actions(page->messages().at(1));
  QCoreApplication::processEvents();
  click(page->findChild<QWidget*>("thread_message_sheet")->findChild<QPushButton*>("thread_msg_delete"));
  QDialog* confirm = dialogNamed("confirmActionDialog");
  ASSERT_TRUE(confirm);
  click(confirm->findChild<QPushButton*>("confirmOk"));
  ASSERT_TRUE(spinUntil([&] { return !opsLog.isEmpty(); }));
  EXPECT_EQ(opsLog, QStringList{QStringLiteral("delete %1").arg(kThreadBigId)});
  EXPECT_TRUE(spinUntil([&] { return snackText(page.get()) == L10n::t("error_short"); }));
}

TEST_F(ThreadViewPageTest, EditSendsTheTrimmedTextAndReportsTheStatus) {
  auto page = open();
  opsStatus = 403;
  auto task = page->edit(kThreadBigId, "mine");
  QDialog* dialog = dialogNamed("thread_edit_dialog");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("thread_edit_field")->text(), "mine");
  dialog->findChild<QLineEdit*>("thread_edit_field")->setText("  changed ");
  click(dialog->findChild<QPushButton*>("dialog_ok"));
  ASSERT_TRUE(spinUntil([&] { return !opsLog.isEmpty(); }));
  EXPECT_EQ(opsLog, QStringList{QStringLiteral("edit %1 changed").arg(kThreadBigId)});
  EXPECT_TRUE(spinUntil([&] { return snackText(page.get()) == L10n::t("no_perm"); }));
}

TEST_F(ThreadViewPageTest, ReportSendsSpamByDefaultWithTheEvidence) {
  auto page = open();
  for (const auto& [status, snack] : {std::pair{200, QString("report_sent")}, {500, QString("error_short")}}) {
    SCOPED_TRACE(status);
    service.on("POST", "/reports", FakeReply::json(QJsonObject{}, status));
    auto task = page->reportThreadMsg(page->messages().at(0));
    QDialog* dialog = dialogNamed("thread_report_dialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QComboBox*>("thread_report_category")->count(), 8);
    click(dialog->findChild<QPushButton*>("dialog_ok"));
    ASSERT_TRUE(spinUntil([&] { return snackText(page.get()) == L10n::t(snack); }));
    const QJsonObject sent = service.last("POST", "/reports")->jsonObject();
    EXPECT_EQ(sent.value("category"), "spam");
    EXPECT_EQ(sent.value("reportedUsername"), "bob");
    EXPECT_TRUE(sent.value("description").toString().startsWith("[Thread evidence]\n"));
    EXPECT_TRUE(sent.value("description").toString().contains("hello"));
    if (auto* label = page->window()->findChild<QLabel*>("snackText")) label->setText(QString());
  }
}

TEST_F(ThreadViewPageTest, ReloadsOnReadyAndOnItsOwnThreadMessagesOnly) {
  startGateway();
  auto page = open("t1");
  ASSERT_TRUE(answered("/threads/messages"));
  struct Case {
    const char* t;
    QJsonObject d;
    bool reloads;
  };
  for (const Case& c : {Case{"THREAD_MESSAGE", {{"thread", "t2"}}, false}, Case{"THREAD_MESSAGE", {{"thread", 1}}, false},
                        Case{"THREAD_CREATE", {{"thread", "t1"}}, false}, Case{"THREAD_MESSAGE", {{"thread", "t1"}}, true},
                        Case{"__ready", {}, true}}) {
    SCOPED_TRACE(c.t);
    const int before = service.count("GET", "/threads/messages");
    ASSERT_TRUE(deliver(c.t, "c1", c.d));
    ASSERT_TRUE(answered("/threads/messages"));
    EXPECT_EQ(service.count("GET", "/threads/messages"), before + (c.reloads ? 1 : 0));
  }
}

// A screen reader reads each thread message as its author and text, and
// presses a reaction chip as a tap on it would.
TEST_F(ThreadViewPageTest, RowsReadAsAuthorAndTextAndAChipPressReacts) {
  installAccessibleKit();
  auto page = open();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page->list());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 3);
  EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "bob: hello");
  EXPECT_EQ(list->child(1)->text(QAccessible::Name), "ann: mine");
  EXPECT_EQ(list->child(2)->text(QAccessible::Name), "bob: no id");
  QAccessibleInterface* chip = list->child(1)->child(0);
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->role(), QAccessible::Button);
  EXPECT_EQ(chip->text(QAccessible::Name), L10n::t("add_reaction") + QString::fromUtf8(": 👍 2"));
  EXPECT_TRUE(chip->state().checked);
  QSignalSpy reacted(page->list(), &ThreadMessageList::reactRequested);
  chip->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  ASSERT_EQ(reacted.count(), 1);
  EXPECT_EQ(reacted[0][1].toString(), QString::fromUtf8("👍"));

  // The keyboard alone: along a message the arrows reach its chip, as in a
  // channel's list, and Enter presses it; Up and Down still go by message.
  ThreadMessageList* rows = page->list();
  rows->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rows->window()));
  rows->setFocus(Qt::TabFocusReason);
  rows->setCurrentIndex(rows->model()->index(1, 0));
  QTest::keyClick(rows, Qt::Key_Right);
  EXPECT_TRUE(list->child(1)->child(0)->state().focused) << "Right did not reach the chip";
  EXPECT_FALSE(list->child(1)->state().focused);
  QTest::keyClick(rows, Qt::Key_Return);
  ASSERT_EQ(reacted.count(), 2);
  EXPECT_EQ(reacted[1][1].toString(), QString::fromUtf8("👍"));
  QTest::keyClick(rows, Qt::Key_Escape);
  EXPECT_TRUE(list->child(1)->state().focused) << "Escape did not go back to the message";
  QTest::keyClick(rows, Qt::Key_Up);
  EXPECT_EQ(rows->currentIndex().row(), 0);
}

// A link in a thread's message can name any site: a click on it shows the
// host it goes to first, and only the user's yes opens it; one on the
// service's own site opens at once.
TEST_F(ThreadViewPageTest, AMessagesLinkShowsItsHostBeforeItOpens) {
  OutsideLinkProbe links;
  const QString own = service.baseUrl() + "/invite/abc";
  service.on("GET", "/threads/messages",
             FakeReply::json(QJsonObject{
                 {"messages", QJsonArray{QJsonObject{{"id", 1}, {"username", "bob"}, {"text", "see https://plans.evil.example/p now"}},
                                         QJsonObject{{"id", 2}, {"username", "bob"}, {"text", "and " + own + " too"}}}}}));
  auto page = open();
  ASSERT_EQ(page->messages().size(), 2);
  const auto linkIn = [&](int row) -> std::optional<QPoint> {
    ThreadMessageList* list = page->list();
    const QRect rect = list->rowRect(row);
    const auto layout = list->rowLayout(row);
    if (!layout) return std::nullopt;
    for (int y = 0; y < rect.height(); y += 3) {
      for (int x = 0; x < rect.width(); x += 4) {
        if (layout->hitTest(QPointF(x, y)).kind == ThreadRowLayout::HitKind::Link) return rect.topLeft() + QPoint(x, y);
      }
    }
    return std::nullopt;
  };
  std::optional<QPoint> at;
  ASSERT_TRUE(spinUntil([&] { return (at = linkIn(0)).has_value(); })) << "the address is not drawn as a link";
  QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, *at);
  ASSERT_NE(OutsideLinkProbe::shownDialog(), nullptr) << "the link opened without showing its host";
  EXPECT_TRUE(OutsideLinkProbe::shownHostLine().contains("plans.evil.example"));
  EXPECT_TRUE(links.opened.isEmpty());
  ASSERT_TRUE(OutsideLinkProbe::answer(true));
  ASSERT_TRUE(spinUntil([&] { return !links.opened.isEmpty(); }));
  EXPECT_EQ(links.opened, QStringList{"https://plans.evil.example/p"});

  links.opened.clear();
  ASSERT_TRUE(spinUntil([&] { return (at = linkIn(1)).has_value(); }));
  QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, *at);
  ASSERT_TRUE(spinUntil([&] { return !links.opened.isEmpty(); }));
  EXPECT_EQ(links.opened, QStringList{QUrl(own).toString()});
  EXPECT_EQ(OutsideLinkProbe::shownDialog(0), nullptr) << "the service's own site asks nothing";
}
