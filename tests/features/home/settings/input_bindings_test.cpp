/*
 * Checks that key combinations and the ptt binding stay the same in three places: AppSettings in
 * memory, the preference store and the native side. Changes go through free functions such as
 * storeKeybind and applyPttBinding. Memory and store are read as soon as these return, while the
 * native calls are waited for.
 */
#include "features/home/settings/domain/input_bindings.h"

#include "features/home/settings/settings_env.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class InputBindingsTest : public SettingsEnv {
 protected:
  // The key is given as a character code: 'd' is 0x64, which is how it turns up in the text
  // "ctrl+shift+0x64".
  static KeyCombo combo(bool ctrl, bool shift, qint64 key) {
    KeyCombo c;
    c.ctrl = ctrl;
    c.shift = shift;
    c.keyId = key;
    return c;
  }
  // A missing entry reads as an empty list, so a store never written and one that was cleared
  // compare alike.
  QStringList storedKeybinds() const { return store->getStringList("keybinds").value_or(QStringList{}); }
};

}  // namespace

TEST_F(InputBindingsTest, ACombinationOfAnotherActionIsRefused) {
  ASSERT_TRUE(storeKeybind("deafen", combo(true, true, 'd')).stored);
  const QStringList before = storedKeybinds();
  const KeybindOutcome clash = storeKeybind("mute", combo(true, true, 'd'));
  EXPECT_FALSE(clash.stored);
  EXPECT_EQ(clash.conflictAction, "deafen");
  EXPECT_FALSE(AppSettings::keybinds.contains("mute"));
  EXPECT_EQ(storedKeybinds(), before);
  // The action's own combination is no conflict.
  EXPECT_TRUE(storeKeybind("deafen", combo(true, true, 'd')).stored);
  EXPECT_EQ(AppSettings::keybinds.value("deafen", QString()), "ctrl+shift+0x64");
  // Two native calls for the two accepted bindings; the refused one in between must not add a
  // third.
  EXPECT_TRUE(spinUntil([&] { return natives.ptt().count("setHotkeys") == 2; }));
}

TEST_F(InputBindingsTest, ClearingRemovesTheStoredAndTheNativeBinding) {
  storeKeybind("mute", combo(true, false, 'm'));
  ASSERT_EQ(storedKeybinds().size(), 1);
  clearKeybind("mute");
  EXPECT_FALSE(AppSettings::keybinds.contains("mute"));
  EXPECT_TRUE(storedKeybinds().isEmpty());
  // The call carries the list of bindings that remain, so removing the last one has to send an
  // empty list.
  ASSERT_TRUE(spinUntil([&] { return natives.ptt().count("setHotkeys") == 2; }));
  const auto calls = natives.ptt().callsTo("setHotkeys");
  EXPECT_EQ(calls.first().argument.toMap().value("hotkeys").toList().size(), 1);
  EXPECT_TRUE(calls.last().argument.toMap().value("hotkeys").toList().isEmpty());
}

TEST_F(InputBindingsTest, AnUnparsableEntryShowsUnboundButCounts) {
  // Written straight into the map, past storeKeybind, to get a text that cannot be parsed. It
  // yields no label, just like "noise", which has no entry at all.
  AppSettings::keybinds.insert("video", "ctrl+nonsense");
  EXPECT_FALSE(keybindLabelOf("video").has_value());
  EXPECT_TRUE(AppSettings::keybinds.contains("video"));
  EXPECT_FALSE(keybindLabelOf("noise").has_value());
}

TEST_F(InputBindingsTest, AMouseButtonReplacesTheKeys) {
  // Key ids are stored in decimal with commas between them, so 0x61 and 0x62 become "97,98".
  applyPttBinding({0x61, 0x62}, std::nullopt, "A + B");
  EXPECT_EQ(AppSettings::pttKeys, (QList<qint64>{0x61, 0x62}));
  EXPECT_EQ(store->getString("ptt_keys"), std::optional<QString>("97,98"));
  EXPECT_EQ(store->getString("ptt_label"), std::optional<QString>("A + B"));

  // Given both a key and a button, the button wins and the key is dropped everywhere. An empty
  // label removes the stored one instead of saving an empty text.
  applyPttBinding({0x61}, 4, "");
  EXPECT_TRUE(AppSettings::pttKeys.isEmpty());
  EXPECT_EQ(AppSettings::pttMouse, std::optional<int>(4));
  EXPECT_FALSE(store->contains("ptt_keys"));
  EXPECT_EQ(store->getInt("ptt_mouse"), std::optional<qint64>(4));
  EXPECT_FALSE(store->contains("ptt_label"));
  ASSERT_TRUE(spinUntil([&] { return natives.ptt().count("setBinding") == 2; }));
  const QVariantMap last = natives.ptt().callsTo("setBinding").last().argument.toMap();
  EXPECT_EQ(last.value("mouse").toInt(), 4);
  EXPECT_TRUE(last.value("keys").toList().isEmpty());

  clearPttBinding();
  EXPECT_FALSE(AppSettings::pttBound());
  EXPECT_FALSE(store->contains("ptt_mouse"));
  // Clearing has a native call of its own and is not sent as an empty setBinding.
  ASSERT_TRUE(spinUntil([&] { return natives.ptt().count("clearBinding") == 1; }));
}
