/*
 * Tests how start-up turns a preferences store into the static fields of AppSettings, the language
 * and the notification levels. Each test hands a JSON object to initWith, which loads it, and then
 * checks the fields. Several also save again and check that the store has lost nothing the user
 * still needs. The rule throughout is that a bad value costs only itself: a mistyped scalar falls
 * back to its default and a malformed list entry is skipped. The fields are static, so a test that
 * loads more than once resets them in between.
 */
#include "core/app_kernel/prefs.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/settings_test_fixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

namespace {

// Moves every loaded field off its default, so a test sees whether loading
// really applied the defaults.
void scrambleSettings() {
  using S = AppSettings;
  S::darkTheme = false;
  S::compact = true;
  S::accent = 0xFF5865F2;
  S::reduceMotion = true;
  S::textScale = 1.2;
  S::presence = QStringLiteral("dnd");
  S::ptt = true;
  S::pttKeys = {1, 2};
  S::pttMouse = 4;
  S::pttLabel = QStringLiteral("x");
  S::noise = false;
  S::hideScreenCursor = false;
  S::screenShareQuality = QStringLiteral("high");
  S::voiceSounds = false;
  S::shareActivity = true;
  S::gameOverlay = true;
  S::desktopPointer = false;
  S::analyticsEnabled = false;
  S::mmAdultConfirmed = true;
  S::notifSound = false;
  S::joinSound = QStringLiteral("j");
  S::leaveSound = QStringLiteral("l");
  S::noiseHigh = true;
  S::echo = false;
  S::drafts.insert(QStringLiteral("c"), QStringLiteral("d"));
  S::micId = QStringLiteral("m");
  // No device language is "xx", so a load that left the language alone would be noticed.
  L10n::restoreLang(QStringLiteral("xx"));
}

// Builds the stored form of a list: a JSON array of strings, with maps flattened to "key=value"
// entries.
QJsonArray list(const QStringList& entries) { return QJsonArray::fromStringList(entries); }

}  // namespace

TEST_F(SettingsTest, EmptyStoreLoadsEveryDefault) {
  scrambleSettings();
  // A store without keys is not the same as no store at all: here each field below must go back to
  // its default.
  initWith({});
  using S = AppSettings;
  EXPECT_EQ(L10n::lang(), L10n::deviceLanguage());
  EXPECT_TRUE(S::darkTheme);
  EXPECT_FALSE(S::compact);
  EXPECT_EQ(S::accent, 0xFF12B6A6u);
  EXPECT_FALSE(S::reduceMotion);
  EXPECT_DOUBLE_EQ(S::textScale, 1.0);
  EXPECT_EQ(S::presence, "online");
  EXPECT_FALSE(S::ptt);
  EXPECT_TRUE(S::pttKeys.isEmpty());
  // An optional, so that "no mouse button bound" stays distinct from any button number.
  EXPECT_FALSE(S::pttMouse.has_value());
  EXPECT_EQ(S::pttLabel, "");
  EXPECT_TRUE(S::noise);
  EXPECT_TRUE(S::hideScreenCursor);
  EXPECT_EQ(S::screenShareQuality, "auto");
  EXPECT_TRUE(S::voiceSounds);
  EXPECT_FALSE(S::shareActivity);
  EXPECT_FALSE(S::gameOverlay);
  EXPECT_TRUE(S::desktopPointer);
  EXPECT_TRUE(S::analyticsEnabled);
  EXPECT_FALSE(S::mmAdultConfirmed);
  EXPECT_TRUE(S::notifSound);
  EXPECT_EQ(S::joinSound, "");
  EXPECT_EQ(S::leaveSound, "");
  EXPECT_FALSE(S::noiseHigh);
  EXPECT_TRUE(S::echo);
  EXPECT_TRUE(S::drafts.isEmpty());
  EXPECT_EQ(S::micId, "");
  EXPECT_FALSE(S::pttBound());
  EXPECT_EQ(S::pttKeyLabel(), "");
}

TEST_F(SettingsTest, StoredValuesReachTheirFields) {
  // The qint64 cast picks QJsonValue's 64-bit constructor, because the unsigned literal matches
  // none exactly and is too large for an int. The colour must also be one of the presets, or
  // loading would replace it with the default.
  initWith({{"lang", "de"},
            {"darkTheme", false},
            {"compact", true},
            {"accent", qint64(0xFF9B6BDF)},
            {"textScale", 1.15},
            {"presence", "dnd"},
            {"ptt", true},
            {"ptt_mouse", 8},
            {"ptt_label", "F13"},
            {"noise", false},
            {"screenShareQuality", "low"},
            {"joinSound", "https://files/j.mp3"},
            {"echo", false},
            {"serverFolders", list({"g1=Games", "g2=Work"})},
            {"mutedUsers", list({"bob", "amy"})},
            {"collapsedCategories", list({"cat9"})},
            {"keybinds", list({"mute=ctrl+0x6d"})},
            {"spkId", "sp1"},
            {"spkLabel", "Headset"}});
  using S = AppSettings;
  EXPECT_EQ(L10n::lang(), "de");
  EXPECT_FALSE(S::darkTheme);
  EXPECT_TRUE(S::compact);
  EXPECT_EQ(S::accent, 0xFF9B6BDFu);
  EXPECT_DOUBLE_EQ(S::textScale, 1.15);
  EXPECT_EQ(S::presence, "dnd");
  EXPECT_TRUE(S::ptt);
  EXPECT_EQ(S::pttMouse, 8);
  EXPECT_EQ(S::pttLabel, "F13");
  EXPECT_FALSE(S::noise);
  EXPECT_EQ(S::screenShareQuality, "low");
  EXPECT_EQ(S::joinSound, "https://files/j.mp3");
  EXPECT_FALSE(S::echo);
  EXPECT_EQ(S::serverFolder.keys(), (QStringList{"g1", "g2"}));
  EXPECT_EQ(S::serverFolder.value("g2", {}), "Work");
  // The names are deliberately not in alphabetical order: values() has to keep the stored order.
  EXPECT_EQ(S::mutedUsers.values(), (QStringList{"bob", "amy"}));
  EXPECT_TRUE(S::collapsedCategories.contains("cat9"));
  EXPECT_EQ(S::keybinds.value("mute", {}), "ctrl+0x6d");
  EXPECT_EQ(S::spkId, "sp1");
  EXPECT_EQ(S::spkLabel, "Headset");
  // Only a mouse button is stored and no keys, so either of the two is enough to count as bound.
  EXPECT_TRUE(S::pttBound());
}

// A mistyped value used to stop loading, leaving later keys unloaded for the
// next save to wipe. Now it only loses itself.
TEST_F(SettingsTest, MistypedValueCountsAsMissingAndTheRestStillLoads) {
  AppSettings::darkTheme = false;
  auto store = initWith({{"darkTheme", "yes"},
                         {"compact", true},
                         {"textScale", "big"},
                         {"drafts", list({"chan1=half a sentence"})},
                         {"userNotes", list({"amy=met at the jam"})},
                         {"mutedUsers", list({"bob"})}});
  EXPECT_TRUE(AppSettings::darkTheme);  // the default, not the value before loading
  EXPECT_TRUE(AppSettings::compact);
  EXPECT_DOUBLE_EQ(AppSettings::textScale, 1.0);
  EXPECT_EQ(AppSettings::drafts.value("chan1", {}), "half a sentence");
  // Prefs works on the very store that initWith returned, so the reads below see what saveSets
  // writes.
  ASSERT_EQ(Prefs::store(), store);

  // Rewrites the lists from memory. A list that had failed to load would be empty here, and its
  // stored text would be at risk.
  Prefs::saveSets();
  EXPECT_EQ(store->getStringList("drafts"), QStringList{"chan1=half a sentence"});
  EXPECT_EQ(store->getStringList("userNotes"), QStringList{"amy=met at the jam"});
  EXPECT_EQ(store->getStringList("mutedUsers"), QStringList{"bob"});
  EXPECT_EQ(store->getString("darkTheme"), "yes");  // left as it was, never rewritten
}

TEST_F(SettingsTest, ScalarReadingRules) {
  // One row: what is stored, and a check that runs after loading. The checks capture nothing,
  // since they read the static fields.
  struct Case {
    const char* name;
    QJsonObject stored;
    std::function<void()> check;
  };
  // Push-to-talk keys are a comma-separated text: "17,x,65" gives 17 and 65. The single legacy key
  // is used only when that text yields no key, so "x,5" still beats it with 5. 4294969345 is
  // 0x100000801, which would be cut short in 32 bits. The text scale is clamped to 0.85 to 1.3, so
  // 2.0 loads as 1.3 and 0.5 as 0.85.
  const Case cases[] = {
      {"ptt_keys drops unparsable pieces", {{"ptt_keys", "17,x,65"}},
       [] { EXPECT_EQ(AppSettings::pttKeys, (QList<qint64>{17, 65})); }},
      {"missing ptt_keys takes the legacy key", {{"ptt_key", 20}},
       [] { EXPECT_EQ(AppSettings::pttKeys, (QList<qint64>{20})); }},
      {"empty ptt_keys takes the legacy key", {{"ptt_keys", ""}, {"ptt_key", 20}},
       [] { EXPECT_EQ(AppSettings::pttKeys, (QList<qint64>{20})); }},
      {"ptt_keys wins over the legacy key", {{"ptt_keys", "x,5"}, {"ptt_key", 20}},
       [] { EXPECT_EQ(AppSettings::pttKeys, (QList<qint64>{5})); }},
      {"long logical key ids survive", {{"ptt_keys", "4294969345"}},
       [] { EXPECT_EQ(AppSettings::pttKeys, (QList<qint64>{0x100000801})); }},
      {"text scale above the range", {{"textScale", 2.0}}, [] { EXPECT_DOUBLE_EQ(AppSettings::textScale, 1.3); }},
      {"text scale below the range", {{"textScale", 0.5}}, [] { EXPECT_DOUBLE_EQ(AppSettings::textScale, 0.85); }},
      {"accent that is no preset", {{"accent", qint64(0xFF000000)}},
       [] { EXPECT_EQ(AppSettings::accent, 0xFF12B6A6u); }},
      {"preset accent", {{"accent", qint64(0xFFE0556E)}}, [] { EXPECT_EQ(AppSettings::accent, 0xFFE0556Eu); }},
      {"stored language is not validated", {{"lang", "fr"}}, [] { EXPECT_EQ(L10n::lang(), "fr"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a row could pass on what the row before it left behind: two neighbouring rows
    // both expect the key 20.
    AppSettings::resetForTesting();
    initWith(c.stored);
    c.check();
  }
}

TEST_F(SettingsTest, KeyValueListsSkipMalformedEntries) {
  // Entries with an empty key ("=0.5") or without an equals sign ("bob") are dropped. "alice=abc"
  // has a usable key, so it stays with the volume 1.0. Of two entries for carol the later one
  // wins.
  initWith({{"userVolume", list({"alice=abc", "=0.5", "bob", "carol=0.35", "carol=0.4"})},
            {"drafts", list({"x=a=b"})},
            {"screenAudioVolume", list({"dan=1.5"})}});
  using S = AppSettings;
  EXPECT_EQ(S::userVolume.keys(), (QStringList{"alice", "carol"}));
  // The fallback is 0, so a result of 1.0 proves that the entry exists.
  EXPECT_DOUBLE_EQ(S::userVolume.value("alice", 0), 1.0);
  EXPECT_DOUBLE_EQ(S::userVolume.value("carol", 0), 0.4);
  // Only the first equals sign separates, so "x=a=b" gives the key x and the value "a=b".
  EXPECT_EQ(S::drafts.value("x", {}), "a=b");
  // Volumes above 1 are kept and not clamped.
  EXPECT_DOUBLE_EQ(S::screenAudioVolume.value("dan", 0), 1.5);
}

TEST_F(SettingsTest, LegacyMuteListsBecomeLevelNothingAndPendingPairs) {
  // The old mute lists know only muted or not, so each entry turns into the level "nothing". DM
  // names are lowered on the way, as DM lookups ignore case.
  auto store = initWith({{"mutedDMs", list({"Alice"})},
                         {"mutedGuilds", list({"g1"})},
                         {"mutedChannels", list({"c1", "c2"})}});
  using S = AppSettings;
  EXPECT_EQ(S::notifLevels.value("dm:alice"), "nothing");
  EXPECT_EQ(S::notifLevels.value("guild:g1"), "nothing");
  EXPECT_EQ(S::notifLevels.value("channel:c2"), "nothing");
  // The pairs come in a fixed order, guilds, channels, then DMs, and carry the lowered name.
  EXPECT_EQ(S::pendingNotifMigration,
            (QList<QStringList>{{"guild", "g1"}, {"channel", "c1"}, {"channel", "c2"}, {"dm", "alice"}}));
  EXPECT_TRUE(S::isDmMuted("ALICE"));
  EXPECT_TRUE(store->contains("mutedDMs"));  // the home shell removes them once saved
}

TEST_F(SettingsTest, InitWithoutAStoreKeepsDefaultsAndStillHydratesTokens) {
  // Written before init, because init is what reads the tokens into memory.
  tavrune::testing::await(credentials->write("sec.curToken", "tok-1"));
  // The default is true, so a load that applied defaults without a store would show up below.
  AppSettings::darkTheme = false;
  tavrune::testing::await(Prefs::init(nullptr));
  EXPECT_EQ(Prefs::store(), nullptr);
  EXPECT_FALSE(AppSettings::darkTheme);  // nothing to read, nothing changed
  EXPECT_EQ(SecureTokenStore::currentToken(), "tok-1");
}

TEST_F(SettingsTest, AForeignEntryInAStoredListCostsOnlyThatEntry) {
  // The foreign entries stand at the start and in the middle, so loading must carry on past them
  // and not stop at the first.
  auto store = initWith({{"userNotes", QJsonArray{"amy=hi", 5, "bob=later"}},
                         {"mutedUsers", QJsonArray{true, "eve"}},
                         {"keybinds", QJsonArray{QJsonObject{}, "mute=Ctrl+M"}}});
  EXPECT_EQ(AppSettings::userNotes.keys(), (QStringList{"amy", "bob"}));
  EXPECT_EQ(AppSettings::mutedUsers.values(), QStringList{"eve"});
  EXPECT_EQ(AppSettings::keybinds.value("mute", {}), "Ctrl+M");

  // These lists did load, so saving replaces them with the cleaned form and the foreign entries
  // disappear from the store.
  Prefs::saveSets();
  Prefs::saveKeybinds();
  EXPECT_EQ(store->getStringList("userNotes"), (QStringList{"amy=hi", "bob=later"}));
  EXPECT_EQ(store->getStringList("mutedUsers"), QStringList{"eve"});
  EXPECT_EQ(store->getStringList("keybinds"), QStringList{"mute=Ctrl+M"});
}

TEST_F(SettingsTest, AStoredListThatDidNotLoadIsNotOverwrittenWithNothing) {
  // Three wrong shapes follow: an object, a text and a number where a list belongs. Each leaves
  // its map empty in memory, and saving that would wipe data the user may still want.
  const QJsonValue notAList = QJsonObject{{"amy", "hi"}};
  auto store = initWith({{"userNotes", notAList}, {"drafts", "chan1=half"}, {"keybinds", 7}});
  EXPECT_TRUE(AppSettings::userNotes.isEmpty());

  Prefs::saveSets();
  // False tells the caller that nothing was written.
  EXPECT_FALSE(Prefs::saveKeybinds());
  // Compares the raw values, since the typed getters would report all three as missing.
  EXPECT_EQ(store->values().value("userNotes"), notAList);
  EXPECT_EQ(store->values().value("drafts"), "chan1=half");
  EXPECT_EQ(store->values().value("keybinds"), 7);

  // Once the user puts something there again, it is saved.
  AppSettings::userNotes.insert("bob", "new");
  // The map is no longer empty, so the new list replaces the object that was kept until now.
  Prefs::saveSets();
  EXPECT_EQ(store->getStringList("userNotes"), QStringList{"bob=new"});
}
