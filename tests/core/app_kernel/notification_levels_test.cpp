/*
 * Tests how stored notification levels and timed mutes combine into the level that a channel,
 * guild, DM or group ends up with. The tests store preferences one at a time through
 * applyNotifPref, or in bulk through loadNotifPrefs, then read them back through the resolving
 * queries or straight from the maps. Those maps are static and keyed by "scope:id", so a test's
 * expectations hold only when no earlier entries are left in them. Time comes from a virtual
 * clock, which lets a mute run out without any waiting.
 */
#include "core/app_kernel/app_settings.h"

#include "core/app_kernel/settings_test_fixture.h"
#include "core/time/clock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

namespace {

using LevelsS = AppSettings;

// The defaults build a change that touches nothing: an empty optional means "leave as stored".
// Removing a mute therefore needs its own flag, because an empty mutedUntil cannot express it.
NotifPrefChange change(std::optional<QDateTime> mutedUntil, std::optional<bool> suppressEveryone = std::nullopt,
                       bool clearMute = false) {
  NotifPrefChange c;
  c.mutedUntil = mutedUntil;
  c.suppressEveryone = suppressEveryone;
  c.clearMute = clearMute;
  return c;
}

class NotificationLevels : public SettingsTest {
 protected:
  // Must live for the whole test, so that inMs and the mute checks read the same virtual time.
  ScopedVirtualClock clock;
  QDateTime inMs(qint64 ms) { return Clock::instance().now().addMSecs(ms); }
};

}  // namespace

TEST_F(NotificationLevels, NothingStoredResolvesToAll) {
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c1", "g1"), "all");
  EXPECT_EQ(LevelsS::effectiveGuildLevel("g1"), "all");
  EXPECT_EQ(LevelsS::globalNotifLevel(), "all");
  EXPECT_FALSE(LevelsS::isChannelMuted("c1", "g1"));
}

TEST_F(NotificationLevels, ChannelThenGuildThenGlobal) {
  LevelsS::applyNotifPref("channel", "c1", "mentions");
  LevelsS::applyNotifPref("guild", "g1", "nothing");
  LevelsS::applyNotifPref("global", "", "mentions");
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c1", "g1"), "mentions");
  // c2 has no level of its own, so g1 decides. The level "nothing" counts as muted even without an
  // end time.
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c2", "g1"), "nothing");
  EXPECT_TRUE(LevelsS::isChannelMuted("c2", "g1"));
  // An empty guild id skips the guild.
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c2", ""), "mentions");
  EXPECT_EQ(LevelsS::effectiveGuildLevel("g2"), "mentions");
}

TEST_F(NotificationLevels, TimedGuildMuteEndsWithoutATimer) {
  LevelsS::applyNotifPref("guild", "g1", "all", change(inMs(60'000)));
  // An explicit channel level outranks the guild mute, even when it is "all". Only c-plain, which
  // has none, inherits the mute.
  LevelsS::applyNotifPref("channel", "c-own", "all");
  EXPECT_TRUE(LevelsS::isGuildMuted("g1"));
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c-plain", "g1"), "nothing");
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c-own", "g1"), "all");
  // Lands exactly on the mute's end, so a mute counts only while now is strictly before it.
  clock->advance(60'000);
  EXPECT_EQ(LevelsS::effectiveGuildLevel("g1"), "all");  // the end itself is no longer muted
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c-plain", "g1"), "all");
}

TEST_F(NotificationLevels, TimedGlobalMuteMutesEverythingButKeepsTheShownLevel) {
  LevelsS::applyNotifPref("global", "", "mentions", change(inMs(1000)));
  EXPECT_EQ(LevelsS::effectiveChannelLevel("c1", "g1"), "nothing");
  EXPECT_EQ(LevelsS::effectiveGuildLevel("g1"), "nothing");
  EXPECT_EQ(LevelsS::globalNotifLevel(), "mentions");
}

TEST_F(NotificationLevels, DmAndGroupDoNotInherit) {
  LevelsS::applyNotifPref("global", "", "nothing");
  EXPECT_FALSE(LevelsS::isDmMuted("Alice"));
  EXPECT_FALSE(LevelsS::isGroupMuted("grp1"));
  LevelsS::applyNotifPref("dm", "alice", "nothing");
  LevelsS::applyNotifPref("group", "grp1", "nothing");
  // The entry was stored as "alice", so this passes only if DM names are matched without regard to
  // case.
  EXPECT_TRUE(LevelsS::isDmMuted("Alice"));
  EXPECT_TRUE(LevelsS::isDmMuted("alice"));
  EXPECT_TRUE(LevelsS::isGroupMuted("grp1"));
}

TEST_F(NotificationLevels, ApplyNotifPrefMuteAndSuppressRules) {
  const QString key = LevelsS::scopeKey("guild", "g1");
  LevelsS::applyNotifPref("guild", "g1", "all", change(inMs(5000), true));
  EXPECT_TRUE(LevelsS::muteActive(key));
  EXPECT_TRUE(LevelsS::notifSuppressEveryone.contains(key));

  LevelsS::applyNotifPref("guild", "g1", "mentions");  // neither: mute and suppression stay
  EXPECT_TRUE(LevelsS::muteActive(key));
  EXPECT_TRUE(LevelsS::notifSuppressEveryone.contains(key));
  EXPECT_EQ(LevelsS::notifLevels.value(key), "mentions");

  // clearMute wins over an end time given in the same change: the 9000 ms are dropped. A
  // suppressEveryone of false takes the key out of the set.
  LevelsS::applyNotifPref("guild", "g1", "mentions",
                    change(inMs(9000), false, /*clearMute=*/true));
  EXPECT_FALSE(LevelsS::notifMutedUntil.contains(key));
  EXPECT_FALSE(LevelsS::notifSuppressEveryone.contains(key));
}

TEST_F(NotificationLevels, LoadNotifPrefsReplacesEverything) {
  LevelsS::applyNotifPref("channel", "stale", "nothing", change(std::nullopt, true));
  LevelsS::notifKeywords = {"old"};
  const QDateTime until = inMs(3'600'000);
  const auto doc = QJsonDocument::fromJson(QStringLiteral(R"({
    "prefs": [
      {"scopeType": "guild", "scopeId": "g1", "level": "mentions", "suppressEveryone": true},
      {"scopeType": "channel", "scopeId": 42, "mutedUntil": "%1"},
      {"scopeType": "dm", "scopeId": "bob", "level": "nothing", "mutedUntil": "not a date",
       "suppressEveryone": "true"},
      {"scopeType": "global", "level": "all"},
      {"scopeId": "x", "level": "nothing"},
      "not a map"
    ],
    "keywords": ["raid", 7]
  })").arg(until.toUTC().toString(Qt::ISODateWithMs)).toUtf8());
  ASSERT_TRUE(doc.isObject());
  LevelsS::loadNotifPrefs(doc.object());

  // Six entries go in and four stay: the one without a scopeType and the bare text are dropped.
  // The numeric id 42 becomes "42", its missing level becomes "all", and the missing global id
  // gives the key "global:".
  EXPECT_EQ(LevelsS::notifLevels.size(), 4);
  EXPECT_FALSE(LevelsS::notifLevels.contains("channel:stale"));
  EXPECT_EQ(LevelsS::notifLevels.value("guild:g1"), "mentions");
  EXPECT_EQ(LevelsS::notifLevels.value("channel:42"), "all");
  EXPECT_EQ(LevelsS::notifLevels.value("global:"), "all");
  EXPECT_EQ(LevelsS::notifMutedUntil.value("channel:42"), until);
  // QDateTime equality compares instants, so the check above would also accept a UTC value. The
  // conversion to local time needs this separate check.
  EXPECT_EQ(LevelsS::notifMutedUntil.value("channel:42").timeSpec(), Qt::LocalTime);
  EXPECT_FALSE(LevelsS::notifMutedUntil.contains("dm:bob"));
  // Bob's "true" is text, not a bool, so it does not count.
  EXPECT_EQ(LevelsS::notifSuppressEveryone, QSet<QString>{"guild:g1"});
  EXPECT_EQ(LevelsS::notifKeywords, (QStringList{"raid", "7"}));
  // Channel 42 has level "all", so the mute that ends in an hour is what silences it.
  EXPECT_TRUE(LevelsS::isChannelMuted("42", "g1"));
}

TEST_F(NotificationLevels, LoadNotifPrefsOfAnEmptyObjectClearsAll) {
  LevelsS::applyNotifPref("guild", "g1", "nothing", change(inMs(10)));
  LevelsS::notifKeywords = {"k"};
  // Missing "prefs" and "keywords" mean empty, not unchanged.
  LevelsS::loadNotifPrefs({});
  EXPECT_TRUE(LevelsS::notifLevels.isEmpty());
  EXPECT_TRUE(LevelsS::notifMutedUntil.isEmpty());
  EXPECT_TRUE(LevelsS::notifKeywords.isEmpty());
}
