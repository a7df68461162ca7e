#include "chat_page_test_env.h"

#include "shared/view_shots.h"
#include "features/chat/chat/presentation/views/jump_to_latest_button.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/messages/domain/markup/message_body_plan.h"
#include "features/chat/messages/presentation/views/message_body_layout.h"
#include "shared/theme/theme.h"

#include <QBackingStore>
#include <QCursor>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <map>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonArray sampleConversation() {
  QJsonObject reply = chatMsg(3, "cem", QString::fromUtf8("**bold** and *italic*, `code`, ||hidden|| and @amy 😄🎉"));
  reply.insert("replyUser", "bob");
  reply.insert("replyText", "first message");
  reply.insert("replyToId", 1);
  QJsonObject embed = chatMsg(5, "bot", "https://example.org/a_b_c");
  embed.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org"}, {"siteName", "Example"}, {"title", "A page title"},
                                                 {"description", "What the page says about itself."}}});
  embed.insert("richEmbeds", QJsonArray{QJsonObject{{"title", "Rich"}, {"description", "**x** _y_"}, {"color", 16711680},
                                                     {"fields", QJsonArray{QJsonObject{{"name", "A"}, {"value", "1"}, {"inline", true}},
                                                                           QJsonObject{{"name", "B"}, {"value", "2"}, {"inline", true}}}},
                                                     {"footer", QJsonObject{{"text", "footer"}}}}});
  embed.insert("components", QJsonArray{QJsonObject{{"components", QJsonArray{
      QJsonObject{{"type", "button"}, {"style", "primary"}, {"label", "Go"}, {"custom_id", "g"}},
      QJsonObject{{"type", "button"}, {"style", "danger"}, {"label", "Off"}},
      QJsonObject{{"type", "select"}, {"custom_id", "s"}, {"options", QJsonArray{QJsonObject{{"value", "a"}}}}}}}}});
  QJsonObject audio = chatMsg(6, "bot", "");
  audio.insert("attachment", "uploads/voice.m4a");
  return QJsonArray{chatMsg(1, "bob", "first message"),
                    chatMsg(2, "bob", QString::fromUtf8("# Heading\n> quoted line\n```\nint main() {}\n```")),
                    reply,
                    QJsonObject{{"id", 4}, {"username", "svc"}, {"text", "amy joined"}, {"system", true}},
                    embed,
                    audio,
                    chatMsg(7, "dana", QString::fromUtf8("مرحبا بالجميع، هذه رسالة"))};
}

class MessageListViewTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    serveNewest(sampleConversation(), 2);
    page = makeModel();
    loadNow(*page);
  }
  std::unique_ptr<ChatPageModel> page;
};

}  // namespace

TEST_F(MessageListViewTest, SizesAndHitsComeFromTheSameLayout) {
  MessageListModel model(*page);
  ASSERT_EQ(model.rowCount(), 7);
  EXPECT_TRUE(model.data(model.index(0), MessageListModel::ShowHeaderRole).toBool());
  EXPECT_FALSE(model.data(model.index(1), MessageListModel::ShowHeaderRole).toBool());
  EXPECT_TRUE(model.data(model.index(2), MessageListModel::UnreadDividerRole).toBool());
  MessageDelegate delegate("amy", RowStyle::fromTheme(true));
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 600, 10);
  for (int row = 0; row < model.rowCount(); ++row) {
    const auto layout = delegate.layoutFor(model.index(row), 600);
    EXPECT_EQ(delegate.sizeHint(option, model.index(row)).height(), static_cast<int>(std::ceil(layout->height))) << row;
    EXPECT_GT(layout->height, 0) << row;
  }
  const int cached = delegate.cachedLayouts();
  delegate.sizeHint(option, model.index(3));
  EXPECT_EQ(delegate.cachedLayouts(), cached);  // asked again: no new layout

  // The link in row 4's body is where it was drawn.
  const auto linkRow = delegate.layoutFor(model.index(4), 600);
  ASSERT_TRUE(linkRow->body);
  const QPointF inLink = linkRow->bodyRect.topLeft() + QPointF(10, 5);
  const RowLayout::Hit hit = linkRow->hitTest(inLink);
  EXPECT_EQ(hit.kind, RowLayout::Hit::Kind::Link);
  EXPECT_EQ(hit.url, "https://example.org/a_b_c");
  // Buttons: the enabled one is a part, the one without a custom id is not.
  int buttons = 0, enabled = 0;
  for (const RowPart& p : linkRow->parts) {
    if (p.kind != RowPart::Kind::Button) continue;
    ++buttons;
    enabled += p.enabled ? 1 : 0;
  }
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(enabled, 1);
  // A reply line is a target of its own.
  const auto replyRow = delegate.layoutFor(model.index(2), 600);
  EXPECT_EQ(replyRow->hitTest(replyRow->replyRect.center()).kind, RowLayout::Hit::Kind::Reply);
}

// A long history: rows the user has not seen are sized by guesses, so opening
// it lays out about a screen of rows, and a jump still lands on the real row.
class LongListTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    QJsonArray items;
    for (qint64 id = 1; id <= 600; ++id) {
      QString text = QStringLiteral("message %1").arg(id);
      if (id % 3 == 0) text += QStringLiteral(" that goes on for a while, long enough to wrap over a line or two at this width");
      if (id % 7 == 0) text += QStringLiteral("\nsecond line\nthird line");
      items.append(chatMsg(id, id % 4 == 0 ? QStringLiteral("bob") : QStringLiteral("cem"), text));
    }
    serveNewest(items);
    page = makeModel();
    loadNow(*page);
    view = std::make_unique<MessageListView>(*page, QStringLiteral("amy"));
    view->resize(700, 500);
    view->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // Each row in view has the height of its own layout and starts where the
  // one above it ends (the list places rows by the sizes it was last given).
  void expectVisibleRowsSizedByLayout(int atLeast = 4) {
    const int width = view->viewport()->width();
    int seen = 0;
    std::optional<QRect> above;
    for (int row = 0; row < view->listModel()->rowCount(); ++row) {
      const QModelIndex index = view->listModel()->index(row);
      const QRect r = view->visualRect(index);
      if (!r.intersects(view->viewport()->rect())) continue;
      ++seen;
      const auto layout = view->messageDelegate()->layoutFor(index, width);
      EXPECT_EQ(r.height(), static_cast<int>(std::ceil(layout->height))) << "row " << row;
      if (above) EXPECT_EQ(r.top(), above->bottom() + 1) << "row " << row;
      above = r;
    }
    EXPECT_GE(seen, atLeast);
  }
  // Turns the list by `step` pixels `count` times, as wheel notches do, each
  // followed by its paint.
  void notches(int count, int step) {
    QScrollBar* bar = view->verticalScrollBar();
    for (int i = 0; i < count; ++i) {
      bar->setValue(bar->value() + step);
      QCoreApplication::processEvents();
    }
  }
  // The list at its end, the rows of the last screens with their real
  // heights: up and back once, which moves rows and repaints the whole view.
  void settleAtTheEnd(int notch) {
    view->scrollToBottom();
    QCoreApplication::processEvents();
    notches(8, -notch);
    notches(8, notch);
  }
  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<MessageListView> view;
};

// The region of each paint the widgets it watches receive, by widget.
struct PaintedRegions : QObject {
  std::map<QObject*, std::vector<QRegion>> regions;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) regions[watched].push_back(static_cast<QPaintEvent*>(e)->region());
    return false;
  }
};

TEST_F(LongListTest, OpeningLaysOutAboutAScreenOfRowsNotTheWholeHistory) {
  ASSERT_EQ(view->listModel()->rowCount(), 600);
  EXPECT_LT(view->messageDelegate()->cachedLayouts(), 60);
  view->scrollToBottom();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_LT(view->messageDelegate()->cachedLayouts(), 120);
  expectVisibleRowsSizedByLayout();
}

TEST_F(LongListTest, AJumpLandsOnTheRealRowAmongGuessedOnes) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  Q_EMIT page->jumpTargetReady(150);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const QRect target = view->visualRect(view->listModel()->index(150));
  EXPECT_NEAR(target.center().y(), view->viewport()->height() / 2, 2);
  expectVisibleRowsSizedByLayout();
}

TEST_F(LongListTest, RowsScrolledIntoViewTakeTheirRealHeight) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  // Far up, among rows only guessed so far; no relayout comes with a scroll.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 3);
  view->viewport()->repaint();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  expectVisibleRowsSizedByLayout();
}

TEST_F(MessageListViewTest, LivePatchesReachTheListModel) {
  MessageListModel model(*page);
  int removed = 0, changed = 0;
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
  page->handleEvent(event("MESSAGE_UPDATE", "c1", {{"id", 1}, {"text", "edited"}}));
  page->handleEvent(event("MESSAGE_DELETE", "c1", {{"id", 7}}));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(model.rowCount(), 6);
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "edited");
}

TEST_F(MessageListViewTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"chat_message_list",
                [this](QWidget* host) { return new MessageListView(*page, "amy", host); },
                {QSize(820, 560), QSize(1280, 720)},
                {}};
  expectShots(saveShots(spec), 2);
}

// A reload hands in new records without a patch: what they show now must be
// what the rows paint, not the layout cached for their old content.
TEST_F(MessageListViewTest, RowsPaintWhatAReloadBrought) {
  MessageListModel model(*page);
  MessageDelegate delegate("amy", RowStyle::fromTheme(true));
  const auto before = delegate.layoutFor(model.index(0), 600);
  EXPECT_TRUE(before->chips.empty());
  EXPECT_TRUE(before->editedRect.isNull());
  EXPECT_TRUE(before->pinRect.isNull());
  QJsonArray items = sampleConversation();
  QJsonObject first = items[0].toObject();
  first.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", true}}});
  first.insert("edited", true);
  first.insert("pinned", true);
  first.insert("text", "first message, edited elsewhere");
  items[0] = first;
  serveNewest(items, 2);
  loadNow(*page);
  const auto after = delegate.layoutFor(model.index(0), 600);
  ASSERT_EQ(after->chips.size(), 1u);
  EXPECT_EQ(after->chips[0].emoji, QString::fromUtf8("👍"));
  EXPECT_FALSE(after->editedRect.isNull());
  EXPECT_FALSE(after->pinRect.isNull());
  EXPECT_EQ(after->body->plainText(), "first message, edited elsewhere");
  // A record that came back unchanged keeps its layout.
  EXPECT_EQ(delegate.layoutFor(model.index(1), 600), delegate.layoutFor(model.index(1), 600));
}

// Views ask the model at "about to" time for the rows as they were, and at
// the end for the rows as they are; each change must come in that order.
TEST_F(MessageListViewTest, TheListModelAnnouncesChangesBeforeTheRecordsChange) {
  MessageListModel model(*page);
  QList<int> countsAtBegin;
  for (auto signal : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved}) {
    QObject::connect(&model, signal, [&] { countsAtBegin << model.rowCount(); });
  }
  QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { countsAtBegin << model.rowCount(); });
  QList<int> countsAtEnd;
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    QObject::connect(&model, signal, [&] { countsAtEnd << model.rowCount(); });
  }
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { countsAtEnd << model.rowCount(); });

  page->appendPending(QJsonObject{{"id", 0}, {"username", "amy"}, {"text", "sending"}, {"pending", true}});
  page->handleEvent(event("MESSAGE_DELETE", "c1", {{"id", 7}}));
  page->removePending();
  EXPECT_EQ(countsAtBegin, (QList<int>{7, 8, 7}));
  EXPECT_EQ(countsAtEnd, (QList<int>{8, 7, 6}));
  // A reload that adds a record: the reset begins over the old rows.
  QJsonArray items = sampleConversation();
  items.append(chatMsg(8, "bob", "new"));
  serveNewest(items, 2);
  loadNow(*page);
  EXPECT_EQ(countsAtBegin.last(), 6);
  EXPECT_EQ(countsAtEnd.last(), 8);
  // An older page put in above.
  service.on("GET", "/messages", [](const RecordedRequest& r) {
    return FakeReply::json(QJsonObject{{"messages", r.query.hasQueryItem("before") ? chatRange(1, 2) : chatRange(3, 5)}});
  });
  auto paged = makeModel();
  loadNow(*paged);
  MessageListModel pagedModel(*paged);
  int atBegin = -1, atEnd = -1;
  QObject::connect(&pagedModel, &QAbstractItemModel::rowsAboutToBeInserted, [&] { atBegin = pagedModel.rowCount(); });
  QObject::connect(&pagedModel, &QAbstractItemModel::rowsInserted, [&] { atEnd = pagedModel.rowCount(); });
  await(paged->loadOlder());
  EXPECT_EQ(atBegin, 3);
  EXPECT_EQ(atEnd, 5);
}

// Live changes to rows at the end of a long list: afterwards every row in
// view is as tall as what it paints and starts where the one above ends, and
// a list that was at its end still is.
// Notch by notch up into guessed rows, as a reader turns the wheel: each
// frame checks only the rows it brings in, and still every row in view sits
// where the one above it ends, also after a turn back down.
TEST_F(LongListTest, RowsStayPlacedNotchByNotch) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  view->viewport()->repaint();
  QWidget* viewport = view->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  const auto notch = [&](int delta) {
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    viewport->repaint();
    QCoreApplication::processEvents();
  };
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    notch(120);
    expectVisibleRowsSizedByLayout();
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    notch(-120);
    expectVisibleRowsSizedByLayout();
  }
  EXPECT_LT(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum() - 2000) << "the turns moved the list";
  // Narrower, every row is taller: what was found in place before says nothing now.
  view->resize(420, 500);
  viewport->repaint();
  QCoreApplication::processEvents();
  expectVisibleRowsSizedByLayout();
  notch(120);
  expectVisibleRowsSizedByLayout();
}

TEST_F(LongListTest, RowsStayApartAfterLiveChanges) {
  const QString longText = QStringLiteral("grown by an edit\nline two\nline three\nline four, long enough to wrap over "
                                          "the width of this list at least once or twice");
  QJsonArray withNew;
  for (qint64 id = 1; id <= 601; ++id) withNew.append(chatMsg(id, "cem", id == 601 ? longText : QStringLiteral("message %1").arg(id)));
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases{
      {"an edit of the newest row", [&] { page->handleEvent(event("MESSAGE_UPDATE", "c1", {{"id", 600}, {"text", longText}})); }},
      {"an edit of a row above", [&] { page->handleEvent(event("MESSAGE_UPDATE", "c1", {{"id", 597}, {"text", longText}})); }},
      {"a send", [&] { page->appendPending(QJsonObject{{"id", 0}, {"username", "amy"}, {"text", longText}, {"pending", true}}); }},
      {"a live message", [&] {
         serveNewest(withNew);
         page->handleEvent(event("MESSAGE_CREATE", "c1", {{"id", 601}}));
         clock->advance(ChatPageModel::kReloadDebounceMs);
         spinUntil([&] { return view->listModel()->rowCount() == 601; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->scrollToBottom();
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    c.change();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    expectVisibleRowsSizedByLayout();
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  }
}

// One's own message is brought into view, also from far up the list.
TEST_F(LongListTest, ASendScrollsToTheEnd) {
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  page->appendPending(QJsonObject{{"id", 0}, {"username", "amy"}, {"text", "mine"}, {"pending", true}});
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  view->viewport()->repaint();
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  EXPECT_TRUE(view->atBottom());
}

// Opening at a message: the settle that follows the first page's growth
// must not pull the list back to its end after the jump.
TEST_F(LongListTest, AJumpEndsTheSettlingScroll) {
  view->scrollToEnd(true);
  QCoreApplication::processEvents();
  clock->advance(MessageListView::kFrameMs);
  Q_EMIT page->jumpTargetReady(150);
  QCoreApplication::processEvents();
  for (int i = 0; i < MessageListView::kSettleSteps; ++i) clock->advance(MessageListView::kFrameMs);
  QCoreApplication::processEvents();
  const QRect target = view->visualRect(view->listModel()->index(150));
  EXPECT_TRUE(target.intersects(view->viewport()->rect()));
  EXPECT_LT(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum() / 2);
}

namespace {

// The box of everything painted on a transparent image.
QRect paintedBox(const BodyLayout& body) {
  QImage image(static_cast<int>(body.width()), static_cast<int>(std::ceil(body.height())) + 2, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    body.paint(p, QPointF(0, 0));
  }
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

BodyLayout bodyOf(const QString& text, qreal width = 600) {
  return BodyLayout(markup::planMessageBody(text, "amy", {}), {}, width, BodyStyle::fromTheme(true), {});
}

}  // namespace

TEST(MessageBodyPaintTest, CodeBlocksKeepTheirLines) {
  const BodyLayout one = bodyOf("```\nint a;\n```");
  const BodyLayout two = bodyOf("```\nint a;\nint b;\n```");
  const BodyLayout three = bodyOf("```js\nx\ny\n```");
  const qreal line = QFontMetricsF(BodyStyle::fromTheme(true).code).height();
  EXPECT_GE(two.height() - one.height(), line - 1);
  EXPECT_GE(three.height() - one.height(), 2 * line - 1);
  EXPECT_GE(paintedBox(two).height() - paintedBox(one).height(), line - 1);
}

// A body takes the direction of its text: Arabic hugs the column's right
// edge of its column.
TEST(MessageBodyPaintTest, ArabicTextStartsAtTheRightEdge) {
  const QRect arabic = paintedBox(bodyOf(QString::fromUtf8("مرحبا بالجميع")));
  ASSERT_FALSE(arabic.isNull());
  EXPECT_GT(arabic.right(), 590);
  EXPECT_GT(arabic.left(), 300);
  const QRect latin = paintedBox(bodyOf("hello everyone"));
  EXPECT_LT(latin.left(), 10);
  EXPECT_LT(latin.right(), 300);
}

// A huge message arriving live: the list still shows rows, the newest one cut
// to its first 8000 characters.
TEST_F(LongListTest, AHugeLiveMessageIsShownCut) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  QJsonArray items;
  for (qint64 id = 1; id <= 600; ++id) items.append(chatMsg(id, "cem", QStringLiteral("message %1").arg(id)));
  items.append(chatMsg(601, "bob", QStringLiteral("word ").repeated(400'000)));
  serveNewest(items);
  page->handleEvent(event("MESSAGE_CREATE", "c1", {{"id", 601}}));
  clock->advance(ChatPageModel::kReloadDebounceMs);
  ASSERT_TRUE(spinUntil([&] { return view->listModel()->rowCount() == 601; }));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QImage shot = view->viewport()->grab().toImage();
  const QRgb background = shot.pixel(shot.width() - 2, 2);
  int ink = 0;
  for (int y = 0; y < shot.height(); y += 2) {
    for (int x = 0; x < shot.width(); x += 2) ink += shot.pixel(x, y) != background ? 1 : 0;
  }
  EXPECT_GT(ink, 200);
  const auto newest = view->messageDelegate()->layoutFor(view->listModel()->index(600), view->viewport()->width());
  ASSERT_TRUE(newest->body);
  EXPECT_LE(newest->body->plainText().size(), 8001);
  EXPECT_TRUE(newest->body->plainText().endsWith(QChar(0x2026)));
  expectVisibleRowsSizedByLayout(1);
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  EXPECT_EQ(view->visualRect(view->listModel()->index(600)).bottom() + 1, view->viewport()->height());
}

// A header shows the clock alone for a message of today; once the day is
// over the same row shows its date, also when its layout was cached before.
using HeaderTimeTest = ChatPageEnv;

TEST_F(HeaderTimeTest, HeaderTimesFollowTheDay) {
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
  service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
  QJsonObject m = chatMsg(1, "bob", "hi");
  m.insert("at", Clock::instance().now().toString(Qt::ISODateWithMs));
  serveNewest(QJsonArray{m});
  auto page = makeModel();
  loadNow(*page);
  MessageListView view(*page, "amy");
  view.resize(600, 400);
  view.show();
  QCoreApplication::processEvents();
  const auto today = view.messageDelegate()->layoutFor(view.listModel()->index(0), 600);
  EXPECT_FALSE(today->time.contains('/')) << today->time.toStdString();
  clock->advance(24LL * 3600 * 1000);
  const auto tomorrow = view.messageDelegate()->layoutFor(view.listModel()->index(0), 600);
  EXPECT_TRUE(tomorrow->time.contains('/')) << tomorrow->time.toStdString();
}

namespace {

// Pixels of the spoiler cover's colour in the list's picture of a row.
int coveredPixels(MessageListView& view, int row) {
  view.viewport()->repaint();
  const QImage shot = view.viewport()->grab().toImage();
  const QRect rect = view.visualRect(view.listModel()->index(row)).intersected(shot.rect());
  const QRgb cover = BodyStyle::fromTheme(true).spoilerCover.rgb();
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (cover & 0xFFFFFF) ? 1 : 0;
  }
  return n;
}

}  // namespace

using SpoilerTest = ChatPageEnv;

// A click uncovers a spoiler in the body, in an embed's description and in a
// field value, each on its own; a second click covers it again.
TEST_F(SpoilerTest, AClickUncoversASpoilerWhereverItStands) {
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
  service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
  QJsonObject m = chatMsg(1, "bot", "the answer is ||forty two|| today");
  m.insert("richEmbeds", QJsonArray{QJsonObject{{"title", "Quiz"}, {"description", "hint: ||a number||"},
                                                {"fields", QJsonArray{QJsonObject{{"name", "Score"}, {"value", "||ten points||"}}}}}});
  serveNewest(QJsonArray{m});
  auto page = makeModel();
  loadNow(*page);
  MessageListView view(*page, "amy");
  view.resize(700, 500);
  view.show();
  QCoreApplication::processEvents();
  const QModelIndex index = view.listModel()->index(0);
  const QRect rect = view.visualRect(index);
  // The middle of each body's spoiler, found through the row's own hit test.
  std::map<int, QRect> spoilerBox;
  const auto layout = view.messageDelegate()->layoutFor(index, rect.width());
  for (int y = 0; y < rect.height(); y += 2) {
    for (int x = 0; x < rect.width(); x += 2) {
      const RowLayout::Hit hit = layout->hitTest(QPointF(x, y));
      if (hit.kind == RowLayout::Hit::Kind::Spoiler) spoilerBox[hit.part] |= QRect(x, y, 1, 1);
    }
  }
  std::map<int, QPoint> spoilerAt;
  for (const auto& [body, box] : spoilerBox) spoilerAt[body] = rect.topLeft() + box.center();
  ASSERT_EQ(spoilerAt.size(), 3u);
  const int before = coveredPixels(view, 0);
  int covered = before;
  EXPECT_GT(before, 300);
  for (const auto& [body, at] : spoilerAt) {
    SCOPED_TRACE(body);
    QTest::mouseMove(view.viewport(), at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    const int now = coveredPixels(view, 0);
    EXPECT_LT(now, covered);
    covered = now;
  }
  EXPECT_LT(covered, before / 5);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, spoilerAt.begin()->second);
  QCoreApplication::processEvents();
  EXPECT_GT(coveredPixels(view, 0), covered + before / 5);
}

using PollThenAudioTest = ChatPageEnv;

// The demo channel's end: a poll card whose poll arrives after the rows were
// placed, an audio row under it, and then the message area shrinking (the
// "connection lost" banner). The audio row must start below the card, then
// and while scrolling.
TEST_F(PollThenAudioTest, ARowBelowAPollThatArrivedLateStartsBelowIt) {
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
  service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
  QJsonArray items;
  for (qint64 id = 1; id <= 20; ++id) items.append(chatMsg(id, id % 2 ? "bob" : "cem", QStringLiteral("message %1").arg(id)));
  items.append(chatMsg(21, "amy", QString::fromUtf8("📊 What do we play? [poll:42]")));
  QJsonObject audio = chatMsg(22, "amy", "");
  audio.insert("attachment", "uploads/voice.m4a");
  items.append(audio);
  items.append(chatMsg(23, "cem", "last"));
  serveNewest(items);
  auto page = makeModel();
  loadNow(*page);
  MessageListView view(*page, "amy");
  std::optional<QJsonObject> poll;
  view.messageDelegate()->setPollLookup([&poll](qint64) { return poll; });
  view.resize(700, 500);
  view.show();
  view.scrollToBottom();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  view.viewport()->repaint();
  const auto placedApart = [&view] {
    const QRect card = view.visualRect(view.listModel()->index(20));
    const QRect below = view.visualRect(view.listModel()->index(21));
    const auto cardLayout = view.messageDelegate()->layoutFor(view.listModel()->index(20), view.viewport()->width());
    return below.top() == card.top() + static_cast<int>(std::ceil(cardLayout->height));
  };
  EXPECT_TRUE(placedApart());
  poll = QJsonObject{{"by", "amy"},
                     {"options", QJsonArray{QJsonObject{{"id", 1}, {"text", "Chess"}, {"votes", 2}, {"mine", true}},
                                            QJsonObject{{"id", 2}, {"text", "Poker"}, {"votes", 1}},
                                            QJsonObject{{"id", 3}, {"text", "Caravan"}, {"votes", 0}}}}};
  view.listModel()->touchPoll(42);
  QCoreApplication::processEvents();
  EXPECT_TRUE(placedApart()) << "after the poll arrived";
  view.resize(700, 476);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  view.viewport()->repaint();
  EXPECT_TRUE(placedApart()) << "after the area shrank";
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 40);
  view.viewport()->repaint();
  EXPECT_TRUE(placedApart()) << "while scrolling";
}

// History of 1000 messages served in pages of 50 back from the newest.
class PagingListTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/messages", [](const RecordedRequest& r) {
      const qint64 before = r.query.hasQueryItem("before") ? r.query.queryItemValue("before").toLongLong() : 1001;
      QJsonArray items;
      for (qint64 id = std::max<qint64>(1, before - 50); id < before; ++id) {
        items.append(chatMsg(id, id % 3 ? "bob" : "cem", QStringLiteral("message %1%2").arg(id).arg(id % 4 ? "" : "\nwith a second line")));
      }
      return FakeReply::json(QJsonObject{{"messages", items}});
    });
    page = makeModel();
    loadNow(*page);
    view = std::make_unique<MessageListView>(*page, QStringLiteral("amy"));
    view->resize(700, 500);
    view->show();
    view->scrollToBottom();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<MessageListView> view;
};

// The wheel moves the list under a still pointer: the hover bar of the
// message under it moves along and is not built again on every notch.
TEST_F(PagingListTest, HoverBarFollowsTheScrolledMessage) {
  const QPoint at(300, view->viewport()->height() / 2);
  QTest::mouseMove(view->viewport(), at);
  QCoreApplication::processEvents();
  const qint64 hovered = view->hoveredId();
  ASSERT_NE(hovered, 0);
  QWidget* bar = view->viewport()->findChild<QWidget*>(QStringLiteral("hoverBar"));
  ASSERT_NE(bar, nullptr);
  const QPointer<QWidget> first(bar);
  const int rowTop = view->visualRect(view->indexAt(at)).top();
  const int barY = bar->y();
  QScrollBar* scroll = view->verticalScrollBar();
  scroll->setValue(scroll->value() - 40);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->hoveredId(), hovered);
  ASSERT_TRUE(first) << "the bar was built again";
  EXPECT_EQ(view->viewport()->findChild<QWidget*>(QStringLiteral("hoverBar")), first.data());
  // Rows newly measured on the way may move by a pixel.
  EXPECT_NEAR(first->y() - barY, 40, 2) << "row top was " << rowTop;
  EXPECT_TRUE(first->isVisible());
}

// Scrolled out of view, the hovered message takes its bar along, out the top
// as out the bottom (the bar stayed at the top edge, over another row, whose
// reply would have gone to the message out of sight), and brings it back.
TEST_F(PagingListTest, HoverBarLeavesAndComesBackWithItsMessage) {
  QScrollBar* scroll = view->verticalScrollBar();
  scroll->setValue(scroll->value() - 2 * view->viewport()->height());
  spinUntil([&] { return !page->loadingOlder(); });
  QCoreApplication::processEvents();
  // The pointer's bar: with the keys in the list it stays on their row, and
  // the window's activation may hand the list the focus at any time.
  view->setFocusPolicy(Qt::NoFocus);
  view->clearFocus();
  const QPoint at(300, view->viewport()->height() / 2);
  // From elsewhere first: a move to where the pointer already is (the last
  // test left it there) is no move at all.
  QTest::mouseMove(view->viewport(), at - QPoint(0, 100));
  QTest::mouseMove(view->viewport(), at);
  QCoreApplication::processEvents();
  ASSERT_NE(view->hoveredId(), 0);
  QWidget* bar = view->hoverBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  const int start = scroll->value();
  const int row = view->indexAt(at).row();
  for (const int away : {view->viewport()->height(), -view->viewport()->height()}) {
    SCOPED_TRACE(away > 0 ? "out the top" : "out the bottom");
    scroll->setValue(start + away);
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->visualRect(view->listModel()->index(row)).intersects(view->viewport()->rect()));
    EXPECT_EQ(view->hoverBar(), bar) << "the bar was built again";
    EXPECT_FALSE(bar->isVisible());
    scroll->setValue(start);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    const QRect rowRect = view->visualRect(view->listModel()->index(row));
    EXPECT_NEAR(bar->y(), std::max(0, rowRect.top() - bar->height() / 2), 2);
  }
}

// A control standing over the rows at the bar's place (the jump control at
// the corner, which lies above the bar) covered the bar's buttons: the bar
// moves along its row's top to the control's side, in either direction.
TEST_F(PagingListTest, HoverBarStaysClearOfAControlStandingOverTheRows) {
  QScrollBar* scroll = view->verticalScrollBar();
  scroll->setValue(scroll->value() - view->viewport()->height());
  spinUntil([&] { return !page->loadingOlder(); });
  view->setFocusPolicy(Qt::NoFocus);
  view->clearFocus();
  QWidget control;
  control.resize(48, 48);
  view->standOver(&control);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    view->setLayoutDirection(direction);
    control.hide();
    const QPoint at(300, view->viewport()->height() / 2);
    QTest::mouseMove(view->viewport(), at - QPoint(0, 100));
    QTest::mouseMove(view->viewport(), at);
    QCoreApplication::processEvents();
    QWidget* bar = view->hoverBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const QRect free = bar->geometry();
    // Over the bar's outer half, as the corner's control lies over a bar near the bottom.
    const int outer = direction == Qt::LeftToRight ? free.right() - 20 : free.left() - 28;
    control.move(outer, free.top() - 10);
    control.show();
    // The next step of the list places the bar again.
    scroll->setValue(scroll->value() + 1);
    scroll->setValue(scroll->value() - 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->hoverBar(), bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->geometry().intersects(control.geometry())) << "the control covers the bar";
    EXPECT_EQ(bar->y(), free.y()) << "the bar left its row's top";
    EXPECT_TRUE(view->viewport()->rect().intersects(bar->geometry()));
  }
  control.setParent(nullptr);
}

// Older pages come in from every way of reaching the top: the scroll bar's
// trough, the keyboard and the wheel.
TEST_F(PagingListTest, OlderPagesComeFromEveryWayUp) {
  struct Case {
    const char* name;
    std::function<void()> up;
  };
  const std::vector<Case> cases{
      {"trough", [&] { view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }},
      {"keyboard", [&] { view->scrollByKey(Qt::Key_PageUp, Qt::NoModifier); }},
      {"wheel", [&] {
         QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120 * 5),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(view->viewport(), &wheel);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = page->messages().size();
    // Up and up, as a user holding the button would; each step lets the
    // page that was asked for arrive.
    for (int step = 0; step < 400 && page->messages().size() < before + 300; ++step) {
      c.up();
      spinUntil([&] { return !page->loadingOlder(); });
      QCoreApplication::processEvents();
    }
    EXPECT_GE(page->messages().size(), before + 300);
  }
}

// Scrolled from the end to the top, the list keeps layouts only for rows near
// the view; the rows it comes back to are still sized by what they paint.
TEST_F(LongListTest, LayoutsAreKeptOnlyNearTheView) {
  QScrollBar* bar = view->verticalScrollBar();
  view->scrollToBottom();
  int most = 0;
  for (int step = 0; step < 2000 && bar->value() > 0; ++step) {
    bar->setValue(std::max(0, bar->value() - view->viewport()->height()));
    view->viewport()->repaint();
    most = std::max(most, view->messageDelegate()->cachedLayouts());
  }
  ASSERT_EQ(bar->value(), 0);
  EXPECT_LE(most, MessageDelegate::kMaxLayouts + 40);
  expectVisibleRowsSizedByLayout();
  view->scrollToBottom();
  view->viewport()->repaint();
  QCoreApplication::processEvents();
  expectVisibleRowsSizedByLayout();
  EXPECT_EQ(bar->value(), bar->maximum());
}

// A paint of parts far apart (the strip a notch brings in, the corner under
// the jump controls, a hole the hover bar leaves) paints each part as a
// paint of the whole viewport does, whichever rows meet them.
TEST_F(LongListTest, APaintOfPartsDrawsWhatTheWholePaintDraws) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  view->viewport()->repaint();
  QWidget* viewport = view->viewport();
  const QRect all = viewport->rect();
  QImage whole(all.size(), QImage::Format_ARGB32_Premultiplied);
  viewport->render(&whole);
  const QRect strip(0, 0, all.width(), 72);
  const QRect corner(all.width() - 60, all.height() - 60, 48, 48);
  const QRect middle(40, all.height() / 2 - 30, all.width() - 80, 60);
  struct Case {
    const char* name;
    QRegion region;
  };
  const std::vector<Case> cases{
      {"a strip and a corner", QRegion(strip) | corner},
      {"three parts", QRegion(strip) | corner | middle},
      {"a strip with a hole", QRegion(strip.adjusted(0, 0, 0, 40)) - QRect(all.width() - 200, 20, 100, 30)},
      {"parts side by side on the same rows", QRegion(QRect(0, 200, 100, 40)) | QRect(300, 220, 100, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage parts(all.size(), QImage::Format_ARGB32_Premultiplied);
    parts.fill(Qt::magenta);
    // What is rendered lands with its bounding box's corner at the offset.
    viewport->render(&parts, c.region.boundingRect().topLeft(), c.region);
    int checked = 0;
    for (const QRect& r : c.region) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x, ++checked) {
          ASSERT_EQ(parts.pixel(x, y), whole.pixel(x, y)) << "at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(checked, 0);
  }
}

// A notch under a pointer resting on the rows repaints only the strip it
// brings in: the rows the pointer leaves and enters look as they did (rows
// show no hover mark), so they are not painted again.
TEST_F(LongListTest, ANotchUnderAStillPointerRepaintsOnlyTheStripItBringsIn) {
  constexpr int kNotch = 72;
  settleAtTheEnd(kNotch);
  QWidget* viewport = view->viewport();
  QCursor::setPos(viewport->mapToGlobal(viewport->rect().center()));
  // The pointer's arrival marks its row, and that paint comes first.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  PaintedRegions painted;
  viewport->installEventFilter(&painted);
  notches(8, -kNotch);
  viewport->removeEventFilter(&painted);
  const std::vector<QRegion>& regions = painted.regions[viewport];
  ASSERT_FALSE(regions.empty());
  const QRect strip(0, 0, viewport->width(), kNotch);
  for (const QRegion& region : regions) EXPECT_EQ(region, QRegion(strip)) << region.boundingRect().height();
}

// With the round jump control standing over the rows (the pointer off the
// list, so no hover bar), each notch up or down is one paint of the rows: the
// strip it brings in and the corner under the control, then the control;
// nothing is painted from the window down, and what the window shows is what
// a fresh paint of all of it shows, with no copy of the control left where the
// moved pixels took it.
TEST_F(LongListTest, ANotchUnderTheJumpControlIsOnePaintOfTheRowsAndLeavesNoCopyOfIt) {
  constexpr int kNotch = 72;
  settleAtTheEnd(kNotch);
  // Up far enough for the control to show.
  notches(4, -kNotch);
  QWidget* viewport = view->viewport();
  QScrollBar* bar = view->verticalScrollBar();
  QCursor::setPos(view->mapToGlobal(QPoint(-400, -400)));
  auto* latest = new JumpToLatestButton(bar);
  view->standOver(latest);
  const QRect v = viewport->rect();
  latest->move(v.width() - latest->width() - 10, v.height() - latest->height() - 12);
  latest->setAtBottom(false);
  QCoreApplication::processEvents();
  ASSERT_TRUE(latest->isVisible());
  const auto screen = [&] {
    return static_cast<QImage*>(view->backingStore()->paintDevice())->copy(view->rect());
  };
  const std::vector<int> steps{-kNotch, -kNotch, -kNotch, kNotch, kNotch, kNotch, -kNotch, kNotch};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "notch " << i << (steps[i] < 0 ? " up" : " down"));
    PaintedRegions paints;
    view->installEventFilter(&paints);
    viewport->installEventFilter(&paints);
    notches(1, steps[i]);
    view->removeEventFilter(&paints);
    viewport->removeEventFilter(&paints);
    EXPECT_EQ(paints.regions.count(view.get()), 0u);
    ASSERT_EQ(paints.regions[viewport].size(), 1u);
    const QRegion painted = paints.regions[viewport].front();
    const QRect strip = steps[i] < 0 ? QRect(0, 0, v.width(), kNotch) : QRect(0, v.height() - kNotch, v.width(), kNotch);
    EXPECT_TRUE(painted.contains(strip));
    EXPECT_TRUE(painted.contains(latest->geometry()));
    const QImage shown = screen();
    const QImage fresh = view->grab().toImage().convertToFormat(shown.format());
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != fresh.pixel(x, y);
    }
    ASSERT_EQ(differing, 0) << "pixels unlike a fresh paint";
  }
}

// Each row in view shows its own message at its own place: the viewport's
// picture is each visible row's layout painted at the row's rectangle, after
// turns of the wheel through rows that took their real heights on the way.
TEST_F(LongListTest, EachRowPaintsItsOwnMessageWhereItStands) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  QWidget* viewport = view->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  const RowStyle style = RowStyle::fromTheme(currentTheme().dark);
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE(turn);
    for (int i = 0; i < 7; ++i) {
      QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(viewport, &wheel);
      viewport->repaint();
    }
    QImage shown(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&shown);
    QImage expected(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(style.background);
    QPainter p(&expected);
    int rows = 0;
    for (int row = 0; row < view->listModel()->rowCount(); ++row) {
      const QModelIndex index = view->listModel()->index(row);
      const QRect r = view->visualRect(index);
      if (!r.intersects(viewport->rect())) continue;
      paintRow(p, *view->messageDelegate()->layoutFor(index, r.width()), r.topLeft(), style);
      ++rows;
    }
    p.end();
    EXPECT_GE(rows, 4);
    EXPECT_TRUE(shown == expected) << "a row shows another message, or stands elsewhere";
  }
}

// A row asked for lands where it was asked to, among rows sized by guesses
// until then, and the arrows move the keyboard one message at a time.
TEST_F(LongListTest, ARowScrolledToStandsWhereAsked) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  QWidget* viewport = view->viewport();
  struct Case {
    const char* name;
    int row;
    QAbstractItemView::ScrollHint hint;
    std::function<bool(const QRect&)> placed;
  };
  const int h = viewport->height();
  const std::vector<Case> cases{
      {"at the top", 120, QAbstractItemView::PositionAtTop, [](const QRect& r) { return r.top() == 0; }},
      {"at the bottom", 300, QAbstractItemView::PositionAtBottom, [h](const QRect& r) { return r.bottom() == h - 1; }},
      {"in the middle", 450, QAbstractItemView::PositionAtCenter,
       [h](const QRect& r) { return std::abs(r.center().y() - h / 2) <= 1; }},
      {"into view from below", 40, QAbstractItemView::EnsureVisible, [h](const QRect& r) { return r.top() == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hint == QAbstractItemView::EnsureVisible) {
      view->scrollTo(view->listModel()->index(c.row + 30), QAbstractItemView::PositionAtTop);
      viewport->repaint();
    }
    const QModelIndex index = view->listModel()->index(c.row);
    view->messageDelegate()->layOutRows(*view->listModel(), c.row, c.row, viewport->width());
    view->scrollTo(index, c.hint);
    EXPECT_TRUE(c.placed(view->visualRect(index))) << view->visualRect(index).top() << ".." << view->visualRect(index).bottom();
    EXPECT_EQ(view->indexAt(view->visualRect(index).center()), index);
    viewport->repaint();
    expectVisibleRowsSizedByLayout();
  }
  view->setFocus();
  view->setCurrentIndex(view->listModel()->index(200));
  QTest::keyClick(view.get(), Qt::Key_Up);
  EXPECT_EQ(view->currentIndex().row(), 199);
  QTest::keyClick(view.get(), Qt::Key_Down);
  QTest::keyClick(view.get(), Qt::Key_Down);
  EXPECT_EQ(view->currentIndex().row(), 201);
}

// A reload of the page (a reaction's event, the gateway's ready) puts every
// row back; the keyboard stays on the message it was on, and its bar with it,
// as when a menu of that message is open while the reload lands.
TEST_F(LongListTest, AReloadKeepsTheKeyboardOnItsMessage) {
  view->scrollToBottom();
  QCoreApplication::processEvents();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  view->setFocus();
  ASSERT_TRUE(spinUntil([&] { return view->hasFocus(); }));
  const int rows = view->listModel()->rowCount();
  view->setCurrentIndex(view->listModel()->index(rows - 4));
  const auto idOf = [&](const QModelIndex& index) {
    return view->listModel()->data(index, MessageListModel::IdRole).toLongLong();
  };
  const qint64 chosen = idOf(view->currentIndex());
  ASSERT_EQ(view->hoveredId(), chosen);
  for (int reload = 0; reload < 2; ++reload) {
    SCOPED_TRACE(reload);
    loadNow(*page);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->currentIndex().isValid());
    EXPECT_EQ(idOf(view->currentIndex()), chosen);
    EXPECT_EQ(view->hoveredId(), chosen);
  }
  QTest::keyClick(view.get(), Qt::Key_Up);
  EXPECT_EQ(idOf(view->currentIndex()), chosen - 1) << "the keys go on from the message";
  // Scrolled away from the keyboard's row by the wheel, the view stays there.
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  QCoreApplication::processEvents();
  const int scrolled = bar->value();
  loadNow(*page);
  QCoreApplication::processEvents();
  EXPECT_EQ(idOf(view->currentIndex()), chosen - 1);
  EXPECT_EQ(bar->value(), scrolled) << "the reload brought the keyboard's row into view";
}

// An older page put in above, as the wheel reaches the top, leaves the rows
// in view where the reader sees them, so the next notches go on from there
// and ask for the next page only at the top again.
TEST_F(PagingListTest, APagePutInAboveLeavesTheRowsInViewInPlace) {
  QWidget* viewport = view->viewport();
  const QPointF at(300, viewport->height() / 2.0);
  const qsizetype first = page->messages().size();
  int pages = 0;
  for (int notch = 0; notch < 120; ++notch) {
    SCOPED_TRACE(notch);
    const qsizetype before = page->messages().size();
    const QModelIndex middle = view->indexAt(at.toPoint());
    ASSERT_TRUE(middle.isValid());
    const qint64 id = view->listModel()->data(middle, MessageListModel::IdRole).toLongLong();
    const int top = view->visualRect(middle).top();
    // At the top a notch moves the rows by what is left above them.
    const int moves = std::min(72, view->verticalScrollBar()->value());
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    spinUntil([&] { return !page->loadingOlder(); });
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    viewport->repaint();
    if (page->messages().size() == before) continue;
    ++pages;
    // The row that was in the middle moved by the notch alone (and a pixel or
    // two of rows measured on the way), not by the page above it.
    int row = -1;
    for (int r = 0; r < view->listModel()->rowCount(); ++r) {
      if (view->listModel()->data(view->listModel()->index(r), MessageListModel::IdRole).toLongLong() == id) row = r;
    }
    ASSERT_GE(row, 0);
    EXPECT_NEAR(view->visualRect(view->listModel()->index(row)).top() - top, moves, 4);
  }
  EXPECT_GE(pages, 1);
  // A page of 50 short rows is some 40 notches of wheel: no more pages than the distance asks for.
  EXPECT_LE(page->messages().size() - first, 50 * 4);
}

// Rows measured once keep their measured heights when an older page comes in
// above them, the pointer resting on the list (its hover bar following): the
// sizes kept for them move along with the rows.
TEST_F(PagingListTest, RowsKeepTheirMeasuredHeightsWhenAPageComesInAbove) {
  QWidget* viewport = view->viewport();
  const QPoint at(300, viewport->height() / 2);
  QTest::mouseMove(viewport, at);
  QCoreApplication::processEvents();
  const qsizetype first = page->messages().size();
  for (int notch = 0; notch < 200 && page->messages().size() < first + 100; ++notch) {
    QWheelEvent wheel(QPointF(at), viewport->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    spinUntil([&] { return !page->loadingOlder(); });
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    viewport->repaint();
  }
  ASSERT_GE(page->messages().size(), first + 100);
  // Every row of the first page was on screen on the way up: each stands at
  // the height it was measured at, also those far below the view now.
  const int width = viewport->width();
  const int count = view->listModel()->rowCount();
  for (int row = count - static_cast<int>(first); row < count; ++row) {
    const QModelIndex index = view->listModel()->index(row);
    EXPECT_EQ(view->visualRect(index).height(), static_cast<int>(std::ceil(view->messageDelegate()->layoutFor(index, width)->height)))
        << "row " << row;
  }
}
