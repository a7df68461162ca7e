#include "features/voice/voice/presentation/overlay/game_voice_overlay.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/overlay/game_video_viewer.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/view_shots.h"
#include "support/page_layer_host_stand_in.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

// The overlay around a plain widget standing in for a game page.
class GameVoiceOverlayTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    service.on("GET", "/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
    window = std::make_unique<QWidget>();
    window->resize(1400, 900);
    window->show();
  }
  void TearDown() override {
    window.reset();
    VoiceEnv::TearDown();
  }

  void joinWithVideo(int cameras = 1) {
    prepareRoom = [cameras](LoopbackMediaRoom& room) {
      for (int i = 0; i < cameras; ++i) {
        const QString who = QStringLiteral("cam%1").arg(i);
        room.addRemote(remote(who, {}, {audioTrack(who + "-mic"), videoTrack(who + "-cam")}));
      }
    };
    await(joinChannel("vc1"));
    ASSERT_TRUE(spinUntil([this] { return voice->statusKey() == QLatin1String("connected"); }));
    settle();
  }
  GameVoiceOverlay* open(QSize size, const QString& token = QStringLiteral("tok-b")) {
    game = new QWidget();
    game->setObjectName(QStringLiteral("standInGame"));
    auto* overlay = new GameVoiceOverlay(*voice, game, GameVoiceOverlay::Params{token, &gateway, false}, window.get());
    window->resize(size);
    overlay->resize(size);
    overlay->show();
    settle();
    settle();
    return overlay;
  }
  template <typename T = QWidget>
  T* shown(GameVoiceOverlay* o, const QString& name) const {
    T* w = o->findChild<T*>(name);
    return w && w->isVisible() ? w : nullptr;
  }

  std::unique_ptr<QWidget> window;
  QPointer<QWidget> game;
};

TEST_F(GameVoiceOverlayTest, WithoutARoomTheGameIsAlone) {
  GameVoiceOverlay* o = open(QSize(1400, 900));
  EXPECT_TRUE(o->layoutNow().gameOnly);
  EXPECT_EQ(game->geometry(), o->rect());
  EXPECT_EQ(shown(o, "gameVoicePanel"), nullptr);
  EXPECT_EQ(shown(o, "gameVoiceDock"), nullptr);
  EXPECT_FALSE(voice->viewOpen());
}

TEST_F(GameVoiceOverlayTest, TheFormFollowsTheWindowAndSoDoesTheVideoClaim) {
  joinWithVideo();
  GameVoiceOverlay* o = open(QSize(1400, 900));
  ASSERT_NE(shown(o, "gameVoicePanel"), nullptr);
  EXPECT_EQ(shown(o, "gameVoicePanel")->width(), 300);
  EXPECT_NE(shown(o, "gameVoiceMembers"), nullptr);
  EXPECT_NE(shown(o, "gameVoiceTile_cam0-cam"), nullptr);
  EXPECT_NE(shown(o, "gameVoiceChatPage"), nullptr) << "a guild channel's chat";
  EXPECT_TRUE(voice->viewOpen());

  struct Case {
    QSize size;
    const char* part;
    bool tilesRow;
    bool claim;
  };
  for (const Case& c : {Case{{899, 700}, "gameVoiceDock", true, true}, Case{{899, 519}, "gameVoiceDock", false, false},
                        Case{{899, 520}, "gameVoiceDock", true, true}, Case{{900, 700}, "gameVoicePanel", false, true}}) {
    SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height());
    o->resize(c.size);
    settle();
    EXPECT_NE(shown(o, c.part), nullptr);
    EXPECT_EQ(shown(o, "gameVoiceDockTiles") != nullptr, c.tilesRow);
    if (QString::fromLatin1(c.part) == "gameVoiceDock" && !c.tilesRow) {
      EXPECT_NE(shown(o, "gameVoiceVideoButton"), nullptr) << "the short dock's video button";
    }
    EXPECT_EQ(voice->viewOpen(), c.claim);
  }

  // The room ends: the game alone, the claim let go.
  await(voice->leave());
  settle();
  settle();
  EXPECT_TRUE(o->layoutNow().gameOnly);
  EXPECT_EQ(game->geometry(), o->rect());
  EXPECT_FALSE(voice->viewOpen());
}

TEST_F(GameVoiceOverlayTest, SessionChangesKeepTheChatAndEachTracksView) {
  joinWithVideo();
  GameVoiceOverlay* o = open(QSize(1400, 900));
  QWidget* chat = o->chatPage();
  auto* tile = o->findChild<VideoTileView*>("gameVoiceTile_cam0-cam");
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(tile, nullptr);
  room()->setSpeaking("cam0", true);
  settle();
  settle();
  EXPECT_EQ(o->chatPage(), chat);
  EXPECT_EQ(o->findChild<VideoTileView*>("gameVoiceTile_cam0-cam"), tile);
}

TEST_F(GameVoiceOverlayTest, CollapseLeavesAReopenChip) {
  joinWithVideo();
  for (const QSize size : {QSize(1400, 900), QSize(820, 560)}) {
    SCOPED_TRACE(size.width());
    GameVoiceOverlay* o = open(size);
    auto* collapse = o->findChild<QAbstractButton*>(size.width() >= 900 ? "gameVoicePanelCollapse" : "gameVoiceCollapse");
    ASSERT_NE(collapse, nullptr);
    QTest::mouseClick(collapse, Qt::LeftButton);
    settle();
    settle();
    EXPECT_FALSE(o->expanded());
    EXPECT_EQ(game->geometry(), o->rect());
    EXPECT_FALSE(voice->viewOpen());
    auto* reopen = shown<QAbstractButton>(o, "gameVoiceReopen");
    ASSERT_NE(reopen, nullptr);
    EXPECT_EQ(reopen->toolTip(), t("expand"));
    QTest::mouseClick(reopen, Qt::LeftButton);
    settle();
    settle();
    EXPECT_TRUE(o->expanded());
    EXPECT_TRUE(voice->viewOpen());
    delete o;
    settle();
    EXPECT_FALSE(voice->viewOpen()) << "closing lets the claim go";
  }
}

TEST_F(GameVoiceOverlayTest, TheDividerAndTheHandleKeepTheirLimits) {
  joinWithVideo(2);
  GameVoiceOverlay* o = open(QSize(1000, 900));
  o->dragDivider(-1000);
  EXPECT_DOUBLE_EQ(o->panelWidth(), 640);
  EXPECT_EQ(shown(o, "gameVoicePanel")->width(), 640);
  o->dragDivider(1000);
  EXPECT_DOUBLE_EQ(o->panelWidth(), 260);
  o->dragHandle(10000);
  ASSERT_TRUE(o->split().has_value());
  EXPECT_DOUBLE_EQ(*o->split(), 0.85);
}

TEST_F(GameVoiceOverlayTest, MeetingAndCallRoomsHaveNoChat) {
  prepareRoom = [](LoopbackMediaRoom& room) { room.addRemote(remote("ann", {}, {audioTrack("ann-mic")})); };
  await(voice->joinMeeting("mt", "wss://media", false, "call:1", "ann", "bob"));
  ASSERT_TRUE(spinUntil([this] { return voice->statusKey() == QLatin1String("connected"); }));
  settle();
  for (const QSize size : {QSize(1400, 900), QSize(820, 560)}) {
    GameVoiceOverlay* o = open(size);
    EXPECT_FALSE(o->layoutNow().gameOnly);
    EXPECT_EQ(o->chatPage(), nullptr);
    EXPECT_EQ(o->findChild<QWidget*>("gameVoiceChatToggle"), nullptr);
    EXPECT_EQ(o->findChild<QWidget*>("gameVoiceChat"), nullptr);
    delete o;
  }
}

TEST_F(GameVoiceOverlayTest, TheDocksChatOpensInASheetAndComesBack) {
  joinWithVideo();
  GameVoiceOverlay* o = open(QSize(820, 560));
  QWidget* chat = o->chatPage();
  ASSERT_NE(chat, nullptr);
  EXPECT_FALSE(chat->isVisible()) << "the dock shows no chat of its own";
  QTest::mouseClick(o->findChild<QAbstractButton*>("gameVoiceChat"), Qt::LeftButton);
  ASSERT_NE(o->chatSheet(), nullptr);
  EXPECT_TRUE(o->chatSheet()->isAncestorOf(chat));
  EXPECT_EQ(o->chatSheet()->findChild<QWidget*>("gameVoiceChatSheetBody")->height(), qRound(window->height() * 0.78));
  // The room's changes leave the sheet and its chat alone.
  room()->setSpeaking("cam0", true);
  settle();
  settle();
  ASSERT_NE(o->chatSheet(), nullptr);
  EXPECT_TRUE(o->chatSheet()->isAncestorOf(chat));
  // A tap beside the sheet closes it; the same chat waits in the overlay.
  QTest::mouseClick(o->chatSheet(), Qt::LeftButton, {}, QPoint(10, 10));
  settle();
  EXPECT_EQ(o->chatSheet(), nullptr);
  EXPECT_EQ(o->chatPage(), chat);
  EXPECT_EQ(chat->parentWidget(), o);
}

TEST_F(GameVoiceOverlayTest, TheViewerClosesWhenItsVideoLeaves) {
  joinWithVideo();
  GameVoiceOverlay* o = open(QSize(1400, 900));
  QTest::mouseClick(o->findChild<VideoTileView*>("gameVoiceTile_cam0-cam"), Qt::LeftButton);
  settle();
  QPointer<GameVideoViewer> viewer = window->findChild<GameVideoViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->geometry(), window->rect());
  EXPECT_EQ(viewer->findChild<QLabel*>("gameVideoViewerLabel")->text(), viewer->tile().label);
  room()->removeRemote("cam0");
  ASSERT_TRUE(spinUntil([&] { return viewer.isNull(); }));
}

// Inside the root view the video stands over the game but under the
// app-wide layers: a call that rings meanwhile stays in sight and in reach.
TEST_F(GameVoiceOverlayTest, InTheRootViewTheViewerStaysUnderTheAppWideLayers) {
  joinWithVideo();
  tavrune::testing::PageLayerHostStandIn host;
  game = new QWidget();
  auto* o = new GameVoiceOverlay(*voice, game, GameVoiceOverlay::Params{QStringLiteral("tok-b"), &gateway, false},
                                 host.page);
  o->resize(host.page->size());
  o->show();
  settle();
  settle();
  QTest::mouseClick(o->findChild<VideoTileView*>("gameVoiceTile_cam0-cam"), Qt::LeftButton);
  settle();
  QPointer<GameVideoViewer> viewer = host.findChild<GameVideoViewer*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->parentWidget(), &host);
  EXPECT_TRUE(host.standsBetween(viewer)) << "the video covers the ringing call";
  EXPECT_EQ(viewer->geometry(), host.pageArea());
  delete viewer;
}

TEST_F(GameVoiceOverlayTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  joinWithVideo(2);
  tavrune::testing::ShotSpec spec{QStringLiteral("game_voice_overlay"),
                                  [this](QWidget* host) {
                                    auto* g = new QLabel(QStringLiteral("♞"));
                                    g->setAlignment(Qt::AlignCenter);
                                    g->setStyleSheet(QStringLiteral("background:#3B2F2F;color:#E8D8B0;font-size:96px;"));
                                    auto* o = new GameVoiceOverlay(*voice, g, GameVoiceOverlay::Params{"tok-b", &gateway, false}, host);
                                    return static_cast<QWidget*>(o);
                                  },
                                  {QSize(820, 560), QSize(1400, 900), QSize(899, 500)},
                                  [] {
                                    QCoreApplication::sendPostedEvents();
                                    QCoreApplication::processEvents();
                                  }};
  tavrune::testing::expectShots(tavrune::testing::saveShots(spec), 3);
}

}  // namespace
