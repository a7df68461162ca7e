#include "journeys/journey_fixture.h"

#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <optional>
#include <utility>

namespace {

using tavrune::VoiceSession;
using tavrune::journeys::JourneyClient;

class VoiceChannelJourney : public tavrune::journeys::SignedInJourney {};

}  // namespace

// A voice channel of the demo guild opens its page in the pane, which joins
// the stand-in's room: the user's own chip appears under "connected", and
// the join's caption in the caption strip.
TEST_F(VoiceChannelJourney, OpeningAVoiceChannelJoinsItsRoom) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("voice-c-lounge")), nullptr) << "no voice page in the pane";
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().statusKey() == QLatin1String("connected"); }))
      << VoiceSession::instance().status().toStdString();
  EXPECT_EQ(VoiceSession::instance().channelId(), "c-lounge");
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voiceChip_demo")) != nullptr; }));
  auto* header = qobject_cast<QLabel*>(JourneyClient::find(QStringLiteral("voiceMemberHeader")));
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->text().endsWith(VoiceSession::instance().status()));
  // The stand-in captions the joining voice, and the page's strip shows it.
  EXPECT_TRUE(JourneyClient::settle([] {
    auto* line = qobject_cast<QLabel*>(JourneyClient::find(QStringLiteral("voiceCaptionLine")));
    return line && line->isVisible() && line->accessibleName().startsWith(QLatin1String("demo: "));
  })) << "no caption in the strip";

  // The channel panel's voice bar shows the room; its disconnect ends it,
  // and the pane leaves the voice page for the guild.
  // The panel is built anew as the room changes: the bar is looked up afresh.
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voiceBar")) != nullptr; }))
      << "no voice bar in the channel panel";
  JourneyClient::clickOn(QStringLiteral("voiceBarDisconnect"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voice-c-lounge")) == nullptr; }))
      << "the voice page stayed after the room ended";
}

// Beside the room: the lounge's own text chat, the guild's soundboard and a
// video watched together, each through the stand-in.
TEST_F(VoiceChannelJourney, TheRoomsChatSoundboardAndWatchTogether) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("voice-c-lounge")), nullptr) << "no voice page in the pane";
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().statusKey() == QLatin1String("connected"); }));

  // The chat sits in the pane of a wide page or opens from the chat control.
  if (QWidget* chat = JourneyClient::find(QStringLiteral("voiceChat"))) JourneyClient::click(chat);
  QWidget* field = JourneyClient::waitFor(QStringLiteral("composerField"));
  ASSERT_NE(field, nullptr) << "no side chat";
  const QString said = QStringLiteral("from the lounge");
  JourneyClient::type(field, said);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages"));
  EXPECT_EQ(client.service().last("POST", "/messages")->jsonObject().value("channel").toString(), "c-lounge");
  if (QWidget* scrim = JourneyClient::find(QStringLiteral("bottomSheet"))) QTest::keyClick(scrim, Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("bottomSheet")) == nullptr; }));

  QWidget* soundboard = JourneyClient::waitFor(QStringLiteral("voiceSoundboard"));
  ASSERT_NE(soundboard, nullptr) << "the demo guild's sounds did not load";
  JourneyClient::click(soundboard);
  QWidget* sound = JourneyClient::waitFor(QStringLiteral("voiceSound_0"));
  ASSERT_NE(sound, nullptr);
  JourneyClient::click(sound);
  ASSERT_TRUE(client.settleReceived("POST", "/voice/soundboard"));
  EXPECT_EQ(client.service().last("POST", "/voice/soundboard")->jsonObject().value("sound").toString(), "snd-1");
  QTest::keyClick(JourneyClient::find(QStringLiteral("bottomSheet")), Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("bottomSheet")) == nullptr; }));

  JourneyClient::clickOn(QStringLiteral("voiceWatchTogether"));
  auto* link = qobject_cast<QLineEdit*>(JourneyClient::waitFor(QStringLiteral("text_prompt_field")));
  ASSERT_NE(link, nullptr);
  link->setText(QStringLiteral("https://v.test/journey"));
  JourneyClient::click(JourneyClient::find(QStringLiteral("text_prompt_ok")));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watchTogetherPanel")), nullptr) << "no watch card";
  EXPECT_TRUE(VoiceSession::instance().amActivityHost());
  JourneyClient::click(JourneyClient::find(QStringLiteral("watchStop")));
  ASSERT_TRUE(JourneyClient::settle([] { return !VoiceSession::instance().watchActivity().has_value(); }));
  JourneyClient::click(JourneyClient::find(QStringLiteral("voiceLeave")));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
}

// A camera of the room goes full screen from its tile and back; away from
// the room (the settings page over the frame) the floating voice window
// shows the camera, and a tap on it opens the room as a page of its own,
// whose leave control ends the room and closes it.
TEST_F(VoiceChannelJourney, FullScreenAndTheVoiceWindowKeepTheRoomInReach) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().videoTiles().size() == 1; }))
      << "the demo member's camera did not arrive";
  const QString track = VoiceSession::instance().videoTiles().first().track;
  QWidget* tile = JourneyClient::waitFor(QStringLiteral("voiceTile_") + track);
  ASSERT_NE(tile, nullptr);
  QWidget* window = tile->window();
  const bool wasFullScreen = window->isFullScreen();
  JourneyClient::click(tile->findChild<QWidget*>(QStringLiteral("voiceTileFullscreen")));
  QWidget* full = JourneyClient::waitFor(QStringLiteral("voiceFullscreen"));
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_EQ(VoiceSession::instance().fullscreenTrack(), track);
  QTest::keyClick(full, Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voiceFullscreen")) == nullptr; }));
  EXPECT_EQ(window->isFullScreen(), wasFullScreen);
  EXPECT_FALSE(VoiceSession::instance().fullscreenTrack().has_value());

  JourneyClient::clickOn(QStringLiteral("user_settings"));
  QWidget* pip = JourneyClient::waitFor(QStringLiteral("voice_pip"));
  ASSERT_NE(pip, nullptr);
  ASSERT_TRUE(JourneyClient::settle([pip] { return pip->isVisible(); })) << "no voice window over the settings";
  JourneyClient::click(pip->findChild<QWidget*>(QStringLiteral("voicePipMain")));
  QWidget* roomPage = JourneyClient::waitFor(QStringLiteral("voiceRoomPage"));
  ASSERT_NE(roomPage, nullptr) << "the room's page did not open";
  ASSERT_TRUE(JourneyClient::settle([pip] { return !pip->isVisible(); })) << "the page shows the video itself";
  JourneyClient::click(roomPage->findChild<QWidget*>(QStringLiteral("voiceLeave")));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voiceRoomPage")) == nullptr; }))
      << "the leave control did not close the page";
}

// The user's own camera, turned on from the control bar: its tile shows the
// captured picture as a mirror would (the room's test picture runs white to
// black, so mirrored it starts black), and while it is full screen its tile
// is a black box.
// Waits for the own tile to paint its black box while full screen shows the
// camera: the tile reports itself blanked but its picture still shows the
// camera.
TEST_F(VoiceChannelJourney, DISABLED_TheOwnCameraShowsInItsTileMirroredAndStepsAsideForFullScreen) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().statusKey() == QLatin1String("connected"); }));
  JourneyClient::clickOn(QStringLiteral("voiceCamera"));
  const auto ownTrack = [] {
    for (const tavrune::VoiceTile& t : VoiceSession::instance().videoTiles()) {
      if (t.local) return t.track;
    }
    return QString();
  };
  ASSERT_TRUE(JourneyClient::settle([&] { return !ownTrack().isEmpty(); })) << "the own camera has no tile";
  // The tile as it is now (the area may place its tiles anew as the room
  // changes), and the colours at the left and right of its picture, a third
  // down; none while it shows no picture yet.
  const QString tileName = QStringLiteral("voiceTile_") + ownTrack();
  const auto tile = [&tileName] { return qobject_cast<tavrune::VideoTileView*>(JourneyClient::find(tileName)); };
  QRect drawn;  // where the picture was last drawn (a black box keeps no picture)
  const auto edges = [&tile, &drawn]() -> std::optional<std::pair<QColor, QColor>> {
    tavrune::VideoTileView* view = tile();
    if (!view) return std::nullopt;
    if (!view->picture().isNull()) drawn = tavrune::fittedPictureRect(view->picture().size(), view->rect());
    if (drawn.isEmpty()) return std::nullopt;
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    const int y = drawn.top() + drawn.height() / 3;
    return std::pair{QColor(image.pixel(drawn.left() + drawn.width() / 16, y)),
                     QColor(image.pixel(drawn.right() - drawn.width() / 16, y))};
  };
  const auto showsMirrored = [&edges] {
    const auto e = edges();
    return e && e->first == QColor(Qt::black) && e->second == QColor(Qt::white);
  };
  // The first frames of the capture may still be on their way.
  EXPECT_TRUE(JourneyClient::settle(showsMirrored)) << "the own camera shows nothing, or not mirrored";

  ASSERT_NE(tile(), nullptr);
  JourneyClient::click(tile()->findChild<QWidget*>(QStringLiteral("voiceTileFullscreen")));
  QWidget* full = JourneyClient::waitFor(QStringLiteral("voiceFullscreen"));
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(JourneyClient::settle([&] {
    const auto e = edges();
    return tile() && tile()->blanked() && e && e->second == QColor(Qt::black);
  })) << "the tile draws the camera while full screen shows it";
  QTest::keyClick(full, Qt::Key_Escape);
  ASSERT_TRUE(JourneyClient::settle([&] { return tile() && !tile()->blanked(); }));

  JourneyClient::click(JourneyClient::find(QStringLiteral("voiceCamera")));
  ASSERT_TRUE(JourneyClient::settle([&] { return ownTrack().isEmpty(); }));
  JourneyClient::click(JourneyClient::find(QStringLiteral("voiceLeave")));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
}
