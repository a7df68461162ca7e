#include "chat_page_test_env.h"
#include "support/client_replies.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/guild_stickers.h"
#include "core/app_kernel/l10n.h"
#include "core/chat_source/dm_chat_source.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "shared/theme/theme.h"
#include "shared/view_shots.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonArray pageConversation(int count) {
  QJsonArray items;
  const QStringList users{"bob", "amy", "cem", "dana"};
  for (int i = 1; i <= count; ++i) {
    QJsonObject m = chatMsg(i, users[(i / 3) % users.size()],
                            i % 7 == 0 ? QString::fromUtf8("Longer message with **bold** text, a link https://example.org "
                                                           "and an emoji 😄 that wraps over more than one line when the "
                                                           "window is narrow.")
                                       : QStringLiteral("message %1").arg(i));
    m.insert("at", QDateTime::currentDateTimeUtc().addSecs(-60 * (count - i)).toString(Qt::ISODateWithMs));
    if (i % 5 == 0) m.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 3}, {"mine", true}},
                                                     QJsonObject{{"emoji", "🔥"}, {"count", 1}}});
    if (i % 11 == 0) m.insert("edited", true);
    if (i == count - 2) m.insert("pinned", true);
    if (i == count - 1) {
      m.insert("replyUser", "bob");
      m.insert("replyText", "message 1");
      m.insert("replyToId", 1);
    }
    if (i == count - 4) m.insert("text", QString::fromUtf8("📊 Lunch? [poll:42]"));
    items.append(m);
  }
  return items;
}

class TextChannelPageTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    serveNewest(pageConversation(40), 36);
  }

  std::unique_ptr<TextChannelPage> makePage(std::shared_ptr<ChatSource> source = nullptr) {
    TextChannelPage::Params p;
    p.channelId = source ? QString() : QStringLiteral("c1");
    p.name = source ? QStringLiteral("bob") : QStringLiteral("general");
    p.topic = source ? QString() : QStringLiteral("Everything about the project");
    p.username = "amy";
    p.source = std::move(source);
    auto page = std::make_unique<TextChannelPage>(p);
    page->resize(820, 560);
    page->show();
    spinUntil([&] { return page->model().loaded(); });
    return page;
  }
};

}  // namespace

TEST_F(TextChannelPageTest, ChannelAndDirectConversationsOfferTheirTools) {
  AppSettings::guildStickers = {QJsonObject{{"id", "s1"}, {"name", "wave"}, {"url", "u"}}};
  auto channel = makePage();
  for (const char* name : {"act_threads", "act_poll", "act_search", "act_pins", "act_purge"}) {
    EXPECT_NE(channel->findChild<QToolButton*>(name), nullptr) << name;
  }
  auto direct = makePage(std::make_shared<DmChatSource>("bob", "amy"));
  EXPECT_EQ(direct->kind(), ConversationKind::Direct);
  EXPECT_NE(direct->findChild<QToolButton*>("act_pins"), nullptr);
  for (const char* name : {"act_threads", "act_poll", "act_search", "act_purge"}) {
    EXPECT_EQ(direct->findChild<QToolButton*>(name), nullptr) << name;
  }
  // 3 tools in a direct conversation: wide at 820 px, so each is a button; no sticker tool.
  auto* row = direct->findChild<ChatComposerRow*>();
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->narrow());
  EXPECT_EQ(direct->findChild<QToolButton*>("tool_stickers"), nullptr);
  EXPECT_NE(channel->findChild<QToolButton*>("tool_stickers"), nullptr);
  AppSettings::guildStickers.clear();
}

TEST_F(TextChannelPageTest, ComposerFoldsItsToolsWhenNarrow) {
  auto page = makePage();
  auto* row = page->findChild<ChatComposerRow*>();
  ASSERT_TRUE(row);
  page->resize(560, 560);  // 6 tools: narrow below 564 px of row width
  QCoreApplication::processEvents();
  EXPECT_TRUE(row->narrow());
  EXPECT_TRUE(page->findChild<QToolButton*>("moreTools")->isVisible());
  page->resize(1280, 720);
  QCoreApplication::processEvents();
  EXPECT_FALSE(row->narrow());
}

TEST_F(TextChannelPageTest, EnterSendsShiftEnterBreaksTheLine) {
  service.on("POST", "/messages", FakeReply::json(QJsonObject{{"id", 41}}));
  auto page = makePage();
  auto* field = page->findChild<QPlainTextEdit*>("composerField");
  ASSERT_TRUE(field);
  field->setFocus();
  QTest::keyClicks(field, "hello");
  QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(field, "there");
  EXPECT_EQ(page->composer().text(), "hello\nthere");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages")->jsonObject().value("text").toString(), "hello\nthere");
  EXPECT_TRUE(field->toPlainText().isEmpty());
}

TEST_F(TextChannelPageTest, TheListShowsTheUnreadCountWhenScrolledUp) {
  auto page = makePage();
  MessageListView* list = page->list();
  ASSERT_TRUE(spinUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
  // The first page settles at the end, every start-up read answered.
  ASSERT_TRUE(spinUntilAppAnswered());
  ASSERT_TRUE(spinUntil([&] { return list->atBottom(); }));
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->atBottom());
  // One control for the way back: the thread view's round button is not
  // stacked here too.
  EXPECT_EQ(page->findChild<QWidget*>("jumpToBottomFab"), nullptr);
  auto* latest = page->findChild<QWidget*>("jumpToLatest");
  ASSERT_TRUE(latest);
  EXPECT_TRUE(latest->isVisible());
  EXPECT_TRUE(latest->accessibleName().endsWith(QStringLiteral(" · 4")));
  // At the corner of the rows as they are now, beside the scroll bar.
  const QRect rows = list->viewport()->rect();
  EXPECT_EQ(latest->geometry().bottomRight() + QPoint(10, 12), rows.bottomRight());
  // The rows widen when the bar goes, the area around them staying as it is.
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QCoreApplication::processEvents();
  ASSERT_GT(list->viewport()->width(), rows.width());
  EXPECT_EQ(latest->geometry().bottomRight() + QPoint(10, 12), list->viewport()->rect().bottomRight());
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QCoreApplication::processEvents();
  // It stays where it stands however often the list scrolls afterwards.
  const QRect placed = latest->geometry();
  for (int step = 1; step <= 3; ++step) list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2 - step * 10);
  EXPECT_EQ(latest->geometry(), placed);
  QWidget* top = latest->parentWidget()->childAt(placed.center());
  EXPECT_TRUE(top == latest || latest->isAncestorOf(top)) << (top ? top->objectName().toStdString() : "none");
}

TEST_F(TextChannelPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"chat_page",
                [this](QWidget* host) {
                  TextChannelPage::Params p;
                  p.channelId = "c1";
                  p.name = "general";
                  p.topic = "Everything about the project";
                  p.username = "amy";
                  auto* page = new TextChannelPage(p, host);
                  return page;
                },
                {QSize(820, 560), QSize(1400, 900)},
                [] { spinUntil([] { return false; }, 400); }};
  expectShots(saveShots(spec), 2);
  // Scrolled up: the jump controls stand over the rows' corner.
  QPointer<TextChannelPage> shown;
  ShotSpec scrolled{"chat_page_scrolled_up",
                    [&shown](QWidget* host) {
                      TextChannelPage::Params p;
                      p.channelId = "c1";
                      p.name = "general";
                      p.username = "amy";
                      shown = new TextChannelPage(p, host);
                      return shown.data();
                    },
                    {QSize(820, 560), QSize(1400, 900)},
                    [&shown] {
                      spinUntil([] { return false; }, 400);
                      if (shown) shown->list()->verticalScrollBar()->setValue(shown->list()->verticalScrollBar()->maximum() / 2);
                      spinUntil([] { return false; }, 200);
                    }};
  expectShots(saveShots(scrolled), 2);
}

// Opened, the page is ready for typing; the keyboard scrolls the list while
// the composer keeps the focus.
TEST_F(TextChannelPageTest, TheComposerHasTheFocusAndTheKeysScrollTheList) {
  serveNewest(pageConversation(120), 36);
  auto page = makePage();
  auto* field = page->findChild<QPlainTextEdit*>("composerField");
  ASSERT_TRUE(field);
  EXPECT_EQ(page->focusWidget(), field);
  QScrollBar* bar = page->list()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 2 * bar->pageStep(); }));
  bar->setValue(bar->maximum());
  field->setPlainText("draft");
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool(int before)> moved;
  };
  const std::vector<Case> cases{
      {"page up", Qt::Key_PageUp, Qt::NoModifier, [&](int before) { return bar->value() == before - bar->pageStep(); }},
      {"page down", Qt::Key_PageDown, Qt::NoModifier, [&](int before) { return bar->value() == before + bar->pageStep(); }},
      {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, [&](int) { return bar->value() <= MessageListView::kLoadOlderWithinPx; }},
      {"ctrl+end", Qt::Key_End, Qt::ControlModifier, [&](int) { return bar->value() == bar->maximum(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = bar->value();
    QTest::keyClick(field, static_cast<Qt::Key>(c.key), c.modifiers);
    EXPECT_TRUE(c.moved(before)) << before << " -> " << bar->value();
    EXPECT_EQ(field->toPlainText(), "draft");
  }
}

// A burst of live events at the end of the list: an edit that grows a row,
// a delete, typing lines coming and going, then the reload they bring. The
// list stays at its end with its rows apart.
TEST_F(TextChannelPageTest, ABurstOfLiveEventsKeepsTheListAtItsEnd) {
  serveNewest(pageConversation(120), 120);
  auto page = makePage();
  MessageListView* list = page->list();
  QScrollBar* bar = list->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0; }));
  for (int i = 0; i < MessageListView::kSettleSteps; ++i) clock->advance(MessageListView::kFrameMs);
  list->scrollToBottom();
  QCoreApplication::processEvents();
  ASSERT_EQ(bar->value(), bar->maximum());
  QJsonArray after = pageConversation(120);
  after.removeAt(117);  // message 118 deleted
  QJsonObject edited = after[116].toObject();
  edited.insert("text", "an edit that runs over\nseveral lines\nof text\nnow");
  edited.insert("edited", true);
  after[116] = edited;
  serveNewest(after, 120);
  ChatPageModel& model = page->model();
  model.handleEvent(event("MESSAGE_UPDATE", "c1", {{"id", 117}, {"text", edited.value("text")}, {"edited", true}}));
  model.handleEvent(event("TYPING", "c1", {{"user", "bob"}}));
  model.handleEvent(event("MESSAGE_DELETE", "c1", {{"id", 118}}));
  model.handleEvent(event("TYPING", "c1", {{"user", "cem"}}));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  clock->advance(ChatPageModel::kReloadDebounceMs);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/messages") >= 2; }));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  clock->advance(ChatPageModel::kTypingClearMs);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  list->viewport()->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum());
  const int last = list->listModel()->rowCount() - 1;
  EXPECT_EQ(list->visualRect(list->listModel()->index(last)).bottom() + 1, list->viewport()->height());
  const QRect a = list->visualRect(list->listModel()->index(last - 1));
  const auto layout = list->messageDelegate()->layoutFor(list->listModel()->index(last - 1), list->viewport()->width());
  EXPECT_EQ(list->visualRect(list->listModel()->index(last)).top(), a.top() + static_cast<int>(std::ceil(layout->height)));
}

namespace {

// 300 messages served in pages of 50 back from the newest; the next older
// page asked for can be made to fail once.
class PagedChannelPageTest : public TextChannelPageTest {
 protected:
  void SetUp() override {
    TextChannelPageTest::SetUp();
    service.on("GET", "/messages", [this](const RecordedRequest& r) {
      const bool older = r.query.hasQueryItem("before");
      if (older && failNextOlder) {
        failNextOlder = false;
        return FakeReply::error("busy", 500);
      }
      const qint64 before = older ? r.query.queryItemValue("before").toLongLong() : 301;
      QJsonArray items;
      for (qint64 id = std::max<qint64>(1, before - 50); id < before; ++id) {
        items.append(chatMsg(id, id % 3 ? "bob" : "cem", QStringLiteral("message %1").arg(id)));
      }
      return FakeReply::json(QJsonObject{{"messages", items}});
    });
  }
  // The page opened and settled at the newest message.
  std::unique_ptr<TextChannelPage> openAtEnd() {
    auto page = makePage();
    QScrollBar* bar = page->list()->verticalScrollBar();
    EXPECT_TRUE(spinUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    return page;
  }
  // The message in the middle of the view and where its row begins.
  static std::pair<qint64, int> middleRow(MessageListView* list) {
    const QModelIndex index = list->indexAt(QPoint(20, list->viewport()->height() / 2));
    return {index.data(MessageListModel::IdRole).toLongLong(), list->visualRect(index).top()};
  }
  bool failNextOlder = false;
};

}  // namespace

// Clicked into, the list takes the keys: Page Up goes a screen up, End back
// to the newest message.
TEST_F(PagedChannelPageTest, AfterAClickInTheListPageUpAndEndScrollIt) {
  auto page = openAtEnd();
  MessageListView* list = page->list();
  QScrollBar* bar = list->verticalScrollBar();
  QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, list->mapTo(page.get(), list->rect().center()));
  QCoreApplication::processEvents();
  const int end = bar->value();
  QTest::keyClick(page->windowHandle(), Qt::Key_PageUp);
  QCoreApplication::processEvents();
  EXPECT_LT(bar->value(), end) << "Page Up";
  EXPECT_GT(bar->value(), 0);
  QTest::keyClick(page->windowHandle(), Qt::Key_End);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum()) << "End";
}

// An older page that did not come (the service was busy) is asked for again
// when the wheel turns on at the top, and the rows in view stay in place
// when it arrives.
TEST_F(PagedChannelPageTest, TheWheelAtTheTopKeepsAskingForOlderPages) {
  failNextOlder = true;
  auto page = openAtEnd();
  MessageListView* list = page->list();
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(0);
  ASSERT_TRUE(spinUntil([&] { return !failNextOlder && !page->model().loadingOlder(); }));
  QCoreApplication::processEvents();
  ASSERT_EQ(page->model().messages().size(), 50) << "the busy answer brought nothing";
  ASSERT_LE(bar->value(), MessageListView::kLoadOlderWithinPx) << "still where an older page is due";
  const auto inView = middleRow(list);
  const QPoint at = list->mapTo(page.get(), list->rect().center());
  for (int turn = 0; turn < 3 && page->model().messages().size() == 50; ++turn) {
    QWheelEvent wheel(QPointF(at), page->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->windowHandle(), &wheel);
    spinUntil([&] { return page->model().messages().size() > 50; }, 500);
  }
  ASSERT_GE(page->model().messages().size(), 100) << "the wheel at the top asks again";
  // The list puts the rows back once it has laid the new page out, a few
  // turns of the loop later on a busy machine.
  spinUntil([&] { return middleRow(list).first == inView.first; });
  const auto now = middleRow(list);
  EXPECT_EQ(now.first, inView.first) << "the message in view stays in view";
  EXPECT_NEAR(now.second, inView.second, 4) << "and where it was, give or take its neighbour's header";
  EXPECT_GT(bar->value(), 30);
}

namespace {

// Adds up the area of every paint the viewport gets.
class PaintedArea : public QObject {
 public:
  explicit PaintedArea(QWidget* watched) { watched->installEventFilter(this); }
  qint64 take() { return std::exchange(area_, 0); }
  int paints() const { return paints_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints_;
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) area_ += qint64(r.width()) * r.height();
    }
    return false;
  }

 private:
  qint64 area_ = 0;
  int paints_ = 0;
};

}  // namespace

// Scrolled up, with the jump control over the rows, a wheel notch moves the
// rows' pixels and paints only the strip it uncovers (and the rows the
// pointer moved between), not the whole list; the control keeps its place.
TEST_F(PagedChannelPageTest, AWheelNotchPaintsWhatItUncoversWithTheJumpControlShown) {
  auto page = openAtEnd();
  MessageListView* list = page->list();
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(bar->maximum() - 600);
  QCoreApplication::processEvents();
  auto* latest = page->findChild<QWidget*>("jumpToLatest");
  ASSERT_TRUE(spinUntil([&] { return latest && latest->isVisible(); }));
  const QPoint latestAt = latest->mapTo(page.get(), QPoint());
  PaintedArea painted(list->viewport());
  const QPoint at = list->mapTo(page.get(), list->rect().center());
  const qint64 whole = qint64(list->viewport()->width()) * list->viewport()->height();
  constexpr int kNotches = 10;
  int slim = 0;
  QStringList areas;
  for (int notch = 0; notch < kNotches; ++notch) {
    SCOPED_TRACE(notch);
    const int before = painted.paints();
    QWheelEvent wheel(QPointF(at), page->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->windowHandle(), &wheel);
    ASSERT_TRUE(spinUntil([&] { return painted.paints() > before; }));
    QCoreApplication::processEvents();
    const qint64 area = painted.take();
    areas << QString::number(area);
    if (area < whole / 2) ++slim;
    EXPECT_EQ(latest->mapTo(page.get(), QPoint()), latestAt) << "the control moved with the rows";
  }
  // A notch that brings rows in from their guessed sizes places the rows
  // anew and paints them all: once a screen's scroll or so.
  EXPECT_GE(slim, kNotches - 4) << "painted " << areas.join(", ").toStdString() << " of " << whole;
}

// The edit action opens a dialog worded in the app's texts, its field ready
// for typing; Save sends the edit.
TEST_F(TextChannelPageTest, TheEditDialogSpeaksTheAppsWords) {
  service.on("POST", "/messages/edit", FakeReply::json(QJsonObject{}));
  auto page = makePage();
  const QJsonObject own = page->model().messages().last();
  ASSERT_EQ(own.value("username").toString(), "amy");
  Q_EMIT page->list()->actionChosen(QStringLiteral("edit"), own);
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = page->findChild<QDialog*>("editDialog")) && dialog->isVisible(); }));
  EXPECT_EQ(dialog->windowTitle(), L10n::t("edit_msg"));
  QStringList labels;
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) labels << b->text();
  labels.sort();
  QStringList wanted{L10n::t("cancel"), L10n::t("save")};
  wanted.sort();
  EXPECT_EQ(labels, wanted);
  auto* edit = dialog->findChild<QPlainTextEdit*>("editField");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(spinUntil([&] { return edit->hasFocus(); })) << "ready for typing";
  edit->setPlainText("changed");
  QPushButton* save = nullptr;
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == L10n::t("save")) save = b;
  }
  ASSERT_TRUE(save);
  QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, save->mapTo(dialog, save->rect().center()));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/messages/edit") == 1; }));
  EXPECT_EQ(service.last("POST", "/messages/edit")->jsonObject().value("text").toString(), "changed");
}

// The guild's stickers arrive after the page opened: the composer offers the
// sticker tool then, without the page being opened again.
TEST_F(TextChannelPageTest, StickersThatArriveLateAddTheirTool) {
  AppSettings::guildStickers.clear();
  auto page = makePage();
  EXPECT_EQ(page->findChild<QToolButton*>("tool_stickers"), nullptr);
  setGuildStickers({QJsonObject{{"id", "s1"}, {"name", "wave"}, {"url", "u"}}});
  QCoreApplication::processEvents();
  EXPECT_NE(page->findChild<QToolButton*>("tool_stickers"), nullptr);
  setGuildStickers({});
  QCoreApplication::processEvents();
  EXPECT_EQ(page->findChild<QToolButton*>("tool_stickers"), nullptr) << "and drops it when they go";
}
