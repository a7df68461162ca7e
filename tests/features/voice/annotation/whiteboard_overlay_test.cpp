/*
 * Draws on the whiteboards of two voice sessions in one room, through mouse events sent to their
 * windows, and compares the board each side ends up holding. A drag reaches one layer's canvas,
 * its protocol records the stroke, and the loopback room carries it to the other layer's board.
 * The boards are separate copies and may differ, as when an erasure shows on one side only. A
 * closed layer is gone only once deferred deletions have run. The picture test skips the mouse and
 * feeds the protocol directly.
 */
#include "features/voice/annotation/presentation/whiteboard_overlay.h"

#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/presentation/surface_tool_button.h"
#include "features/voice/annotation/presentation/whiteboard_canvas.h"
#include "features/voice/voice/presentation/pages/voice_channel_page.h"
#include "features/voice/voice/presentation/views/voice_whiteboard_layer.h"
#include "shared/view_shots.h"
#include "support/user_click.h"
#include "voice_room_pair.h"

#include <QJsonDocument>
#include <QTest>

using namespace tavrune;
using tavrune::testing::clickAsUser;

namespace {

class WhiteboardTest : public tavrune::testing::VoiceRoomPair {
 protected:
  // Both clients join before a test body runs, because open() dereferences the session and window
  // that start() creates.
  void SetUp() override {
    VoiceRoomPair::SetUp();
    start(a, QStringLiteral("alice"));
    start(b, QStringLiteral("bob"));
  }
  // The window owns the layer, so the caller gets a QPointer that turns null when the layer
  // deletes itself. Events are processed before returning so that an answer from the other side is
  // already on the new board.
  static QPointer<VoiceWhiteboardLayer> open(Client& c) {
    auto* layer = new VoiceWhiteboardLayer(*c.voice, c.window.get());
    QCoreApplication::processEvents();
    return layer;
  }
  static const AnnotationBoard& board(VoiceWhiteboardLayer* layer) { return layer->overlay()->protocol().board(); }
  // Positions are shares of the canvas, so a drag doesn't depend on its pixel size. They are
  // mapped to window coordinates because the events go to the window's handle, and whatever widget
  // lies under the point receives them.
  static void drag(VoiceWhiteboardLayer* layer, QPointF fromShare, QPointF toShare) {
    auto* canvas = layer->findChild<WhiteboardCanvas*>();
    QWidget* w = layer->window();
    const auto at = [&](QPointF share) {
      return canvas->mapTo(w, QPoint(int(canvas->width() * share.x()), int(canvas->height() * share.y())));
    };
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at(fromShare));
    // Eight equal steps: from 0.2 to 0.6 the moves land at 0.25, 0.30 and so on, the last exactly
    // on the release point.
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(w->windowHandle(), at(fromShare + (toShare - fromShare) * i / 8.0));
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at(toShare));
  }
  static SurfaceToolButton* tool(VoiceWhiteboardLayer* layer, const char* name) {
    return layer->findChild<SurfaceToolButton*>(QLatin1String(name));
  }
  // Counts what the client has sent since its room was made, so a caller compares two readings. A
  // payload that isn't JSON parses to an empty object and adds nothing.
  int sentVerbs(const Client& c, const QString& verb) {
    int n = 0;
    for (const auto& d : c.room->sentData()) n += QJsonDocument::fromJson(d.payload).object().value("wb") == verb;
    return n;
  }
};

TEST_F(WhiteboardTest, TwoPeopleDrawOnOneBoardAndALateOpenerGetsItWhole) {
  QPointer<VoiceWhiteboardLayer> first = open(a);
  EXPECT_TRUE(board(first).isEmpty()) << "the first to open gets no answer";
  QPointer<VoiceWhiteboardLayer> second = open(b);
  drag(first, {0.2, 0.2}, {0.6, 0.2});
  ASSERT_EQ(board(second).size(), 1);
  const AnnotationStroke seen = board(second).strokes().first();
  EXPECT_EQ(seen.author, "alice");
  EXPECT_EQ(seen.colour, 0xFFFFFFFFu) << "white";
  EXPECT_EQ(seen.width, 4);

  // The button's name carries the colour as RRGGBB; the stroke stores it with an opaque alpha in
  // front, so e74c3c is expected as 0xFFE74C3C.
  ASSERT_TRUE(clickAsUser(tool(second, "wbColour_e74c3c")));
  ASSERT_TRUE(clickAsUser(tool(second, "wbWidth_9")));
  drag(second, {0.2, 0.6}, {0.6, 0.6});
  ASSERT_EQ(board(first).size(), 2);
  EXPECT_EQ(board(first).strokes().last().colour, 0xFFE74C3Cu);
  EXPECT_EQ(board(first).strokes().last().width, 9);

  second->close();
  // Closing only schedules the deletion; this runs it now, so the null check below doesn't depend
  // on an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  QPointer<VoiceWhiteboardLayer> again = open(b);
  // Alice answers for her own strokes only: nobody presents in a voice room,
  // so nobody speaks for another's.
  ASSERT_EQ(board(again).size(), 1) << "rebuilt from alice's answer";
  EXPECT_EQ(board(again).strokes().first().author, "alice");
}

TEST_F(WhiteboardTest, TheEraserUndoAndClearActAsEachMayOnTheSharedBoard) {
  QPointer<VoiceWhiteboardLayer> mine = open(a);
  QPointer<VoiceWhiteboardLayer> theirs = open(b);
  drag(mine, {0.2, 0.3}, {0.6, 0.3});
  drag(theirs, {0.2, 0.7}, {0.6, 0.7});

  ASSERT_TRUE(clickAsUser(tool(theirs, "wbEraser")));
  EXPECT_TRUE(tool(theirs, "wbEraser")->chosen());
  for (const char* dot : {"wbColour_ffffff", "wbWidth_4"}) EXPECT_FALSE(tool(theirs, dot)->chosen()) << dot;
  // A vertical stroke at x 0.4 from y 0.25 to 0.35 crosses alice's line at y 0.3 and stays far
  // from bob's at 0.7, so only hers can be hit.
  drag(theirs, {0.4, 0.25}, {0.4, 0.35});
  EXPECT_EQ(board(theirs).size(), 1) << "erased on bob's screen";
  EXPECT_EQ(board(mine).size(), 2) << "alice's own stroke stays on her screen";
  ASSERT_TRUE(clickAsUser(tool(theirs, "wbColour_3498db")));
  EXPECT_FALSE(tool(theirs, "wbEraser")->chosen()) << "a colour switches the eraser off";

  // Bob's stroke is the newer one, yet alice's undo takes her own and leaves his.
  ASSERT_TRUE(clickAsUser(tool(mine, "wbUndo")));
  ASSERT_EQ(board(mine).size(), 1);
  EXPECT_EQ(board(mine).strokes().first().author, "bob");
  // Read after the first undo, so the comparison measures the second click alone.
  const int undos = sentVerbs(a, "undo");
  ASSERT_TRUE(clickAsUser(tool(mine, "wbUndo")));
  EXPECT_EQ(sentVerbs(a, "undo"), undos) << "nothing of alice's left: nothing sent";

  ASSERT_TRUE(clickAsUser(theirs->findChild<QWidget*>(QStringLiteral("whiteboardClear"))));
  EXPECT_TRUE(board(mine).isEmpty()) << "anyone's clear empties the board";
}

TEST_F(WhiteboardTest, TheVoicePagesControlOpensItAndCloseOrEscapeEndIt) {
  VoiceChannelPage::Params p;
  p.channelId = QStringLiteral("vc1");
  p.channelName = QStringLiteral("General");
  p.guildName = QStringLiteral("Guild");
  p.username = QStringLiteral("alice");
  p.token = QStringLiteral("tok-alice");
  auto* page = new VoiceChannelPage(std::move(p), *a.voice, &gateway, a.window.get());
  page->resize(a.window->size());
  page->show();
  settle();
  ASSERT_TRUE(clickAsUser(page->findChild<QWidget*>(QStringLiteral("voiceWhiteboard"))));
  QPointer<VoiceWhiteboardLayer> layer = a.window->findChild<VoiceWhiteboardLayer*>();
  ASSERT_FALSE(layer.isNull());
  EXPECT_TRUE(layer->isVisible());
  ASSERT_TRUE(clickAsUser(layer->findChild<QWidget*>(QStringLiteral("whiteboardClose"))));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(layer.isNull());

  ASSERT_TRUE(clickAsUser(page->findChild<QWidget*>(QStringLiteral("voiceWhiteboard"))));
  // The first layer was confirmed deleted above, so this search can't return it again.
  layer = a.window->findChild<VoiceWhiteboardLayer*>();
  ASSERT_FALSE(layer.isNull());
  QTest::keyClick(layer, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(layer.isNull());
}

TEST_F(WhiteboardTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  // Shared by the two lambdas below: build sets it and settleDrawn draws on it, so build has to
  // run first.
  QPointer<VoiceWhiteboardLayer> shown;
  const auto build = [&](QWidget* host) {
    shown = new VoiceWhiteboardLayer(*a.voice, host);
    return shown.data();
  };
  const auto settleDrawn = [&] {
    DrawingProtocol& p = shown->overlay()->protocol();
    p.beginStroke({150, 200});
    for (int i = 1; i < 40; ++i) p.extendStroke({150.0 + i * 18, 200.0 + 120 * std::sin(i / 5.0)});
    p.endStroke();
    // Set after the first stroke has ended, so the wave keeps the starting colour and width and
    // the picture shows both styles.
    p.setColour(0xFFF1C40Fu);
    p.setWidth(9);
    p.beginStroke({300, 700});
    p.extendStroke({600, 600});
    p.extendStroke({800, 750});
    p.endStroke();
    // Begun and ended without a move, which puts a stroke of a single point in the picture.
    p.beginStroke({850, 300});
    p.endStroke();
    QApplication::processEvents();
  };
  expectShots(saveShots({"whiteboard", build, {QSize(1400, 900)}, settleDrawn}));
}

}  // namespace
