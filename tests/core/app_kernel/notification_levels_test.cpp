#include "core/app_kernel/app_settings.h"

#include "core/app_kernel/settings_test_fixture.h"
#include "core/time/clock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::SettingsTest;

namespace {

using S = AppSettings;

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
  ScopedVirtualClock clock;
  QDateTime inMs(qint64 ms) { return Clock::instance().now().addMSecs(ms); }
};

}  // namespace

TEST_F(NotificationLevels, NothingStoredResolvesToAll) {
  EXPECT_EQ(S::effectiveChannelLevel("c1", "g1"), "all");
  EXPECT_EQ(S::effectiveGuildLevel("g1"), "all");
  EXPECT_EQ(S::globalNotifLevel(), "all");
  EXPECT_FALSE(S::isChannelMuted("c1", "g1"));
}

TEST_F(NotificationLevels, ChannelThenGuildThenGlobal) {
  S::applyNotifPref("channel", "c1", "mentions");
  S::applyNotifPref("guild", "g1", "nothing");
  S::applyNotifPref("global", "", "mentions");
  EXPECT_EQ(S::effectiveChannelLevel("c1", "g1"), "mentions");
  EXPECT_EQ(S::effectiveChannelLevel("c2", "g1"), "nothing");
  EXPECT_TRUE(S::isChannelMuted("c2", "g1"));
  // An empty guild id skips the guild.
  EXPECT_EQ(S::effectiveChannelLevel("c2", ""), "mentions");
  EXPECT_EQ(S::effectiveGuildLevel("g2"), "mentions");
}

TEST_F(NotificationLevels, TimedGuildMuteEndsWithoutATimer) {
  S::applyNotifPref("guild", "g1", "all", change(inMs(60'000)));
  S::applyNotifPref("channel", "c-own", "all");
  EXPECT_TRUE(S::isGuildMuted("g1"));
  EXPECT_EQ(S::effectiveChannelLevel("c-plain", "g1"), "nothing");
  EXPECT_EQ(S::effectiveChannelLevel("c-own", "g1"), "all");
  clock->advance(60'000);
  EXPECT_EQ(S::effectiveGuildLevel("g1"), "all");  // the end itself is no longer muted
  EXPECT_EQ(S::effectiveChannelLevel("c-plain", "g1"), "all");
}

TEST_F(NotificationLevels, TimedGlobalMuteMutesEverythingButKeepsTheShownLevel) {
  S::applyNotifPref("global", "", "mentions", change(inMs(1000)));
  EXPECT_EQ(S::effectiveChannelLevel("c1", "g1"), "nothing");
  EXPECT_EQ(S::effectiveGuildLevel("g1"), "nothing");
  EXPECT_EQ(S::globalNotifLevel(), "mentions");
}

TEST_F(NotificationLevels, DmAndGroupDoNotInherit) {
  S::applyNotifPref("global", "", "nothing");
  EXPECT_FALSE(S::isDmMuted("Alice"));
  EXPECT_FALSE(S::isGroupMuted("grp1"));
  S::applyNotifPref("dm", "alice", "nothing");
  S::applyNotifPref("group", "grp1", "nothing");
  EXPECT_TRUE(S::isDmMuted("Alice"));
  EXPECT_TRUE(S::isDmMuted("alice"));
  EXPECT_TRUE(S::isGroupMuted("grp1"));
}

TEST_F(NotificationLevels, ApplyNotifPrefMuteAndSuppressRules) {
  const QString key = S::scopeKey("guild", "g1");
  S::applyNotifPref("guild", "g1", "all", change(inMs(5000), true));
  EXPECT_TRUE(S::muteActive(key));
  EXPECT_TRUE(S::notifSuppressEveryone.contains(key));

  S::applyNotifPref("guild", "g1", "mentions");  // neither: mute and suppression stay
  EXPECT_TRUE(S::muteActive(key));
  EXPECT_TRUE(S::notifSuppressEveryone.contains(key));
  EXPECT_EQ(S::notifLevels.value(key), "mentions");

  S::applyNotifPref("guild", "g1", "mentions",
                    change(inMs(9000), false, /*clearMute=*/true));
  EXPECT_FALSE(S::notifMutedUntil.contains(key));
  EXPECT_FALSE(S::notifSuppressEveryone.contains(key));
}

TEST_F(NotificationLevels, LoadNotifPrefsReplacesEverything) {
  S::applyNotifPref("channel", "stale", "nothing", change(std::nullopt, true));
  S::notifKeywords = {"old"};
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
  S::loadNotifPrefs(doc.object());

  EXPECT_EQ(S::notifLevels.size(), 4);
  EXPECT_FALSE(S::notifLevels.contains("channel:stale"));
  EXPECT_EQ(S::notifLevels.value("guild:g1"), "mentions");
  EXPECT_EQ(S::notifLevels.value("channel:42"), "all");
  EXPECT_EQ(S::notifLevels.value("global:"), "all");
  EXPECT_EQ(S::notifMutedUntil.value("channel:42"), until);
  EXPECT_EQ(S::notifMutedUntil.value("channel:42").timeSpec(), Qt::LocalTime);
  EXPECT_FALSE(S::notifMutedUntil.contains("dm:bob"));
  EXPECT_EQ(S::notifSuppressEveryone, QSet<QString>{"guild:g1"});
  EXPECT_EQ(S::notifKeywords, (QStringList{"raid", "7"}));
  EXPECT_TRUE(S::isChannelMuted("42", "g1"));
}

TEST_F(NotificationLevels, LoadNotifPrefsOfAnEmptyObjectClearsAll) {
  S::applyNotifPref("guild", "g1", "nothing", change(inMs(10)));
  S::notifKeywords = {"k"};
  S::loadNotifPrefs({});
  EXPECT_TRUE(S::notifLevels.isEmpty());
  EXPECT_TRUE(S::notifMutedUntil.isEmpty());
  EXPECT_TRUE(S::notifKeywords.isEmpty());
}
