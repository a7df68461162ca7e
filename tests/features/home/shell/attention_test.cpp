/*
 * Checks who gets noticed and when: mention matching, the decision to raise a desktop notice, the
 * attention count, and finally the shell controller that acts on events. In the first group
 * decide() packs the fixture's presence, open conversation, channel map and matcher into a context
 * and asks for a notice, so a test changes those members between calls to change the outcome.
 * Notification levels come from AppSettings, which is static and shared by all of it. The last
 * group sends events through a real shell and reads the notices it produced.
 */
#include "features/home/shell/domain/attention.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/home/shell/home_shell_env.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Builds a guild from pairs of channel id and mention count; every channel is a text channel, and
// its other fields keep their defaults.
Guild guildWithMentions(const QString& id, QList<std::pair<QString, int>> channelMentions) {
  GuildFields f;
  f.id = id;
  for (const auto& [cid, mentions] : channelMentions) {
    GuildChannelFields c;
    c.id = cid;
    c.kind = "text";
    c.mentions = mentions;
    f.channels.append(GuildChannel(c));
  }
  return Guild(f);
}

class AttentionTest : public ::testing::Test {
 protected:
  // Levels set by one test live in static settings, so they are cleared on both sides of each test
  // to keep them from reaching the next.
  AttentionTest() { AppSettings::resetForTesting(); }
  ~AttentionTest() override { AppSettings::resetForTesting(); }

  // The context is built anew on each call, so it reflects the members as they are at that moment.
  // It holds pointers to the map and the matcher, which outlive the call.
  std::optional<DesktopNotice> decide(const GwEvent& e) {
    NotifyContext cx;
    cx.presence = presence;
    cx.me = "ann";
    cx.openChatKey = openKey;
    cx.channelGuild = &channelGuild;
    cx.mentions = &matcher;
    return desktopNoticeFor(e, cx);
  }

  QString presence = "online";
  std::optional<QString> openKey;
  QHash<QString, QString> channelGuild{{"c1", "g1"}, {"c2", "g1"}};
  MentionMatcher matcher;
};

}  // namespace

TEST_F(AttentionTest, MentionMatchingFollowsTheWholeWordRule) {
  const QRegularExpression re = mentionRegExp("ann");
  // The name must not touch a letter, digit, "_" or "-" on either side, nor follow another "@". So
  // "@ann." matches, while "@ann-x" and "x@ann" do not. Case is ignored.
  const QList<std::pair<const char*, bool>> cases{
      {"@ann!", true},   {"hi @ANN", true},  {"@ann", true},      {"(@ann)", true},  {"x@ann", false},
      {"@ann_2", false}, {"@ann-x", false},  {"-@ann", false},    {"@@ann", false},  {"@an", false},
      {"@annie", false}, {"@ann.", true},    {"ann", false},      {"@ann é", true},
  };
  for (const auto& [text, match] : cases) {
    EXPECT_EQ(re.match(text).hasMatch(), match) << text;
  }
  // The name is taken literally.
  EXPECT_TRUE(mentionRegExp("a.b").match("@a.b").hasMatch());
  EXPECT_FALSE(mentionRegExp("a.b").match("@axb").hasMatch());
}

TEST_F(AttentionTest, TheMatcherIsRebuiltOnlyForANewName) {
  MentionMatcher m;
  const QRegularExpression* first = &m.forUser("ann");
  // The same address shows that the compiled expression was kept and not built a second time.
  EXPECT_EQ(&m.forUser("ann"), first);
  EXPECT_TRUE(m.forUser("bob").match("@bob").hasMatch());
  EXPECT_FALSE(m.forUser("bob").match("@ann").hasMatch());
}

TEST_F(AttentionTest, NoticesFollowPresenceSenderMutesAndTheOpenConversation) {
  // One level for each kind of conversation. The muted peer is stored as "muted" and the event
  // below says "Muted", so the lookup has to ignore case.
  AppSettings::applyNotifPref("dm", "muted", "nothing");
  AppSettings::applyNotifPref("group", "9", "nothing");
  AppSettings::applyNotifPref("channel", "c2", "all");
  AppSettings::applyNotifPref("channel", "c1", "mentions");
  struct Case {
    const char* name;
    GwEvent event;
    std::optional<QString> openKey;
    std::optional<DesktopNotice> expected;
  };
  // An open conversation is named "dm:" with both names, "group:" with the id, or by the bare
  // channel id, and silences only its own events. Senders are compared with "ann" ignoring case,
  // an event without text falls back to the attachment text, and a message without a channel is
  // treated as if set to "mentions".
  const QList<Case> cases{
      {"dm", {"DM_CREATE", "", "", {{"from", "Bob"}, {"text", "hi"}}}, std::nullopt, DesktopNotice{"Bob", "hi"}},
      {"own dm any case", {"DM_CREATE", "", "", {{"from", "ANN"}, {"text", "hi"}}}, std::nullopt, std::nullopt},
      {"dm without sender", {"DM_CREATE", "", "", {{"text", "hi"}}}, std::nullopt, std::nullopt},
      {"muted peer", {"DM_CREATE", "", "", {{"from", "Muted"}, {"text", "hi"}}}, std::nullopt, std::nullopt},
      {"open dm", {"DM_CREATE", "", "", {{"from", "Bob"}, {"text", "hi"}}}, QString("dm:ann:bob"), std::nullopt},
      {"other dm open", {"DM_CREATE", "", "", {{"from", "Bob"}}}, QString("dm:ann:cem"),
       DesktopNotice{"Bob", "📎 Dosya"}},
      {"group", {"GROUP_CREATE", "", "", {{"from", "bob"}, {"group", "8"}, {"text", "yo"}}}, std::nullopt,
       DesktopNotice{"bob", "yo"}},
      {"muted group", {"GROUP_CREATE", "", "", {{"from", "bob"}, {"group", "9"}}}, std::nullopt, std::nullopt},
      {"open group", {"GROUP_CREATE", "", "", {{"from", "bob"}, {"group", "8"}}}, QString("group:8"), std::nullopt},
      {"service notification", {"NOTIFICATION", "", "", {{"body", "news"}}}, std::nullopt,
       DesktopNotice{"Tavrune", "news"}},
      {"game invite", {"GAME_INVITE", "", "", {{"from", "bob"}}}, std::nullopt,
       DesktopNotice{"bob", L10n::t("gi_desktop")}},
      {"own game invite", {"GAME_INVITE", "", "", {{"from", "Ann"}}}, std::nullopt, std::nullopt},
      {"channel without mention", {"MESSAGE_CREATE", "", "c1", {{"username", "bob"}, {"text", "hello"}}},
       std::nullopt, std::nullopt},
      {"channel mention", {"MESSAGE_CREATE", "", "c1", {{"username", "bob"}, {"text", "hi @Ann"}}}, std::nullopt,
       DesktopNotice{"bob", "hi @Ann"}},
      {"channel at all", {"MESSAGE_CREATE", "", "c2", {{"username", "bob"}, {"text", ""}}}, std::nullopt,
       DesktopNotice{"bob", "📎 Dosya"}},
      {"open channel", {"MESSAGE_CREATE", "", "c2", {{"username", "bob"}, {"text", "x"}}}, QString("c2"),
       std::nullopt},
      {"own channel message", {"MESSAGE_CREATE", "", "c2", {{"username", "ANN"}, {"text", "x"}}}, std::nullopt,
       std::nullopt},
      {"no channel is at mentions", {"MESSAGE_CREATE", "", "", {{"username", "bob"}, {"text", "x"}}}, std::nullopt,
       std::nullopt},
      {"no channel with mention", {"MESSAGE_CREATE", "", "", {{"username", "bob"}, {"text", "@ann"}}}, std::nullopt,
       DesktopNotice{"bob", "@ann"}},
      {"other type", {"TYPING", "", "c1", {{"username", "bob"}}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openKey = c.openKey;
    EXPECT_EQ(decide(c.event), c.expected);
  }
  // Do not disturb silences everything, service notifications too.
  presence = "dnd";
  // With no conversation open, presence is the one thing left that can silence the rows that
  // notified before.
  openKey.reset();
  for (const auto& c : cases) EXPECT_EQ(decide(c.event), std::nullopt) << c.name;
}

TEST_F(AttentionTest, ChannelLevelComesBeforeGuildLevel) {
  // c1 belongs to g1, so the guild's level applies until the channel has one of its own. The last
  // step is silent for a different reason: the channel is at "mentions" and the text has none.
  AppSettings::applyNotifPref("guild", "g1", "nothing");
  const GwEvent plain{"MESSAGE_CREATE", "", "c1", {{"username", "bob"}, {"text", "hello"}}};
  EXPECT_EQ(decide(plain), std::nullopt);
  AppSettings::applyNotifPref("channel", "c1", "all");
  EXPECT_TRUE(decide(plain).has_value());
  AppSettings::applyNotifPref("channel", "c1", "mentions");
  EXPECT_EQ(decide(plain), std::nullopt);
}

TEST_F(AttentionTest, CountSkipsMutedGuildsAndChannels) {
  const QList<Guild> guilds{guildWithMentions("g1", {{"c1", 2}, {"c2", 3}}), guildWithMentions("g2", {{"c3", 4}})};
  // The guilds give 2 + 3 + 4 = 9 and the other three counts add 6, making 15. Muting c1 takes
  // away 2, and muting g2 takes away 4 more.
  EXPECT_EQ(attentionCount(guilds, 1, 2, 3), 15);
  AppSettings::applyNotifPref("channel", "c1", "nothing");
  EXPECT_EQ(attentionCount(guilds, 1, 2, 3), 13);
  // A muted guild drops even a channel set to "all" inside it.
  AppSettings::applyNotifPref("channel", "c3", "all");
  AppSettings::applyNotifPref("guild", "g2", "nothing");
  EXPECT_EQ(attentionCount(guilds, 1, 2, 3), 9);
  // The guild is back at "all" but with a time one day ahead, and it still counts as muted. c1 is
  // muted too, so only the 3 of c2 remain.
  AppSettings::applyNotifPref("guild", "g2", "all", NotifPrefChange{false, QDateTime::currentDateTimeUtc().addDays(1), {}});
  EXPECT_EQ(attentionCount(guilds, 0, 0, 0), 3);
}

namespace {
class HomeShellNoticeTest : public HomeShellEnv {};
}  // namespace

// A message in the open conversation notifies while the window is hidden in
// the tray or inactive: nobody is reading it.
TEST_F(HomeShellNoticeTest, TheOpenConversationCountsOnlyWhileTheWindowIsActive) {
  auto& s = open();
  openChatKey = "dm:ann:bob";
  const GwEvent dm{"DM_CREATE", "", "", {{"from", "bob"}, {"text", "hey"}}};
  s.handleEvent(dm);
  EXPECT_TRUE(notices.isEmpty());
  // The same event is sent again with the same conversation open, so the window state alone makes
  // the difference; the list then holds one entry, not two.
  windowActive = false;
  s.handleEvent(dm);
  EXPECT_EQ(notices, QStringList({"bob|hey"}));
}

TEST_F(HomeShellNoticeTest, EventsWithTheirOwnHandlingStillNotify) {
  auto& s = open();
  int prompts = 0;
  QObject::connect(&s, &HomeShellController::gameInviteRequested, [&](const QJsonObject&) { ++prompts; });
  push("GAME_INVITE", {{"from", "bob"}});
  // The invitation has its own prompt, and raising it must not replace the notice: one event gives
  // one of each.
  EXPECT_EQ(notices, QStringList({"bob|" + L10n::t("gi_desktop")}));
  EXPECT_EQ(prompts, 1);
}
