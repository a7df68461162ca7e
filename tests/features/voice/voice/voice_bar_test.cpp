#include "features/voice/voice/presentation/views/voice_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::spinUntil;

namespace {

class VoiceBarTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(240, 80);
    window->show();
  }
  void TearDown() override {
    window.reset();
    VoiceEnv::TearDown();
  }
  VoiceBar* bar() {
    auto* b = new VoiceBar(*voice, &gateway, [this](const QString& id) {
      opened << id;
      return true;
    }, window.get());
    b->resize(240, 56);
    return b;
  }
  std::unique_ptr<QWidget> window;
  QStringList opened;
};

TEST_F(VoiceBarTest, ShowsOnlyInAChannelsRoomAndSaysWhere) {
  VoiceBar* b = bar();
  EXPECT_TRUE(b->isHidden());
  joinVc1();
  settle();
  EXPECT_FALSE(b->isHidden());
  EXPECT_EQ(b->findChild<QLabel*>("voiceBarStatus")->text(), t("connected"));
  EXPECT_EQ(b->findChild<QLabel*>("voiceBarPlace")->text(), "Guild › General");
  EXPECT_TRUE(b->findChild<QLabel*>("voiceBarPing")->isHidden()) << "no round trip measured yet";
  await(voice->join("vc2", "Lobby", "", "tok-b", "bob"));
  settle();
  EXPECT_EQ(b->findChild<QLabel*>("voiceBarPlace")->text(), "Lobby");
}

TEST_F(VoiceBarTest, ItsLinesStartBesideTheIconInRightToLeft) {
  window->setLayoutDirection(Qt::RightToLeft);
  VoiceBar* b = bar();
  joinVc1();
  settle();
  for (const char* name : {"voiceBarStatus", "voiceBarPlace"}) {
    auto* line = b->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(line, nullptr) << name;
    EXPECT_EQ(line->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute)
        << name;
  }
}

TEST_F(VoiceBarTest, ButtonsDriveTheSessionAndATapReturnsToTheRoom) {
  joinVc1();
  VoiceBar* b = bar();
  auto* mic = b->findChild<QToolButton*>("voiceBarMic");
  EXPECT_EQ(mic->toolTip(), t("mute"));
  QTest::mouseClick(mic, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return !voice->micOn(); }));
  settle();
  EXPECT_EQ(mic->toolTip(), t("unmute"));
  auto* deafen = b->findChild<QToolButton*>("voiceBarDeafen");
  QTest::mouseClick(deafen, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->deafened(); }));
  settle();
  EXPECT_EQ(deafen->toolTip(), t("undeafen"));

  QTest::mouseClick(b->findChild<QWidget*>("voiceBarOpen"), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{"vc1"});

  QTest::mouseClick(b->findChild<QToolButton*>("voiceBarDisconnect"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->channelId().isEmpty(); }));
  settle();
  EXPECT_TRUE(b->isHidden());
}

// A call's room is in no guild: the frame cannot open it, so the bar opens
// it as a page of its own instead of doing nothing.
TEST_F(VoiceBarTest, ATapOnARoomTheFrameCannotOpenOpensItAsAPage) {
  await(voice->joinMeeting("media-1", "wss://media.test", false, "call:42", "ann", "bob"));
  settle();
  auto* b = new VoiceBar(*voice, &gateway, [this](const QString& id) {
    opened << id;
    return false;
  }, window.get());
  QStringList pushed;
  QStringList fronted;
  QObject::connect(b, &VoiceBar::pushRequested, b, [&pushed](const QString& location) { pushed << location; });
  QObject::connect(b, &VoiceBar::frontRequested, b, [&fronted](const QString& location) { fronted << location; });
  QTest::mouseClick(b->findChild<QWidget*>("voiceBarOpen"), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{"call:42"});
  EXPECT_EQ(pushed, QStringList{"/voice/call%3A42"});
  EXPECT_TRUE(fronted.isEmpty());

  // A meeting with a code returns through its meeting page, back where it is.
  await(voice->joinMeeting("media-1", "wss://media.test", false, "meet:9", "Standup", "bob", "ABC-123"));
  settle();
  QTest::mouseClick(b->findChild<QWidget*>("voiceBarOpen"), Qt::LeftButton);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(pushed.size(), 1);
  EXPECT_EQ(fronted, QStringList{"/meeting/ABC-123"});
}

TEST(VoiceBarPing, ColoursByLatency) {
  EXPECT_FALSE(VoiceBar::pingColour(-1).has_value());
  struct Case {
    int ms;
    QRgb colour;
  };
  for (const Case& c : {Case{0, 0xFF23A55A}, Case{99, 0xFF23A55A}, Case{100, 0xFFF0B232}, Case{249, 0xFFF0B232},
                        Case{250, 0xFFED4245}}) {
    ASSERT_TRUE(VoiceBar::pingColour(c.ms).has_value());
    EXPECT_EQ(VoiceBar::pingColour(c.ms)->rgba(), c.colour) << c.ms;
  }
}

TEST_F(VoiceBarTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  joinVc1();
  settle();
  expectShots(saveShots({"voice_bar",
                         [this](QWidget* host) {
                           return new VoiceBar(*voice, &gateway, [](const QString&) { return true; }, host);
                         },
                         {QSize(240, 60)}, {}}));
}

}  // namespace
