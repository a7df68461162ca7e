#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/realtime/gw_event.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/domain/page/voice_captions.h"
#include "features/voice/voice/domain/page/voice_tile_grid.h"
#include "features/voice/voice/presentation/views/voice_caption_strip.h"
#include "features/voice/voice/presentation/views/voice_member_bar.h"
#include "features/voice/voice/presentation/views/voice_video_area.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/theme/brand.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdlib>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class VoiceChannelPageTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  VoiceChannelPage::Params params(const QString& channel = QStringLiteral("vc1")) {
    VoiceChannelPage::Params p;
    p.channelId = channel;
    p.channelName = QStringLiteral("General");
    p.username = QStringLiteral("bob");
    p.token = QStringLiteral("tok-b");
    p.guildName = QStringLiteral("Guild");
    p.onLeave = [this] { ++leaves; };
    return p;
  }
  VoiceChannelPage* open(VoiceChannelPage::Params p) {
    auto* page = new VoiceChannelPage(std::move(p), *voice, &gateway, window.get());
    page->resize(window->size());
    page->show();
    return page;
  }
  VoiceChannelPage* openAndJoin() {
    prepareRoom = [](LoopbackMediaRoom& room) {
      room.addRemote(remote(QStringLiteral("alice"), {}, {audioTrack("a-mic"), videoTrack("a-cam")}));
    };
    VoiceChannelPage* page = open(params());
    EXPECT_TRUE(spinUntil([&] { return room() && voice->statusKey() == QLatin1String("connected"); }));
    settle();
    return page;
  }
  static QString header(VoiceChannelPage* page) {
    return page->findChild<QLabel*>("voiceMemberHeader")->text();
  }
  static bool rejoinShown(VoiceChannelPage* page) { return page->findChild<QPushButton*>("voiceRejoin")->isVisible(); }
  void caption(const QJsonObject& d) { Q_EMIT gateway.event(GwEvent{QStringLiteral("VOICE_CAPTION"), {}, {}, d}); }

  std::unique_ptr<QWidget> window;
  int leaves = 0;
};

TEST_F(VoiceChannelPageTest, OpeningJoinsAndShowsWhoIsInTheRoom) {
  VoiceChannelPage* page = openAndJoin();
  EXPECT_EQ(voice->channelId(), "vc1");
  EXPECT_EQ(service.count("GET", "/livekit/token"), 1);
  EXPECT_EQ(header(page), t("members") + " — 2  •  " + t("connected"));
  EXPECT_FALSE(rejoinShown(page));
  auto* own = page->findChild<QWidget*>("voiceChip_bob");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->findChild<QLabel*>("voiceChipName")->accessibleName(), "bob" + t("you_suffix"));
  // A second page of the same channel keeps the room.
  open(params());
  drain();
  EXPECT_EQ(service.count("GET", "/livekit/token"), 1);
  EXPECT_TRUE(voice->viewOpen());
}

// The session in another channel is not this page's room: its members and
// status stay out, and the page offers to join; joining moves the session.
TEST_F(VoiceChannelPageTest, ASessionInAnotherChannelCountsAsNoRoom) {
  VoiceChannelPage::Params p = params();
  p.embedded = false;
  VoiceChannelPage* page = open(p);
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
  await(joinChannel(QStringLiteral("vc2")));
  settle();
  EXPECT_EQ(header(page), t("members") + " — 0  •  " + t("disconnected"));
  EXPECT_FALSE(page->findChild<QWidget*>("voiceChip_bob"));
  ASSERT_TRUE(rejoinShown(page));
  QTest::mouseClick(page->findChild<QPushButton*>("voiceRejoin"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->channelId() == "vc1" && voice->statusKey() == "connected"; }));
  settle();
  EXPECT_FALSE(rejoinShown(page));
  EXPECT_TRUE(page->findChild<QWidget*>("voiceChip_bob"));
}

// A refused or failed join can be tried again from the page, which would
// otherwise only join on creation.
TEST_F(VoiceChannelPageTest, AFailedJoinShowsWhyAndCanBeRetried) {
  answerToken(FakeReply::error(QStringLiteral("nope"), 500));
  VoiceChannelPage* page = open(params());
  ASSERT_TRUE(spinUntil([&] { return !voice->errorText().isEmpty(); }));
  settle();
  EXPECT_EQ(header(page), t("members") + " — 0  •  " + voice->errorText());
  ASSERT_TRUE(rejoinShown(page));
  EXPECT_EQ(leaves, 0);

  answerToken(credentials());
  QTest::mouseClick(page->findChild<QPushButton*>("voiceRejoin"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
  settle();
  EXPECT_FALSE(rejoinShown(page));
  EXPECT_EQ(header(page), t("members") + " — 1  •  " + t("connected"));
}

TEST_F(VoiceChannelPageTest, ALostConnectionOffersToJoinAgain) {
  service.on("GET", "/livekit/token", [n = 0](const auto&) mutable {
    return ++n == 1 ? credentials() : FakeReply::error("gone", 500);
  });
  VoiceChannelPage* page = openAndJoin();
  room()->dropConnection();
  for (int i = 1; i <= VoiceSession::kMaxReconnects && voice->statusKey() != "conn_lost"; ++i) {
    const int before = service.count("GET", "/livekit/token");
    clock->advance(2000LL * i);
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/livekit/token") == before + 1; }));
    ASSERT_TRUE(spinUntil([&] { return voice->reconnectAttempts() == i + 1 || voice->statusKey() == "conn_lost"; }));
  }
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QStringLiteral("conn_lost"); }));
  settle();
  EXPECT_TRUE(rejoinShown(page));
  EXPECT_EQ(leaves, 0);
  answerToken(credentials());
  QTest::mouseClick(page->findChild<QPushButton*>("voiceRejoin"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
  settle();
  EXPECT_FALSE(rejoinShown(page));
}

TEST_F(VoiceChannelPageTest, AnEmbeddedPageLeavesOnceAfterTheRoomEnds) {
  VoiceChannelPage* page = openAndJoin();
  await(voice->leave());
  settle();  // the session's notification; the leave itself is queued after it
  EXPECT_LE(leaves, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(leaves, 1);
  voice->setFullscreenTrack(QStringLiteral("x"));  // more notifications change nothing
  settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(page);
}

// The session moving into another room (a match's, opened from this page's
// game picker; a call) is no hang-up: the page stays, and when that room
// ends the user is back on it with the offer to join again.
TEST_F(VoiceChannelPageTest, AnEmbeddedPageStaysWhenTheSessionMovesToAnotherRoomAndThatRoomEnds) {
  VoiceChannelPage* page = openAndJoin();
  await(joinChannel(QStringLiteral("mm:m1")));
  settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(leaves, 0) << "the move into another room left the page";
  await(voice->leave());
  settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(leaves, 0) << "the other room's end left the page";
  ASSERT_TRUE(page);
  EXPECT_TRUE(rejoinShown(page));
}

TEST_F(VoiceChannelPageTest, APushedPageStaysOnItsEmptyMemberBar) {
  VoiceChannelPage::Params p = params();
  p.embedded = false;
  VoiceChannelPage* page = open(p);
  ASSERT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
  settle();
  await(voice->leave());
  settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(leaves, 0);
  EXPECT_TRUE(header(page).startsWith(t("members") + " — 0  •  "));
}

TEST_F(VoiceChannelPageTest, ClosingThePageKeepsTheRoomAndReleasesTheView) {
  VoiceChannelPage* page = openAndJoin();
  QCoreApplication::processEvents();
  ASSERT_TRUE(voice->viewOpen());
  delete page;
  EXPECT_FALSE(voice->viewOpen());
  EXPECT_EQ(voice->channelId(), "vc1");
  EXPECT_EQ(service.count("POST", "/voice/leave"), 0);
}

// Each visible page claims the room's video once: one closing leaves the
// other's claim, and a hidden (covered) page claims nothing.
TEST_F(VoiceChannelPageTest, EachVisiblePageClaimsTheViewOnce) {
  VoiceChannelPage* first = openAndJoin();
  VoiceChannelPage* second = open(params());
  QCoreApplication::processEvents();
  ASSERT_TRUE(voice->viewOpen());
  delete first;
  EXPECT_TRUE(voice->viewOpen()) << "the other page still shows the video";
  second->hide();
  EXPECT_FALSE(voice->viewOpen()) << "a covered page claims nothing";
  second->show();
  EXPECT_FALSE(voice->viewOpen()) << "claimed after the frame that shows it";
  QCoreApplication::processEvents();
  EXPECT_TRUE(voice->viewOpen());
  delete second;
  EXPECT_FALSE(voice->viewOpen());
}

TEST_F(VoiceChannelPageTest, TappingATileFocusesItAndTappingAgainReturnsToTheGrid) {
  VoiceChannelPage* page = openAndJoin();
  auto* area = page->findChild<VoiceVideoArea*>();
  VideoTileView* tile = area->tileFor("a-cam");
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(page->findChild<QLabel*>("voiceNoVideo")->isVisible());
  QTest::mouseClick(tile, Qt::LeftButton);
  EXPECT_EQ(voice->focusedTrack, std::optional<QString>("a-cam"));
  EXPECT_EQ(area->shownFocus(), std::optional<QString>("a-cam"));
  QTest::mouseClick(tile, Qt::LeftButton);
  EXPECT_FALSE(voice->focusedTrack.has_value());
  // A focused track that ends leaves the grid.
  QTest::mouseClick(tile, Qt::LeftButton);
  room()->removeRemote("alice");
  settle();
  EXPECT_FALSE(area->shownFocus().has_value());
  EXPECT_TRUE(page->findChild<QLabel*>("voiceNoVideo")->isVisible());
  EXPECT_EQ(page->findChild<QLabel*>("voiceNoVideo")->text(), t("no_video"));
}

TEST_F(VoiceChannelPageTest, TileViewsAreKeptByTrackAcrossChanges) {
  VoiceChannelPage* page = openAndJoin();
  auto* area = page->findChild<VoiceVideoArea*>();
  QPointer<VideoTileView> before = area->tileFor("a-cam");
  room()->setSpeaking("alice", true);
  settle();
  EXPECT_EQ(area->tileFor("a-cam"), before.data());
  EXPECT_TRUE(before->tile().speaking);
}

TEST_F(VoiceChannelPageTest, CaptionsKeepTheLastThreeOfTheirChannelAndClearEightSecondsAfterTheLast) {
  VoiceChannelPage* page = openAndJoin();
  auto lines = [page] {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>("voiceCaptionLine")) out << l->accessibleName();
    return out;
  };
  caption({{"channel", "vc2"}, {"speaker", "x"}, {"text", "elsewhere"}});
  caption({{"channel", "vc1"}, {"speaker", "x"}, {"text", "   "}});
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_FALSE(page->findChild<QWidget*>("voiceCaptionStrip")->isVisible());
  for (int i = 1; i <= 4; ++i) {
    caption({{"channel", "vc1"}, {"speaker", "alice"}, {"text", QStringLiteral(" line %1 ").arg(i)}, {"lang", "en"}});
  }
  EXPECT_EQ(lines(), (QStringList{"alice: line 2", "alice: line 3", "alice: line 4"}));
  EXPECT_TRUE(page->findChild<QWidget*>("voiceCaptionStrip")->isVisible());
  advance(7000);
  caption({{"channel", "vc1"}, {"speaker", "<b>eve</b>"}, {"text", "five"}});
  advance(7000);
  EXPECT_EQ(lines().size(), 3);
  EXPECT_EQ(lines().last(), "<b>eve</b>: five");
  advance(1000);
  EXPECT_TRUE(lines().isEmpty());
}

TEST(VoiceTileGrid, TilesAreAtMost360WideSixteenByNine) {
  struct Case {
    int width;
    int count;
    int columns;
  };
  for (const Case& c : {Case{360, 2, 1}, Case{361, 2, 2}, Case{728, 3, 2}, Case{729, 3, 3}, Case{820, 5, 3}}) {
    const VoiceTileGeometry g = voiceGridGeometry(c.width, c.count);
    ASSERT_EQ(g.rects.size(), c.count);
    int columns = 0;
    for (const QRect& r : g.rects) columns += r.y() == 0 ? 1 : 0;
    EXPECT_EQ(columns, std::min(c.columns, c.count)) << c.width;
    EXPECT_LE(g.rects[0].width(), kVoiceTileMaxWidth) << c.width;
    EXPECT_EQ(g.rects[0].height(), g.rects[0].width() * 9 / 16);
    EXPECT_LE(g.rects.last().right(), c.width - 1);
  }
}

TEST(VoiceTileGrid, TheFocusedTileFillsTheAreaAboveTheStrip) {
  const VoiceTileGeometry alone = voiceFocusGeometry(QSize(800, 400), 1);
  EXPECT_EQ(alone.rects, (QList<QRect>{QRect(0, 0, 800, 400)}));
  const VoiceTileGeometry three = voiceFocusGeometry(QSize(800, 400), 3);
  EXPECT_EQ(three.rects[0], QRect(0, 0, 800, 400 - 96 - 8));
  EXPECT_EQ(three.rects[1], QRect(0, 304, 170, 96));
  EXPECT_EQ(three.rects[2], QRect(178, 304, 170, 96));
}

TEST_F(VoiceChannelPageTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  prepareRoom = [](LoopbackMediaRoom& room) {
    room.addRemote(remote(QStringLiteral("alice"), {}, {audioTrack("a-mic"), videoTrack("a-cam")}));
    room.addRemote(remote(QStringLiteral("carol"), QStringLiteral("{\"premium\":true}"), {audioTrack("c-mic")}));
    room.addRemote(remote(QStringLiteral("helper"), QStringLiteral("{\"bot\":true}"), {videoTrack("h-screen", TrackSource::ScreenShare)}));
  };
  joinVc1();
  room()->setSpeaking("alice", true);
  settle();
  expectShots(saveShots({"voice_channel_page",
                         [this](QWidget* host) { return new VoiceChannelPage(params(), *voice, &gateway, host); },
                         {QSize(820, 560), QSize(1400, 900)}, [this] {
                           caption({{"channel", "vc1"}, {"speaker", "alice"}, {"text", "Can everyone hear me?"}});
                           settle();
                         }}),
              2);
}

// The focus marks sit on a dark disc, so they read on a bright picture.
TEST_F(VoiceChannelPageTest, TileMarksReadOnABrightPicture) {
  prepareRoom = [](LoopbackMediaRoom& room) { room.addRemote(remote("alice", {}, {videoTrack("a-cam")})); };
  joinVc1();
  settle();
  room()->showPicture("a-cam", VideoFrame{16, 9, QByteArray(16 * 9 * 4, char(0xFF))});
  VoiceVideoArea area(*voice, window.get());
  area.resize(400, 300);
  area.show();
  area.setTiles(voice->videoTiles());
  QApplication::processEvents();
  VideoTileView* tile = area.tileFor("a-cam");
  ASSERT_NE(tile, nullptr);
  auto* mark = tile->findChild<QLabel*>("voiceTileMark");
  ASSERT_NE(mark, nullptr);
  QImage picture(tile->size(), QImage::Format_ARGB32);
  tile->render(&picture);
  const QPoint beside = mark->mapTo(tile, QPoint(mark->width() / 2, 1));
  const QPoint away = mark->mapTo(tile, QPoint(-20, mark->height() / 2));
  EXPECT_EQ(QColor(picture.pixel(away)).lightness(), 255) << "the picture beside the mark";
  EXPECT_LT(QColor(picture.pixel(beside)).lightness(), 200) << "no backdrop under the mark";
}

// "No video" is a hint in the page's own text colour, readable on the light
// page as on the dark one.
TEST_F(VoiceChannelPageTest, TheNoVideoHintReadsOnEitherTheme) {
  for (const bool dark : {true, false}) {
    applyTheme(brandTheme(dark));
    VoiceVideoArea area(*voice);
    area.setTiles({});
    auto* hint = area.findChild<QLabel*>("voiceNoVideo");
    ASSERT_NE(hint, nullptr);
    hint->ensurePolished();
    const QColor ink = hint->palette().color(QPalette::WindowText);
    const QColor page = currentTheme().pageBackground;
    const auto seen = [&page, &ink](int channel, int under) {
      return (channel * ink.alpha() + under * (255 - ink.alpha())) / 255;
    };
    const QColor shown(seen(ink.red(), page.red()), seen(ink.green(), page.green()), seen(ink.blue(), page.blue()));
    EXPECT_GT(std::abs(shown.lightness() - page.lightness()), 60) << (dark ? "dark" : "light");
  }
  applyTheme(brandTheme(true));
}

// The speaker's name, in the accent colour, reads on the caption band over
// either theme's page.
TEST(VoiceCaptionStripTest, TheSpeakersNameReadsOnTheBandInEitherTheme) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  for (const bool dark : {true, false}) {
    applyTheme(brandTheme(dark));
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(400, 60);
    auto* strip = new VoiceCaptionStrip(&page);
    strip->setLines({{"en", "alice", "Can everyone hear me?"}});
    strip->setGeometry(0, 0, 400, 40);
    const QImage picture = page.grab().toImage();
    const QColor band(picture.pixel(395, 20));
    const double name = luminance(kBrand()) + 0.05;
    const double under = luminance(band) + 0.05;
    EXPECT_GE(std::max(name, under) / std::min(name, under), 3.0) << (dark ? "dark" : "light");
  }
  applyTheme(brandTheme(true));
}

// An English caption on an Arabic page starts at the page's right edge, as
// an Arabic one does, rather than following its own text's direction.
TEST(VoiceCaptionStripTest, LinesStartAtThePagesReadingSide) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QWidget page;
    page.setLayoutDirection(direction);
    auto* strip = new VoiceCaptionStrip(&page);
    strip->setLines({{"en", "alice", "Can everyone hear me?"}, {"ar", "bob", QString::fromUtf8("مرحبا")}});
    const QList<QLabel*> lines = strip->findChildren<QLabel*>("voiceCaptionLine");
    ASSERT_EQ(lines.size(), 2);
    const Qt::Alignment side = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (QLabel* line : lines) {
      EXPECT_EQ(line->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), side | Qt::AlignAbsolute)
          << line->accessibleName().toStdString() << (direction == Qt::RightToLeft ? " right to left" : "");
    }
  }
}

}  // namespace
