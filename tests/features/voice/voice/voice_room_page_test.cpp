#include "features/voice/voice/presentation/pages/voice_room_page.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/pages/voice_channel_page.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractButton>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::spinUntil;

namespace {

class VoiceRoomPageTest : public tavrune::testing::VoiceEnv {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
};

// Opened from the voice window or bar, the page is the session's room with
// the session's own place and idle timeout (not a default one).
TEST_F(VoiceRoomPageTest, ShowsTheSessionsRoomWithItsOwnValues) {
  await(voice->join("vc9", "Lounge", "Guild", "tok-b", "bob", true, "afk1", 30));
  settle();
  VoiceRoomPage page("vc9", "tok-b", *voice, &gateway);
  ASSERT_NE(page.channelPage(), nullptr);
  const VoiceChannelPage::Params& p = page.channelPage()->params();
  EXPECT_EQ(p.channelName, "Lounge");
  EXPECT_EQ(p.guildName, "Guild");
  EXPECT_EQ(p.afkChannelId, "afk1");
  EXPECT_EQ(p.afkTimeoutMin, 30);
  EXPECT_TRUE(p.isStage);
  EXPECT_FALSE(p.embedded);
  EXPECT_EQ(service.count("GET", "/livekit/token"), 1) << "the page keeps the room it found";
}

TEST_F(VoiceRoomPageTest, ItsLeaveControlClosesItAndARoomEndingOtherwiseLeavesItOpen) {
  await(voice->join("vc9", "Lounge", "Guild", "tok-b", "bob"));
  settle();
  VoiceRoomPage page("vc9", "tok-b", *voice, &gateway);
  page.resize(820, 560);
  page.show();
  QSignalSpy back(&page, &VoiceRoomPage::backRequested);
  auto* leave = page.findChild<QAbstractButton*>("voiceLeave");
  ASSERT_NE(leave, nullptr);
  QTest::mouseClick(leave, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return back.count() == 1; }));

  await(voice->join("vc9", "Lounge", "Guild", "tok-b", "bob"));
  settle();
  VoiceRoomPage second("vc9", "tok-b", *voice, &gateway);
  QSignalSpy secondBack(&second, &VoiceRoomPage::backRequested);
  await(voice->leave());
  settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(secondBack.count(), 0);
}

TEST_F(VoiceRoomPageTest, ARoomTheSessionIsNotInIsNotJoinedFromItsLocation) {
  VoiceRoomPage page("vc5", "tok-b", *voice, &gateway);
  EXPECT_EQ(page.channelPage(), nullptr);
  EXPECT_NE(page.findChild<QLabel*>("voiceRoomGone"), nullptr);
  settle();
  EXPECT_EQ(service.count("GET", "/livekit/token"), 0);
  EXPECT_TRUE(voice->channelId().isEmpty());
}

// A call's room lost its connection: the page offers no join, which would
// ask for it as a channel.
TEST_F(VoiceRoomPageTest, ACallsRoomIsNotJoinedAsAChannel) {
  await(voice->joinMeeting("media-1", "wss://media.test", false, "call:42", "ann", "bob"));
  settle();
  VoiceRoomPage page("call:42", "tok-b", *voice, &gateway);
  page.resize(820, 560);
  page.show();
  ASSERT_NE(page.channelPage(), nullptr);
  EXPECT_FALSE(page.channelPage()->params().joinable);
  room()->dropConnection();
  settle();
  EXPECT_FALSE(page.findChild<QWidget*>("voiceRejoin")->isVisible());
  EXPECT_EQ(service.count("GET", "/livekit/token"), 0);
}

TEST_F(VoiceRoomPageTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  prepareRoom = [](LoopbackMediaRoom& room) {
    room.addRemote(remote(QStringLiteral("alice"), {}, {audioTrack("a-mic"), videoTrack("a-cam")}));
  };
  await(voice->join("vc9", "Lounge", "Guild", "tok-b", "bob"));
  settle();
  expectShots(saveShots({"voice_room_page",
                         [this](QWidget* host) { return new VoiceRoomPage("vc9", "tok-b", *voice, &gateway, host); },
                         {QSize(820, 560), QSize(1400, 900)}, {}}),
              2);
}

TEST(VoiceRoomLocation, EncodesTheRoomsId) {
  EXPECT_EQ(voiceRoomLocation("vc1"), "/voice/vc1");
  EXPECT_EQ(voiceRoomLocation("call:7/x"), "/voice/call%3A7%2Fx");
}

}  // namespace
