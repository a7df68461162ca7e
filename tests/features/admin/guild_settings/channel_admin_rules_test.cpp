/*
 * Checks the rules that channel administration applies before a request is sent: reordering
 * channels, turning an edit form into a plan or a refusal, listing AFK timeouts and merging
 * permission bits. They take values and return values, so the tests need neither a page nor a
 * service. An edit goes from form to plan, and the plan can then be applied to a channel;
 * permission bits go from what was loaded, through what was edited, onto what is stored now.
 */
#include "features/admin/guild_settings/domain/rules/channel_admin_rules.h"

#include "features/community/guilds/data/models/guild_model.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

// Goes through the JSON model, so keys a test leaves out get the model's own defaults.
GuildChannel channelOf(QJsonObject json) { return GuildChannelModel::fromJson(json).toEntity(); }

// The tests rely on this order, using index 1 as the text channel and index 2 as the voice
// channel, and on the voice limit of 20.
QList<GuildChannel> threeChannels() {
  return {channelOf({{"id", "cat"}, {"name", "Cat"}, {"kind", "category"}}),
          channelOf({{"id", "c1"}, {"name", "chat"}, {"kind", "text"}, {"parentId", "cat"}}),
          channelOf({{"id", "v1"}, {"name", "lounge"}, {"kind", "voice"}, {"maxUsers", 20}})};
}

// The arguments are a row and a step. Row 1 with step -1 swaps c1 and cat, giving c1, cat, v1 as
// the complete new order; a step past either end gives no order at all.
TEST(ChannelAdminRules, AMoveOutsideTheListDoesNothingAndOneInsideMovesOnlyTheRow) {
  const QList<GuildChannel> list = threeChannels();
  EXPECT_EQ(movedChannelOrder(list, 0, -1), std::nullopt);
  EXPECT_EQ(movedChannelOrder(list, 2, 1), std::nullopt);
  EXPECT_EQ(movedChannelOrder(list, 1, -1), QStringList({"c1", "cat", "v1"})) << "above its category keeps its parent";
  EXPECT_EQ(movedChannelOrder(list, 0, 1), QStringList({"c1", "cat", "v1"}));
}

TEST(ChannelAdminRules, AnEditIsPlannedWholeBeforeAnythingIsSent) {
  const QList<GuildChannel> list = threeChannels();
  const GuildChannel text = list[1];
  const GuildChannel voice = list[2];
  struct Case {
    const char* what;
    GuildChannel channel;
    ChannelEditForm form;
    bool invalid;
    std::optional<QString> name;
    std::optional<qint64> slowmode;
    std::optional<int> limit;
    std::optional<bool> hub;
  };
  // An empty optional means "leave as it is", so a value appears only where the form differs from
  // the channel. For the voice channel, "lounge" matches and stays empty, while "0" differs from
  // 20 and is planned as 0. An unreadable slow mode rejects the whole edit of a text channel,
  // including a good new name, but an unreadable user limit is merely left out.
  const Case cases[] = {
      {"unchanged", text, channelEditFormFor(text), false, {}, {}, {}, {}},
      {"a blank name changes nothing", text, {"  ", "", "", "", false}, false, {}, {}, {}, {}},
      {"a new name with a bad slow mode sends nothing", text, {"news", "", "abc", "", false}, true, {}, {}, {}, {}},
      {"a negative slow mode", text, {"chat", "", "-3", "", false}, true, {}, {}, {}, {}},
      {"a name and a slow mode", text, {" news ", "", "10", "", false}, false, QString("news"), 10, {}, {}},
      {"a bad user limit is left out", voice, {"lounge", "", "", "abc", false}, false, {}, {}, {}, {}},
      {"a negative user limit is left out", voice, {"lounge", "", "", "-3", false}, false, {}, {}, {}, {}},
      {"limit 0 and the hub", voice, {"lounge", "", "", "0", true}, false, {}, {}, 0, true},
      {"slow mode is a text channel's only", voice, {"lounge", "", "abc", "20", false}, false, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const auto planned = planChannelEdit(c.channel, c.form);
    // A mismatch must stop the test here, because std::get below throws when the variant holds the
    // other type.
    ASSERT_EQ(std::holds_alternative<InvalidSlowmodeText>(planned), c.invalid) << c.what;
    if (c.invalid) continue;
    const ChannelEditPlan plan = std::get<ChannelEditPlan>(planned);
    EXPECT_EQ(plan.name, c.name) << c.what;
    EXPECT_EQ(plan.slowmode, c.slowmode) << c.what;
    EXPECT_EQ(plan.userLimit, c.limit) << c.what;
    EXPECT_EQ(plan.hub, c.hub) << c.what;
  }
  // Applying a plan overwrites just the fields that are set; the limit of 20 survives because
  // userLimit was left empty.
  ChannelEditPlan plan;
  plan.name = "news";
  plan.hub = true;
  const GuildChannel applied = plan.appliedTo(voice);
  EXPECT_EQ(applied.name(), "news");
  EXPECT_TRUE(applied.jtc());
  EXPECT_EQ(applied.maxUsers(), 20);
}

// A stored value missing from the standard choices is inserted in ascending order: 10 lands
// between 5 and 15, and 120 at the end. The standard 5 is not listed twice.
TEST(ChannelAdminRules, AStoredAfkTimeoutStaysAChoice) {
  EXPECT_EQ(afkTimeoutChoices(5), QList<int>({0, 1, 5, 15, 30, 60}));
  EXPECT_EQ(afkTimeoutChoices(10), QList<int>({0, 1, 5, 10, 15, 30, 60}));
  EXPECT_EQ(afkTimeoutChoices(120), QList<int>({0, 1, 5, 15, 30, 60, 120}));
}

// A bit counts as changed when the edited state differs from the loaded one, and just those bits
// are written over the fresh state. Allowing 512 moves it from deny to allow, so 5 becomes 517 and
// deny becomes 0. Allowing bit 1, which was already allowed at loading, is no change, so the fresh
// denial of it stands.
TEST(ChannelAdminRules, OnlyTheBitsChangedInTheEditorGoOverWhatIsStoredNow) {
  const OverwriteBits loaded{5, 512};  // 4 is not offered by the editor
  struct Case {
    const char* what;
    qint64 bit;
    OverwriteChoice choice;
    OverwriteBits fresh;
    OverwriteBits expected;
  };
  const Case cases[] = {
      {"view to allow", 512, OverwriteChoice::allow, loaded, {517, 0}},
      {"manage channels to inherit", 1, OverwriteChoice::inherit, loaded, {4, 512}},
      {"a change made meanwhile survives", 2, OverwriteChoice::deny, {5 | 64, 512}, {5 | 64, 512 | 2}},
      {"an unchanged bit is what is stored now", 1, OverwriteChoice::allow, {4, 512 | 1}, {4, 512 | 1}},
  };
  for (const Case& c : cases) {
    OverwriteBits edited = loaded;
    edited.choose(c.bit, c.choice);
    const OverwriteBits out = mergedOverwriteBits(loaded, edited, c.fresh);
    EXPECT_EQ(out.allow, c.expected.allow) << c.what;
    EXPECT_EQ(out.deny, c.expected.deny) << c.what;
  }
  // Lookup goes by type and id, and an entry that is not there gives zero bits.
  const QList<PermissionOverwrite> stored{{"role", "7", 1, 512}, {"everyone", "x", 2, 0}};
  EXPECT_EQ(overwriteBitsFor(stored, "role", "7").allow, 1);
  EXPECT_EQ(overwriteBitsFor(stored, "everyone", "").allow, 2) << "everyone is matched by type alone";
  EXPECT_EQ(overwriteBitsFor(stored, "member", "ann").allow, 0);
}

}  // namespace
}  // namespace tavrune
