/*
 * Feeds gateway frames to a started HomeShellController and checks what comes of them: counters,
 * the member list, notification settings, delayed reloads, and the calls and signals that leave
 * the controller. A test opens the controller through the environment, which waits for the
 * start-up requests, then pushes frames and reads either the recorded effects (badges, sounds,
 * snacks, sign-outs) or the fake service's request log. A frame that only schedules a reload shows
 * nothing until the virtual clock moves on and the replies settle. Request counts start from a
 * cleared log, because start-up already asks for the same paths.
 */
#include "features/home/shell/home_shell_env.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class HomeShellDispatchTest : public HomeShellEnv {
 protected:
  // The stubs must stand before open(), whose start-up loads read them. The member reply ignores
  // the query, so either guild would get Bob and cem. Clearing the log last leaves just the
  // requests made after opening.
  HomeShellController& openGuild() {
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guildJson("g1", {{"c1"}}), guildJson("g2")}));
    service.on("GET", "/guilds/members",
               FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "Bob"}},
                                                                  QJsonObject{{"username", "cem"}}}}}));
    auto& s = open(QString("g1"));
    service.clearLog();
    return s;
  }

  // Keeps the controller's order and letter case, so comparisons also show where a replaced member
  // ends up.
  QStringList memberNames() const {
    QStringList out;
    for (const auto& m : shell->members()) out << m.value("username").toString();
    return out;
  }
};

}  // namespace

// The count runs 1, 1, 2, 3, 4, 5. A direct repeat of an id is dropped, frames without an id count
// separately, and id 5 counts again once other notifications have come in between.
TEST_F(HomeShellDispatchTest, NotificationsCountOncePerIdAndReadClearsThem) {
  auto& s = open();
  push("NOTIFICATION", {{"id", 5}});
  push("NOTIFICATION", {{"id", 5}});
  EXPECT_EQ(s.notifCount(), 1);
  push("NOTIFICATION", {});
  push("NOTIFICATION", {});
  EXPECT_EQ(s.notifCount(), 3);
  push("NOTIFICATION", {{"id", 6}});
  push("NOTIFICATION", {{"id", 5}});
  EXPECT_EQ(s.notifCount(), 5);
  push("NOTIFICATION_READ");
  EXPECT_EQ(s.notifCount(), 0);
  // With nothing else unread, clearing the notifications brings the taskbar badge back to 0 as
  // well.
  EXPECT_EQ(badges.last(), 0);
}

TEST_F(HomeShellDispatchTest, MemberEventsPatchOnlyTheOpenGuild) {
  auto& s = openGuild();
  ASSERT_EQ(memberNames(), QStringList({"Bob", "cem"}));

  // Four frames that must leave the list alone: an add for another guild, a member that is no
  // object, an empty username, and a removal for another guild, although cem is listed here.
  push("GUILD_MEMBER_ADD", {{"guild", "g2"}, {"member", QJsonObject{{"username", "dan"}}}});
  push("GUILD_MEMBER_ADD", {{"guild", "g1"}, {"member", "dan"}});
  push("GUILD_MEMBER_ADD", {{"guild", "g1"}, {"member", QJsonObject{{"username", ""}}}});
  push("GUILD_MEMBER_REMOVE", {{"guild", "g2"}, {"username", "cem"}});
  EXPECT_EQ(memberNames(), QStringList({"Bob", "cem"}));

  // Already listed in another letter case: replaced and moved to the end.
  push("GUILD_MEMBER_ADD", {{"guild", "g1"}, {"member", QJsonObject{{"username", "BOB"}, {"nickname", "B"}}}});
  EXPECT_EQ(memberNames(), QStringList({"cem", "BOB"}));
  // The nickname of the added member also reaches the identity store, where the lookup ignores
  // letter case.
  EXPECT_EQ(identity.displayName("bob"), QString("B"));
  push("GUILD_MEMBER_REMOVE", {{"guild", "g1"}, {"username", "CEM"}});
  EXPECT_EQ(memberNames(), QStringList({"BOB"}));

  // Without an open guild nothing changes.
  s.setRoute(std::nullopt, std::nullopt);
  // The members of g1 are still cached at home and "bob" would match BOB, so this removal is
  // refused because no guild is open, not because the name is missing.
  push("GUILD_MEMBER_REMOVE", {{"guild", "g1"}, {"username", "bob"}});
  EXPECT_EQ(memberNames(), QStringList({"BOB"}));
}

// Neither name in the frame belongs to a listed member, yet the members are read again. The clock
// is not moved, so this reload does not wait for the debounce.
TEST_F(HomeShellDispatchTest, UsernameChangeReloadsTheOpenGuildsMembers) {
  openGuild();
  push("USERNAME_CHANGE", {{"from", "a"}, {"to", "b"}});
  settle();
  // An assertion rather than an expectation, since the next line dereferences the last request.
  ASSERT_EQ(service.count("GET", "/guilds/members"), 1);
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("guildId"), QString("g1"));
}

// Bursts of events cause one reload 300 ms after the last of them.
TEST_F(HomeShellDispatchTest, ReloadBurstsAreDebouncedOnVirtualTime) {
  // An event type and the list it must cause to be read again.
  struct Case {
    const char* type;
    const char* path;
  };
  const QList<Case> cases{
      {"CHANNEL_READ", "/guilds"},       {"MESSAGE_CREATE", "/guilds"},    {"VOICE_UPDATE", "/guilds"},
      {"GUILD_READ", "/guilds"},         {"CHANNEL_STATUS", "/guilds"},    {"GUILD_UPDATE", "/guilds"},
      {"GUILD_REMOVED", "/guilds"},      {"DM_CREATE", "/dm/conversations"}, {"DM_READ", "/dm/conversations"},
      {"DM_UPDATE", "/dm/conversations"}, {"GROUP_CREATE", "/dm/groups"}, {"GROUP_READ", "/dm/groups"},
      {"GROUP_UPDATE", "/dm/groups"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Several types share a path, so the reload of the case before must not be counted here.
    service.clearLog();
    // Frames come at 0, 100, ... 900 ms, closer together than the 300 ms wait, so each restarts
    // it. The loop ends 100 ms after the last frame; 199 ms more makes 299 and still no request,
    // and one more makes 300.
    for (int i = 0; i < 10; ++i) {
      push(c.type, {{"username", "x"}});
      clock->advance(100);
    }
    settle();
    EXPECT_EQ(service.count("GET", c.path), 0);
    clock->advance(199);
    settle();
    EXPECT_EQ(service.count("GET", c.path), 0);
    clock->advance(1);
    settle();
    EXPECT_EQ(service.count("GET", c.path), 1);
    // A further second shows that the burst left no second reload waiting.
    clock->advance(1000);
    settle();
    EXPECT_EQ(service.count("GET", c.path), 1);
  }
}

// Notifications, profile, presence ping and update check go out at once, while the guild list and
// both inboxes wait for the debounce.
TEST_F(HomeShellDispatchTest, ReadyReloadsEverythingAndTheGuildListAfter300Ms) {
  open();
  service.clearLog();
  push("__ready");
  settle();
  EXPECT_EQ(service.count("GET", "/notifications"), 1);
  EXPECT_EQ(service.count("GET", "/me"), 1);
  EXPECT_EQ(service.count("POST", "/presence/ping"), 1);
  // This counter is not reset after open(), so 1 also shows that start-up itself runs no update
  // check.
  EXPECT_EQ(updateChecks, 1);
  EXPECT_EQ(service.count("GET", "/guilds"), 0);
  EXPECT_EQ(service.count("GET", "/dm/conversations"), 0);
  clock->advance(300);
  settle();
  EXPECT_EQ(service.count("GET", "/guilds"), 1);
  EXPECT_EQ(service.count("GET", "/dm/conversations"), 1);
  EXPECT_EQ(service.count("GET", "/dm/groups"), 1);
}

TEST_F(HomeShellDispatchTest, AuthFailureSignsOutWithTheTextOfItsCode) {
  struct Case {
    QJsonValue code;
    const char* key;
  };
  // 4002 has a text of its own; 4001 and a null code share the token text.
  const QList<Case> cases{{4002, "signed_out_by_server"}, {4001, "signed_out_token"}, {QJsonValue(), "signed_out_token"}};
  open();
  for (const auto& c : cases) {
    snacks.clear();
    signOuts = 0;
    // Handed straight to the controller, past the gateway's frame handler. One controller takes
    // all three cases, so a later failure signs out again.
    shell->handleEvent(GwEvent{"__auth_failed", {}, {}, QJsonObject{{"code", c.code}}});
    EXPECT_EQ(snacks, QStringList({L10n::t(c.key)}));
    EXPECT_EQ(signOuts, 1);
  }
}

TEST_F(HomeShellDispatchTest, NotifPrefEventsApplyLevelsAndMutes) {
  auto& s = open();
  push("NOTIF_PREF", {{"scopeType", "guild"}, {"scopeId", "g1"}, {"level", "mentions"},
                      {"mutedUntil", "2099-01-01T00:00:00Z"}});
  // A mute that is still running outranks the stored level, so "mentions" reads as "nothing".
  EXPECT_EQ(AppSettings::effectiveGuildLevel("g1"), QString("nothing"));
  // An empty end time lifts the mute, and the level beneath it shows again.
  push("NOTIF_PREF", {{"scopeType", "guild"}, {"scopeId", "g1"}, {"level", "mentions"}, {"mutedUntil", ""}});
  EXPECT_EQ(AppSettings::effectiveGuildLevel("g1"), QString("mentions"));
  // Unparsable time: no mute end; no level: "all".
  push("NOTIF_PREF", {{"scopeType", "channel"}, {"scopeId", "c1"}, {"mutedUntil", "soon"}});
  EXPECT_EQ(AppSettings::scopeLevel("channel", "c1"), QString("all"));
  EXPECT_FALSE(AppSettings::muteActive(AppSettings::scopeKey("channel", "c1")));
  // Suppressing everyone-mentions is stored apart from the level, so it holds even at level "all".
  push("NOTIF_PREF", {{"scopeType", "channel"}, {"scopeId", "c2"}, {"suppressEveryone", true}, {"level", "all"}});
  EXPECT_TRUE(AppSettings::notifSuppressEveryone.contains(AppSettings::scopeKey("channel", "c2")));
  // Without a scope type nothing is applied.
  push("NOTIF_PREF", {{"scopeId", "c3"}, {"level", "nothing"}});
  EXPECT_FALSE(AppSettings::scopeLevel("", "c3").has_value());
  (void)s;
}

TEST_F(HomeShellDispatchTest, SoundboardPlaysOnlyInTheCurrentVoiceChannel) {
  voiceChannel = "v1";
  open();
  // Wrong channel, then right channel without a clip: neither may reach the player.
  push("SOUNDBOARD", {{"channel", "v2"}, {"url", "/a.ogg"}});
  push("SOUNDBOARD", {{"channel", "v1"}, {"url", ""}});
  EXPECT_TRUE(sounds.isEmpty());
  push("SOUNDBOARD", {{"channel", "v1"}, {"url", "/a.ogg"}});
  // The payload names no channel, so the one on the frame itself decides. An absolute address is
  // played as it stands, while a path gets the files base in front.
  push("SOUNDBOARD", {{"url", "https://x/b.ogg"}}, {}, "v1");
  EXPECT_EQ(sounds, QStringList({ServerConfig::filesBase() + "/a.ogg", "https://x/b.ogg"}));
}

TEST_F(HomeShellDispatchTest, OwnSoundboardPlayIsNotPlayedAgain) {
  // The sender already heard the clip when it asked for it.
  voiceChannel = "v1";
  open(std::nullopt, std::nullopt, "ann");
  // The sender "Ann" is matched to the signed-in "ann" without regard to letter case.
  push("SOUNDBOARD", {{"channel", "v1"}, {"url", "/own.ogg"}, {"user", "Ann"}});
  push("SOUNDBOARD", {{"channel", "v1"}, {"url", "/theirs.ogg"}, {"user", "bob"}});
  EXPECT_EQ(sounds, QStringList({ServerConfig::filesBase() + "/theirs.ogg"}));
}

TEST_F(HomeShellDispatchTest, PromptsAndNoticesGoToTheView) {
  auto& s = open();
  QStringList log;
  QObject::connect(&s, &HomeShellController::gameInviteRequested, [&](const QJsonObject&) { log << "game"; });
  QObject::connect(&s, &HomeShellController::partyInviteRequested, [&](const QJsonObject&) { log << "party"; });
  QObject::connect(&s, &HomeShellController::partyMatchRequested, [&](const QJsonObject&) { log << "match"; });
  QObject::connect(&s, &HomeShellController::giftCodeRequested,
                   [&](const QString& code, int days) { log << code + "/" + QString::number(days); });
  QObject::connect(&s, &HomeShellController::voteSheetRequested, [&] { log << "vote"; });
  push("GAME_INVITE", {{"from", "bob"}});
  push("PARTY_INVITE", {{"from", "bob"}});
  push("PARTY_MATCH", {});
  // Shares the signal of PARTY_MATCH, hence "match" twice in the log.
  push("TOURNAMENT_MATCH", {});
  // An empty code is dropped; a code without days is passed on with 0.
  push("GIFT_CODE_READY", {{"code", ""}});
  push("GIFT_CODE_READY", {{"code", "ABC"}});
  push("GIFT_CODE_READY", {{"code", "XYZ"}, {"days", 30}});
  // Without a user there is no name to show, so only bob's decline below makes a snack.
  push("GAME_INVITE_DECLINE", {{"user", ""}});
  push("PARTY_INVITE_DECLINE", {{"user", "bob"}});
  push("FRIEND_LIVE", {{"streamer", "cem"}});
  // Votes: outside a match room, with a past deadline, or while one shows: nothing.
  push("VOICE_VOTE", {{"deadline", double(clock->nowMs() + 10'000)}});
  // From here the vote port reports a match room. The first vote below is 1 ms too late, the
  // second opens the sheet, and the third finds it open and is ignored.
  voiceSpecial = true;
  push("VOICE_VOTE", {{"deadline", double(clock->nowMs() - 1)}});
  push("VOICE_VOTE", {{"deadline", double(clock->nowMs() + 10'000)}});
  push("VOICE_VOTE", {{"deadline", double(clock->nowMs() + 10'000)}});
  EXPECT_TRUE(s.voteSheetOpen());
  // The controller learns of the closed sheet only through this call; without it the next vote
  // would be ignored too.
  s.voteSheetClosed();
  push("VOICE_VOTE", {{"deadline", double(clock->nowMs() + 10'000)}});
  EXPECT_EQ(log, QStringList({"game", "party", "match", "match", "ABC/0", "XYZ/30", "vote", "vote"}));
  EXPECT_EQ(snacks, QStringList({"bob " + L10n::t("gi_declined"), "🔴 cem " + L10n::t("friend_live")}));
}
