#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/views/voice_controls_bar.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "features/voice/voice/presentation/widgets/voice_ptt_button.h"
#include "shared/a11y/accessible_kit.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::spinUntil;

namespace {

class VoiceControlsBarTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    savedPtt = AppSettings::ptt;
    savedNoise = AppSettings::noise;
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    AppSettings::ptt = savedPtt;
    AppSettings::noise = savedNoise;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  VoiceChannelPage* openJoined() {
    VoiceChannelPage::Params p;
    p.channelId = QStringLiteral("vc1");
    p.channelName = QStringLiteral("General");
    p.username = QStringLiteral("bob");
    p.token = QStringLiteral("tok-b");
    p.onLeave = [this] { ++leaves; };
    auto* page = new VoiceChannelPage(std::move(p), *voice, &gateway, window.get());
    page->resize(window->size());
    page->show();
    EXPECT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
    settle();
    return page;
  }
  static VoiceControlButton* control(QWidget* page, const char* name) {
    return page->findChild<VoiceControlButton*>(QString::fromLatin1(name));
  }
  // Lets a started microphone change finish.
  void micSettles(bool on) { EXPECT_TRUE(spinUntil([&] { return voice->micOn() == on; })) << on; }

  std::unique_ptr<QWidget> window;
  int leaves = 0;
  bool savedPtt = false;
  bool savedNoise = true;
};

// A control whose request the page does not take (a call has no
// watch-together, games or text chat) is not drawn; the voice page takes them all.
TEST_F(VoiceControlsBarTest, APageShowsOnlyTheControlsItTakes) {
  VoiceControlsBar bar(*voice, window.get());
  bar.show();
  const auto shown = [&bar](const char* name) { return control(&bar, name)->isVisibleTo(&bar); };
  EXPECT_FALSE(shown("voiceWatchTogether"));
  EXPECT_FALSE(shown("voiceActivities"));
  EXPECT_FALSE(shown("voiceChat"));
  EXPECT_TRUE(shown("voiceSettings"));
  QObject::connect(&bar, &VoiceControlsBar::watchTogetherRequested, &bar, [] {});
  EXPECT_TRUE(shown("voiceWatchTogether")) << "taken once the page connects it";
  EXPECT_FALSE(shown("voiceActivities"));

  VoiceChannelPage* page = openJoined();
  for (const char* name : {"voiceWatchTogether", "voiceActivities", "voiceChatPane", "voiceVideoPane"}) {
    EXPECT_TRUE(control(page, name)->isVisible()) << name;
  }
}

TEST_F(VoiceControlsBarTest, MicDeafenAndCameraFollowTheSession) {
  VoiceChannelPage* page = openJoined();
  VoiceControlButton* mic = control(page, "voiceMic");
  ASSERT_TRUE(mic && mic->isVisible());
  EXPECT_FALSE(page->findChild<VoicePttButton*>()->isVisible());
  EXPECT_EQ(mic->toolTip(), t("microphone"));
  EXPECT_EQ(mic->icon(), "mic");
  EXPECT_TRUE(mic->isChecked());
  QTest::mouseClick(mic, Qt::LeftButton);
  micSettles(false);
  settle();
  EXPECT_EQ(mic->icon(), "mic_off");
  EXPECT_FALSE(mic->active());

  VoiceControlButton* deafen = control(page, "voiceDeafen");
  EXPECT_TRUE(deafen->active()) << "green while the room is heard";
  QTest::mouseClick(deafen, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->deafened(); }));
  settle();
  EXPECT_EQ(deafen->icon(), "hearing_disabled");
  EXPECT_FALSE(deafen->active());

  QTest::mouseClick(control(page, "voiceCamera"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->camOn(); }));
  settle();
  EXPECT_TRUE(control(page, "voiceCamera")->active());
}

TEST_F(VoiceControlsBarTest, TheDesktopPointerShowsOnlyWhileSharingTheScreen) {
  VoiceChannelPage* page = openJoined();
  EXPECT_FALSE(control(page, "voicePointer")->isVisible());
  await(voice->setScreenShare(true, QStringLiteral("screen:0")));
  settle();
  EXPECT_TRUE(control(page, "voicePointer")->isVisible());
  EXPECT_EQ(control(page, "voiceScreen")->icon(), "stop_screen_share");
  QTest::mouseClick(control(page, "voiceScreen"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return !voice->screenOn(); }));
  settle();
  EXPECT_FALSE(control(page, "voicePointer")->isVisible());
}

TEST_F(VoiceControlsBarTest, NoiseSuppressionIsStoredAndReachesTheRunningMicrophone) {
  AppSettings::noise = true;
  VoiceChannelPage* page = openJoined();
  const int changes = int(room()->micChanges().size());
  QTest::mouseClick(control(page, "voiceNoise"), Qt::LeftButton);
  EXPECT_FALSE(AppSettings::noise);
  EXPECT_EQ(Prefs::getBool("noise"), std::optional<bool>(false));
  ASSERT_TRUE(spinUntil([&] { return room()->micChanges().size() > changes; }));
  EXPECT_FALSE(room()->micChanges().last().options.noiseSuppression);
  EXPECT_FALSE(control(page, "voiceNoise")->active());
}

TEST_F(VoiceControlsBarTest, LeavingLeavesTheRoomAndCallsOnLeaveOnce) {
  VoiceChannelPage* page = openJoined();
  QSignalSpy pushes(page, &VoiceChannelPage::pushRequested);
  QTest::mouseClick(control(page, "voiceSettings"), Qt::LeftButton);
  ASSERT_EQ(pushes.size(), 1);
  EXPECT_EQ(pushes[0][0].toString(), "/settings");

  QTest::mouseClick(control(page, "voiceLeave"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return leaves > 0; }));
  settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(voice->channelId().isEmpty());
  EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/voice/leave") == 1; }));
}

// Push-to-talk transmits while held, and every way a hold can end without a
// release reaching the button closes the microphone too.
TEST_F(VoiceControlsBarTest, PushToTalkStopsWhenTheHoldEndsWithoutARelease) {
  AppSettings::ptt = true;
  struct Case {
    const char* name;
    std::function<void(VoiceChannelPage*& page, VoicePttButton* ptt)> end;
  };
  const std::vector<Case> cases = {
      {"release", [](VoiceChannelPage*&, VoicePttButton* ptt) { QTest::mouseRelease(ptt, Qt::LeftButton); }},
      {"focus lost",
       [](VoiceChannelPage*&, VoicePttButton* ptt) {
         QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         QCoreApplication::sendEvent(ptt, &out);
       }},
      {"pointer taken",
       [](VoiceChannelPage*&, VoicePttButton* ptt) {
         QEvent ungrab(QEvent::UngrabMouse);
         QCoreApplication::sendEvent(ptt, &ungrab);
       }},
      {"window deactivated",
       [](VoiceChannelPage*&, VoicePttButton* ptt) {
         QEvent off(QEvent::WindowDeactivate);
         QCoreApplication::sendEvent(ptt, &off);
       }},
      {"page hidden", [](VoiceChannelPage*& page, VoicePttButton*) { page->hide(); }},
      {"page closed",
       [](VoiceChannelPage*& page, VoicePttButton*) {
         delete page;
         page = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceChannelPage* page = openJoined();
    micSettles(false);
    auto* ptt = page->findChild<VoicePttButton*>();
    ASSERT_TRUE(ptt && ptt->isVisible());
    EXPECT_FALSE(control(page, "voiceMic")->isVisible());
    QTest::mousePress(ptt, Qt::LeftButton);
    micSettles(true);
    c.end(page, ptt);
    micSettles(false);
    delete page;
  }
}

}  // namespace

// What a screen reader meets on the bar: every control a named button; a
// toggle checked while what it names is on (deafen while deafened, not while
// the room is heard); the controls that open a panel or a page plain buttons.
TEST_F(VoiceControlsBarTest, ControlsReadAsNamedButtonsWithTheirRealState) {
  installAccessibleKit();
  VoiceChannelPage* page = openJoined();
  const auto reading = [&](const char* name) { return QAccessible::queryAccessibleInterface(control(page, name)); };
  struct Case {
    const char* name;
    const char* key;
    bool checkable;
    bool checked;
  };
  const std::vector<Case> joined{
      {"voiceMic", "microphone", true, true},
      {"voiceDeafen", "deafen", true, false},
      {"voiceCamera", "camera", true, false},
      {"voiceWatchTogether", "watch_together", false, false},
      {"voiceActivities", "activities", false, false},
      {"voiceSettings", "settings", false, false},
      {"voiceLeave", "leave", false, false},
  };
  for (const Case& c : joined) {
    QAccessibleInterface* r = reading(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->role(), QAccessible::Button) << c.name;
    EXPECT_EQ(r->text(QAccessible::Name), t(c.key)) << c.name;
    EXPECT_EQ(bool(r->state().checkable), c.checkable) << c.name;
    EXPECT_EQ(bool(r->state().checked), c.checked) << c.name;
  }
  QTest::mouseClick(control(page, "voiceDeafen"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return voice->deafened(); }));
  settle();
  EXPECT_TRUE(reading("voiceDeafen")->state().checked) << "deafen reads on while deafened";
  EXPECT_FALSE(control(page, "voiceDeafen")->active()) << "and is no longer lit";
}
