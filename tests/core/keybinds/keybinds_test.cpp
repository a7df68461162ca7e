/*
 * Covers key bindings from their stored text to the action they start. The first tests take a
 * KeyCombo through parsing, writing, labels and the mapping of logical key ids to virtual key
 * codes. The later ones run the shared KeybindDispatcher against fake native channels: bindings in
 * AppSettings go out as one setHotkeys call, and a reported hotkey comes back in and reaches a
 * fake target if the dispatcher lets it. Settings, push-to-talk state and dispatcher are global,
 * so the fixture resets them before and after each test.
 */
#include "core/app_kernel/app_settings.h"
#include "core/keybinds/keybind_dispatcher.h"
#include "core/keybinds/keybinds.h"
#include "support/native_channel_fake.h"
#include "core/platform/native_channel_ptt.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(KeyCombo, ParsesModifiersAnywhereAndExactlyOneKey) {
  // The flags stand in the order ctrl, alt, shift, meta, followed by the key id.
  const KeyCombo ctrlA{true, false, false, false, 0x41};
  struct Case {
    const char* text;
    std::optional<KeyCombo> expected;
  };
  // Key ids may be hexadecimal or decimal, so 65 and 0x41 are the same key. A repeated modifier
  // does no harm, but a second key, a missing key or a modifier in another case refuses the whole
  // text. "0x" fails for lack of digits, and "a" because keys are given as numbers and not as
  // letters.
  const QList<Case> cases = {
      {"ctrl+0x41", ctrlA},
      {"0x41+ctrl", ctrlA},
      {"ctrl+65", ctrlA},
      {"ctrl+ctrl+0x41", ctrlA},
      {"ctrl+alt+shift+meta+0x100000801", KeyCombo{true, true, true, true, 0x100000801LL}},
      {"0x100000306", KeyCombo{false, false, false, false, 0x100000306LL}},
      {"Ctrl+0x41", std::nullopt},
      {"", std::nullopt},
      {"ctrl", std::nullopt},
      {"ctrl+0x", std::nullopt},
      {"0x41+0x42", std::nullopt},
      {"ctrl+0xzz", std::nullopt},
      {"ctrl+a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCombo::parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(KeyCombo, SerialisesInFixedModifierOrderWithLowerCaseHex) {
  EXPECT_EQ((KeyCombo{true, false, true, false, 0x6d}).serialize(), QStringLiteral("ctrl+shift+0x6d"));
  EXPECT_EQ((KeyCombo{false, true, false, false, 0x100000801LL}).serialize(), QStringLiteral("alt+0x100000801"));
  EXPECT_EQ((KeyCombo{false, false, false, false, 0x100000306LL}).serialize(), QStringLiteral("0x100000306"));
  // Parsing and writing together normalise a binding: the modifiers are sorted and decimal 255
  // becomes 0xff.
  EXPECT_EQ(KeyCombo::parse(QStringLiteral("meta+shift+alt+ctrl+255"))->serialize(),
            QStringLiteral("ctrl+alt+shift+meta+0xff"));
  EXPECT_EQ((KeyCombo{true, false, false, false, 0x41}).debugText(), QStringLiteral("KeyCombo(ctrl+0x41)"));
}

TEST(KeyCombo, LabelsUseTheToolkitNameWithFallbacks) {
  AppSettings::resetForTesting();
  // Stands in for the toolkit's key names. It covers three outcomes: a proper name, a blank one
  // that has to be shown as the word Space, and none, where the label falls back to the id in hex.
  AppSettings::keyLabelLookup = [](qint64 id) -> QString {
    if (id == 0x6d) return QStringLiteral("M");
    if (id == 0x20) return QStringLiteral(" ");
    return QString();
  };
  EXPECT_EQ((KeyCombo{true, false, true, false, 0x6d}).label(), QStringLiteral("Ctrl + Shift + M"));
  EXPECT_EQ((KeyCombo{false, true, false, true, 0x20}).label(), QStringLiteral("Alt + Meta + Space"));
  EXPECT_EQ((KeyCombo{false, false, false, false, 0x10000abcdLL}).label(), QStringLiteral("0x10000abcd"));
  AppSettings::resetForTesting();
  // With the test's lookup removed, the space key still gets its word instead of 0x20.
  EXPECT_EQ((KeyCombo{false, false, false, false, 0x20}).label(), QStringLiteral("Space"));
}

TEST(KeyCombo, ModifierKeysAreTheTwelve) {
  using namespace logical_keys;
  for (qint64 k : {kControl, kControlLeft, kControlRight, kShift, kShiftLeft, kShiftRight, kAlt, kAltLeft, kAltRight,
                   kMeta, kMetaLeft, kMetaRight}) {
    EXPECT_TRUE(KeyCombo::isModifierKey(k)) << std::hex << k;
  }
  for (qint64 k : {qint64(0x61), kEnter, kF1, kTab}) EXPECT_FALSE(KeyCombo::isModifierKey(k));
}

TEST(LogicalKeyIdToVk, MapsLettersDigitsAndTheTable) {
  struct Case {
    qint64 id;
    std::optional<int> vk;
  };
  // Letters are given in lower case and map to the upper-case code: 0x61 = 97 becomes 65. Digits
  // keep their code. F1 to F12 run in step, from 0x100000801 and 112 up to 0x10000080c and 123;
  // the next id has no code and gives nullopt.
  const QList<Case> cases = {
      {0x61, 65},           {0x7a, 90},           {0x30, 48},           {0x39, 57},
      {0x20, 32},           {0x10000000dLL, 13},  {0x100000009LL, 9},   {0x10000001bLL, 27},
      {0x100000008LL, 8},   {0x100000302LL, 37},  {0x100000304LL, 38},  {0x100000303LL, 39},
      {0x100000301LL, 40},  {0x100000306LL, 36},  {0x100000305LL, 35},  {0x100000308LL, 33},
      {0x100000307LL, 34},  {0x100000407LL, 45},  {0x10000007fLL, 46},  {0x100000801LL, 112},
      {0x10000080cLL, 123}, {0x2d, 189},          {0x3d, 187},          {0x5b, 219},
      {0x5d, 221},          {0x5c, 220},          {0x3b, 186},          {0x22, 222},
      {0x2c, 188},          {0x2e, 190},          {0x2f, 191},          {0x60, 192},
      {0xe4, std::nullopt},  // ä
      {0x41, std::nullopt},  // capital A is not a logical key
      {0x10000080dLL, std::nullopt},  // F13
      {0x200000231LL, std::nullopt},  // a numeric-keypad key
  };
  for (const Case& c : cases) EXPECT_EQ(logicalKeyIdToVk(c.id), c.vk) << std::hex << c.id;
}

namespace {

// Records every action it is handed without checking inRoom itself, so `ran` shows exactly what
// the dispatcher let through.
class FakeTarget : public HotkeyTarget {
 public:
  bool inRoom = true;
  QStringList ran;
  bool inVoiceRoom() const override { return inRoom; }
  void runHotkeyAction(const QString& id) override { ran.append(id); }
};

class KeybindDispatcherTest : public ::testing::Test {
 protected:
  // The dispatcher is a singleton that outlives the fixture, so bindings, flags and callbacks of
  // one test would otherwise reach the next. It is also given the address of a member of this
  // fixture, which is why TearDown resets it while that member still exists.
  void SetUp() override {
    AppSettings::resetForTesting();
    resetNativePttForTesting();
    dispatcher.resetForTesting();
    dispatcher.setTarget(&target);
  }
  void TearDown() override {
    dispatcher.resetForTesting();
    resetNativePttForTesting();
    AppSettings::resetForTesting();
  }
  // Lets work queued on the event loop run, so that calls to the fake channel are recorded before
  // a test counts them.
  void settle() { QCoreApplication::processEvents(); }

  FakeNativeChannels fakes;
  KeybindDispatcher& dispatcher = KeybindDispatcher::instance();
  FakeTarget target;
};

}  // namespace

TEST_F(KeybindDispatcherTest, SendsEveryTranslatableBindingInOneCall) {
  // Two of the four bindings can be sent: F1 becomes 112, and 0x6e = 110 becomes 78. The other two
  // must be left out without holding back the rest.
  AppSettings::keybinds.insert(QStringLiteral("mute"), QStringLiteral("ctrl+alt+0x100000801"));
  AppSettings::keybinds.insert(QStringLiteral("deafen"), QStringLiteral("0xe4"));     // no virtual key
  AppSettings::keybinds.insert(QStringLiteral("video"), QStringLiteral("garbage"));  // does not parse
  AppSettings::keybinds.insert(QStringLiteral("noise"), QStringLiteral("shift+meta+0x6e"));
  dispatcher.initNative();
  settle();
  const auto calls = fakes.ptt().callsTo(QStringLiteral("setHotkeys"));
  ASSERT_EQ(calls.size(), 1);
  const QVariantList hotkeys = calls[0].argument.toMap().value(QStringLiteral("hotkeys")).toList();
  ASSERT_EQ(hotkeys.size(), 2);
  EXPECT_EQ(hotkeys[0].toMap(), (QVariantMap{{"id", "mute"}, {"vk", 112}, {"ctrl", true}, {"alt", true},
                                             {"shift", false}, {"meta", false}}));
  EXPECT_EQ(hotkeys[1].toMap().value(QStringLiteral("id")).toString(), QStringLiteral("noise"));
  EXPECT_EQ(hotkeys[1].toMap().value(QStringLiteral("vk")).toInt(), 78);

  AppSettings::keybinds.clear();
  dispatcher.syncNative();
  settle();
  const auto again = fakes.ptt().callsTo(QStringLiteral("setHotkeys"));
  // The fake keeps the calls of the whole test, so the second sync makes two in total and again[1]
  // is the new one.
  ASSERT_EQ(again.size(), 2);
  EXPECT_TRUE(again[1].argument.toMap().value(QStringLiteral("hotkeys")).toList().isEmpty())
      << "the empty set is sent too, replacing the old one";
}

TEST_F(KeybindDispatcherTest, HostHotkeysRunActionsOnlyWhenAllowed) {
  nativePttListen(nullptr);
  dispatcher.initNative();
  bool typing = false;
  // The callback refers to a local of this test, so the dispatcher may ask it only while the test
  // body runs.
  dispatcher.typingInApp = [&] { return typing; };
  auto press = [&](const char* id) { fakes.ptt().callIn(QStringLiteral("hotkey"), QVariantMap{{"id", id}}); };

  press("mute");
  EXPECT_EQ(target.ran, QStringList{"mute"});

  // While a new binding is being captured, a press must not also run the action it is bound to.
  dispatcher.capturing = true;
  press("deafen");
  dispatcher.capturing = false;

  typing = true;
  press("video");  // typing in the composer while the window is active
  // Typing blocks a hotkey only while the window is in front. In the background the same text
  // focus no longer counts, so "screenshare" runs and "video" before it doesn't.
  dispatcher.setForeground(false);
  press("screenshare");  // the same focus, window in the background
  typing = false;
  dispatcher.setForeground(true);

  // Typing is off and the window is in front again, so the missing room is the only thing left to
  // stop "disconnect".
  target.inRoom = false;
  press("disconnect");
  EXPECT_EQ(target.ran, (QStringList{"mute", "screenshare"}));
}
