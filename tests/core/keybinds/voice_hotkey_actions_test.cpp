/*
 * Drives the voice hotkeys end to end: a press enters the real dispatcher as a native hotkey,
 * reaches the VoiceHotkeyActions installed for the session, and changes a real voice session in a
 * loopback room. The tests then compare the session's own state with what the room was told, and
 * with the messages shown. The source picker is a coroutine on the test clock, so a test can
 * leave, switch rooms or press again while it is open. The actions belong to one session, and the
 * last test checks that they go with it.
 */
#include "core/keybinds/voice_hotkey_actions.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/keybinds/keybind_dispatcher.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_test_env.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

using ShareSource = VoiceHotkeyActions::ShareSource;

// Time on the test's clock, not real waiting: the picker sleeps this long and the tests move the
// clock forward by the same amount.
constexpr qint64 kPickerOpenMs = 5000;

// A hotkey press as the native host reports it, through the real dispatcher,
// landing on the actions over a real session in a loopback room.
class VoiceHotkeys : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    // Has to run first, since it creates the session that the actions are installed on below.
    VoiceEnv::SetUp();
    // Holds just the texts these tests expect to see, so the messages don't depend on the app's
    // own translations.
    L10n::setTableForTesting(QJsonObject{{"noise_supp", QJsonObject{{"en", "Noise suppression"}}},
                                         {"kb_on", QJsonObject{{"en", "On"}}},
                                         {"kb_off", QJsonObject{{"en", "Off"}}},
                                         {"stage_listener", QJsonObject{{"en", "Listeners cannot speak"}}}});
    L10n::restoreLang(QStringLiteral("en"));
    dispatcher.resetForTesting();
    // The pointer is borrowed. The actions go away with the session, so it must not be used after
    // `voice` is reset.
    actions = installVoiceHotkeys(dispatcher, *voice);
    actions->setMessageSink([this](const QString& text) { shown.append(text); });
    actions->setSourcePicker([this]() { return pick(); });
  }
  void TearDown() override {
    // Clears the shared dispatcher while the session still exists, before the base class takes the
    // environment down.
    dispatcher.resetForTesting();
    VoiceEnv::TearDown();
  }

  // The picker as the user answers it: after a while when `pickerOpenMs` is
  // set (the test moves the clock), else at once.
  QCoro::Task<std::optional<ShareSource>> pick() {
    ++pickerOpened;
    // Copies the answer when the picker opens, so a test that changes `choice` during the wait
    // doesn't alter an answer already given.
    const std::optional<ShareSource> answer = choice;
    if (pickerOpenMs > 0) co_await Clock::instance().sleep(pickerOpenMs);
    co_return answer;
  }

  // Settling afterwards lets the action's asynchronous part run, so a test can check the result
  // right after the press.
  void press(const QString& id) {
    dispatcher.onNativeHotkey(id);
    settle();
  }

  KeybindDispatcher& dispatcher = KeybindDispatcher::instance();
  VoiceHotkeyActions* actions = nullptr;
  QStringList shown;
  std::optional<ShareSource> choice;
  qint64 pickerOpenMs = 0;
  int pickerOpened = 0;
};

}  // namespace

TEST_F(VoiceHotkeys, MuteDeafenAndVideoToggleTheSessionBothWays) {
  joinVc1();
  ASSERT_TRUE(voice->micOn());
  ASSERT_EQ(dispatcher.target(), actions);

  press(QStringLiteral("mute"));
  EXPECT_FALSE(voice->micOn());
  // The session's flag and the room's microphone are checked separately, because the flag could
  // change without the room ever being told.
  EXPECT_FALSE(room()->microphoneEnabled());
  press(QStringLiteral("mute"));
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(room()->microphoneEnabled());

  press(QStringLiteral("deafen"));
  EXPECT_TRUE(voice->deafened());
  EXPECT_FALSE(voice->micOn()) << "deafening closes the microphone";
  press(QStringLiteral("deafen"));
  EXPECT_FALSE(voice->deafened());

  press(QStringLiteral("video"));
  EXPECT_TRUE(voice->camOn());
  EXPECT_TRUE(room()->cameraOptions().has_value());
  press(QStringLiteral("video"));
  EXPECT_FALSE(voice->camOn());
  EXPECT_FALSE(room()->cameraOptions().has_value());
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(VoiceHotkeys, MuteShowsWhyTheMicrophoneStaysClosed) {
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"alice"}}}));
  await(joinChannel(QStringLiteral("stage1"), true));
  // The speaker list is fetched in the background. Waiting for the request and draining the reply
  // makes sure the session knows its role before the key is pressed; otherwise the result would
  // depend on timing.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/voice/stage/list") == 1; }));
  drain();
  ASSERT_FALSE(voice->micOn());

  press(QStringLiteral("mute"));
  EXPECT_FALSE(voice->micOn());
  EXPECT_EQ(shown, QStringList{QStringLiteral("Listeners cannot speak")});
}

TEST_F(VoiceHotkeys, AFailingMicrophoneShowsNothingAndKeepsTheState) {
  joinVc1();
  // The microphone is open and the press tries to close it. As the room refuses the change, the
  // session must go on reporting it as open.
  room()->failMicrophone(true);
  press(QStringLiteral("mute"));
  EXPECT_TRUE(voice->micOn());
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(voice->connected());
}

TEST_F(VoiceHotkeys, DisconnectLeavesTheRoom) {
  joinVc1();
  // Leaving may delete the room, and a QPointer turns null when that happens. The last check
  // therefore accepts either a deleted room or one that has been left.
  QPointer<LoopbackMediaRoom> left = room();
  press(QStringLiteral("disconnect"));
  EXPECT_FALSE(voice->connected());
  EXPECT_TRUE(voice->channelId().isEmpty());
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/leave") == 1; }));
  EXPECT_EQ(service.last("POST", "/voice/leave")->jsonObject().value("channel").toString(), QStringLiteral("vc1"));
  EXPECT_TRUE(!left || left->hasLeft());
}

TEST_F(VoiceHotkeys, NothingRunsOutsideARoom) {
  // The picker is given a real answer, so a screenshare press that slipped through would start a
  // share and be noticed.
  choice = ShareSource{QStringLiteral("screen:0"), false};
  const QStringList all{"mute", "deafen", "video", "screenshare", "disconnect", "noise"};
  const auto expectUntouched = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(voice->micOn());
    EXPECT_FALSE(voice->deafened());
    EXPECT_FALSE(voice->camOn());
    EXPECT_FALSE(voice->screenOn());
    EXPECT_TRUE(AppSettings::noise);
    // No value at all is expected here, not false: the noise action must not have written the
    // setting even once.
    EXPECT_EQ(Prefs::getBool(QStringLiteral("noise")), std::nullopt);
    EXPECT_EQ(pickerOpened, 0);
    EXPECT_TRUE(shown.isEmpty());
  };

  EXPECT_FALSE(actions->inVoiceRoom());
  for (const QString& id : all) press(id);
  // Whoever calls the target directly gets the same answer.
  for (const QString& id : all) actions->runHotkeyAction(id);
  settle();
  expectUntouched("before joining");
  EXPECT_TRUE(rooms.empty());
  EXPECT_EQ(service.count("POST", "/voice/leave"), 0);

  joinVc1();
  EXPECT_TRUE(actions->inVoiceRoom());
  await(voice->leave());
  EXPECT_FALSE(actions->inVoiceRoom());
  for (const QString& id : all) press(id);
  expectUntouched("after leaving");
}

TEST_F(VoiceHotkeys, UnknownIdsDoNothing) {
  joinVc1();
  const int micChanges = room()->micChanges().size();
  // Ids are matched exactly, so neither another case nor a prefix is accepted.
  for (const char* id : {"", "Mute", "explode", "kb_mute"}) press(QString::fromLatin1(id));
  EXPECT_TRUE(voice->micOn());
  // Comparing the number of changes also catches a microphone switched off and on again, which
  // micOn() alone would miss.
  EXPECT_EQ(room()->micChanges().size(), micChanges);
  EXPECT_FALSE(voice->deafened());
  EXPECT_FALSE(voice->camOn());
  EXPECT_FALSE(voice->screenOn());
  EXPECT_TRUE(voice->connected());
  EXPECT_EQ(pickerOpened, 0);
}

TEST_F(VoiceHotkeys, ScreenshareSharesThePickedSourceAndStopsWithoutAsking) {
  struct Case {
    const char* id;
    bool window;
  };
  for (const Case& c : {Case{"screen:1", false}, Case{"window:4242", true}}) {
    SCOPED_TRACE(c.id);
    // The counter belongs to the fixture and would carry over from the first source to the second.
    pickerOpened = 0;
    joinVc1();
    choice = ShareSource{QString::fromLatin1(c.id), c.window};
    press(QStringLiteral("screenshare"));
    EXPECT_EQ(pickerOpened, 1);
    EXPECT_TRUE(voice->screenOn());
    EXPECT_EQ(voice->sourceId(), QString::fromLatin1(c.id));
    EXPECT_EQ(voice->sourceIsWindow(), c.window);
    ASSERT_TRUE(room()->screenOptions().has_value());
    EXPECT_EQ(room()->screenOptions()->capture.deviceId, QString::fromLatin1(c.id));

    press(QStringLiteral("screenshare"));
    EXPECT_EQ(pickerOpened, 1) << "stopping asks nothing";
    EXPECT_FALSE(voice->screenOn());
    EXPECT_FALSE(room()->screenOptions().has_value());
    // Leaves so that the next source starts in a freshly joined room, without traces of the last
    // share.
    await(voice->leave());
  }
}

TEST_F(VoiceHotkeys, ScreenshareCancelledOrWithoutAPickerStartsNothing) {
  joinVc1();
  // An empty answer stands for a user who closes the picker without choosing.
  choice.reset();
  press(QStringLiteral("screenshare"));
  EXPECT_EQ(pickerOpened, 1);
  EXPECT_FALSE(voice->screenOn());
  EXPECT_EQ(room()->screenShareChanges(), 0);

  // With no picker set, the press must end quietly even though a source would be available.
  actions->setSourcePicker(nullptr);
  choice = ShareSource{QStringLiteral("screen:0"), false};
  press(QStringLiteral("screenshare"));
  EXPECT_FALSE(voice->screenOn());
  EXPECT_EQ(room()->screenShareChanges(), 0);
}

TEST_F(VoiceHotkeys, AShareIsNotStartedWhenTheRoomClosedOrChangedWhileThePickerWasOpen) {
  choice = ShareSource{QStringLiteral("screen:0"), false};
  pickerOpenMs = kPickerOpenMs;

  joinVc1();
  press(QStringLiteral("screenshare"));
  ASSERT_EQ(pickerOpened, 1);
  // The picker is still waiting at this point. When the clock moves on, its answer arrives in a
  // session that has no room.
  await(voice->leave());
  advance(kPickerOpenMs);
  EXPECT_FALSE(voice->screenOn()) << "the session must not think it shares without a room";
  EXPECT_EQ(voice->sourceId(), std::nullopt);

  joinVc1();
  press(QStringLiteral("screenshare"));
  ASSERT_EQ(pickerOpened, 2);
  // Joins the second room without leaving the first by hand. A check for being in some room would
  // pass here, so the action has to notice that it is no longer the same one.
  await(voice->join(QStringLiteral("vc2"), QStringLiteral("Other"), QStringLiteral("Guild"), QStringLiteral("tok-b"),
                    QStringLiteral("bob")));
  advance(kPickerOpenMs);
  EXPECT_FALSE(voice->screenOn()) << "the user picked a source for the room they were in";
  EXPECT_EQ(room()->screenShareChanges(), 0);

  // Still in the same room when the answer comes: the share starts.
  press(QStringLiteral("screenshare"));
  // This also shows that the two abandoned pickers don't block a later press.
  advance(kPickerOpenMs);
  EXPECT_TRUE(voice->screenOn());
}

TEST_F(VoiceHotkeys, APressWhileThePickerIsOpenDoesNotOpenAnother) {
  joinVc1();
  choice = ShareSource{QStringLiteral("screen:0"), false};
  pickerOpenMs = kPickerOpenMs;
  press(QStringLiteral("screenshare"));
  press(QStringLiteral("screenshare"));
  EXPECT_EQ(pickerOpened, 1);
  advance(kPickerOpenMs);
  EXPECT_TRUE(voice->screenOn());
  // Exactly one change proves that the second press neither started a second share nor stopped the
  // first.
  EXPECT_EQ(room()->screenShareChanges(), 1);
}

TEST_F(VoiceHotkeys, NoiseFlipsTheSettingRestartsTheMicrophoneAndSaysSo) {
  joinVc1();
  ASSERT_TRUE(AppSettings::noise);
  const int before = room()->micChanges().size();

  press(QStringLiteral("noise"));
  EXPECT_FALSE(AppSettings::noise);
  EXPECT_EQ(Prefs::getBool(QStringLiteral("noise")), false);
  // Noise suppression is among the options given when the microphone opens, so an open one has to
  // be closed and opened again. That adds two entries: the one at `before` is off, the last is on
  // with the new option.
  ASSERT_EQ(room()->micChanges().size(), before + 2) << "an open microphone is restarted";
  EXPECT_FALSE(room()->micChanges()[before].enabled);
  EXPECT_TRUE(room()->micChanges().last().enabled);
  EXPECT_FALSE(room()->micChanges().last().options.noiseSuppression);

  press(QStringLiteral("noise"));
  EXPECT_TRUE(AppSettings::noise);
  EXPECT_EQ(Prefs::getBool(QStringLiteral("noise")), true);
  EXPECT_TRUE(room()->micChanges().last().options.noiseSuppression);
  EXPECT_EQ(shown, (QStringList{"Noise suppression: Off", "Noise suppression: On"}));
}

TEST_F(VoiceHotkeys, NoiseWithAClosedMicrophoneOnlyStoresTheSetting) {
  joinVc1();
  press(QStringLiteral("mute"));
  // Counted after the mute press, so that the change made by muting isn't taken for one made by
  // the noise key.
  const int before = room()->micChanges().size();
  press(QStringLiteral("noise"));
  EXPECT_EQ(room()->micChanges().size(), before) << "a closed microphone picks the options up when it opens";
  EXPECT_FALSE(AppSettings::noise);
  EXPECT_EQ(shown, QStringList{"Noise suppression: Off"});
}

TEST_F(VoiceHotkeys, TheDispatcherForgetsTheActionsWhenTheSessionGoes) {
  joinVc1();
  voice.reset();
  EXPECT_EQ(dispatcher.target(), nullptr);
  dispatcher.onNativeHotkey(QStringLiteral("mute"));  // must not reach freed actions

  // A session that goes away does not take another session's actions along.
  voice = makeVoice();
  auto other = makeVoice();
  installVoiceHotkeys(dispatcher, *voice);
  // The last installation wins, so the dispatcher now points at the actions of `other`.
  HotkeyTarget* current = installVoiceHotkeys(dispatcher, *other);
  // Destroying the older session may clear the target only if it is still its own; otherwise the
  // hotkeys of the newer session would stop working.
  voice.reset();
  EXPECT_EQ(dispatcher.target(), current);
  other.reset();
  EXPECT_EQ(dispatcher.target(), nullptr);
}
