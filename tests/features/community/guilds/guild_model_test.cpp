/*
 * Checks how guild, channel, invite and ban JSON becomes typed values, and how models, entities
 * and the JSON writer agree with one another. Table rows start from default-built fields, apply an
 * edit that names only the differences, and compare the result with the fields that fromJson
 * produced. Later tests cover the exact kind and role strings, copyWith, and invites, whose counts
 * are read more strictly than those of guilds and channels. Every input is a literal parsed in
 * place, so no service is involved.
 */
#include "features/community/guilds/data/models/guild_model.h"

#include "core/network/read_list.h"
#include "features/community/guilds/data/models/ban.h"
#include "features/community/guilds/data/models/guild_invite.h"
#include "features/community/guilds/guilds_test_env.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrune;
using tavrune::testing::parseJsonObject;

namespace {

// One row of the channel table. A row whose expect does nothing claims that its JSON yields plain
// defaults.
struct ChannelCase {
  const char* name;
  const char* json;
  std::function<void(GuildChannelFields&)> expect;  // applied to the defaults
};

struct GuildCase {
  const char* name;
  const char* json;
  std::function<void(GuildModelFields&)> expect;
};

// Builds expected values and also the channels fed to constructors. Because it starts from the
// struct's own defaults, a changed default moves the expected side too and the table rows do not
// notice. Defaults that matter need a literal check elsewhere, such as the isVoice check for a
// missing kind.
GuildChannelFields channelFields(std::function<void(GuildChannelFields&)> edit) {
  GuildChannelFields f;
  edit(f);
  return f;
}

}  // namespace

// A missing key and a null both take the default, while a present value of another type is
// converted. Text fields accept any scalar, booleans accept only true and the text true, and
// integers accept numbers or fully numeric text.
TEST(GuildChannelModelTest, ReadsGoodBadAndMissingValues) {
  const QList<ChannelCase> cases{
      {"only id and name is a voice channel for 20", R"({"id":"c1","name":"genel"})",
       [](auto& f) {
         f.id = "c1";
         f.name = "genel";
       }},
      {"every key with a good value",
       R"({"id":"c2","name":"duyuru","kind":"announcement","maxUsers":0,"category":"Bilgi","parentId":"cat1",
           "topic":"haberler","unread":true,"private":true,"locked":true,"mentions":4,"hasOverwrites":true,
           "jtc":true,"status":"canlı","participants":["ayse","mehmet"]})",
       [](auto& f) {
         f.id = "c2";
         f.name = "duyuru";
         f.kind = "announcement";
         // A given 0 has to survive as 0 and must not be treated like a missing limit.
         f.maxUsers = 0;
         f.category = "Bilgi";
         f.parentId = "cat1";
         f.topic = "haberler";
         // The wire key private lands in isPrivate, because private is a C++ keyword and cannot
         // name a field.
         f.unread = f.isPrivate = f.locked = f.hasOverwrites = f.jtc = true;
         f.mentions = 4;
         f.status = "canlı";
         f.participants = {"ayse", "mehmet"};
       }},
      {"nulls take the defaults",
       R"({"id":null,"name":null,"kind":null,"maxUsers":null,"mentions":null,"private":null,"participants":null})",
       [](auto&) {}},
      {"other types become their text form", R"({"id":12,"name":true,"kind":5,"topic":1.5,"status":false})",
       [](auto& f) {
         // Scalars keep their JSON spelling: 12 becomes "12", 1.5 becomes "1.5", and false becomes
         // "false" instead of an empty text.
         f.id = "12";
         f.name = "true";
         f.kind = "5";
         f.topic = "1.5";
         f.status = "false";
       }},
      {"only boolean true and the text true are true",
       R"({"unread":"true","private":1,"locked":"1","hasOverwrites":"True","jtc":"yes"})",
       [](auto& f) { f.unread = true; }},
      {"integers truncate or parse, else 0", R"({"maxUsers":3.9,"mentions":"7"})",
       [](auto& f) {
         // The fraction of 3.9 is cut off, not rounded to 4, and the text "7" parses as a number.
         f.maxUsers = 3;
         f.mentions = 7;
       }},
      {"negative fraction truncates toward zero, bad text is 0", R"({"maxUsers":-2.5,"mentions":"3x"})",
       [](auto& f) { f.maxUsers = -2; }},
      {"participants become texts", R"({"participants":["ayse",5,true]})",
       [](auto& f) {
         // Items are converted one by one in list order, so a number or boolean in the list is
         // kept as text and not skipped.
         f.participants = {"ayse", "5", "true"};
       }},
      {"participants that are not a list are no one", R"({"participants":"ayse"})", [](auto&) {}},
  };
  for (const auto& c : cases) {
    // All rows share one comparison, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GuildChannelModel::fromJson(parseJsonObject(c.json)).fields(), channelFields(c.expect));
  }
}

// Missing or null numbers take the default, but text that does not parse counts as 0. The
// difference shows in afkTimeout: null gives 5, "soon" gives 0, and an explicit 0 stays 0. Code
// that treats bad text like null would break the last of these rows.
TEST(GuildModelTest, ReadsGoodBadAndMissingValues) {
  const QList<GuildCase> cases{
      {"empty object takes every default", "{}", [](auto&) {}},
      {"every key with a good value",
       R"({"id":"g1","name":"Oda","ownerId":"ayse","inviteCode":"ABC","myRole":"admin","public":true,
           "boosted":true,"boostCount":3,"boostLevel":1,"description":"açıklama","systemChannel":"c1",
           "afkChannel":"c9","iconUrl":"/i.png","bannerUrl":"/b.png","memberCount":40,"onlineCount":7,
           "afkTimeout":15,"rules":"kurallar","screeningEnabled":true,"screeningPending":true,
           "verificationLevel":2,"minAccountAgeHours":24,"channels":[{"id":"c1","kind":"text"}]})",
       [](auto& f) {
         f.id = "g1";
         f.name = "Oda";
         // The JSON key ownerId fills ownerName. A JSON key spelled ownerName is ignored, as a
         // later row with "mehmet" shows.
         f.ownerName = "ayse";
         f.inviteCode = "ABC";
         f.myRole = "admin";
         f.isPublic = f.boosted = f.screeningEnabled = f.screeningPending = true;
         f.boostCount = 3;
         f.boostLevel = 1;
         f.description = "açıklama";
         f.systemChannel = "c1";
         f.afkChannel = "c9";
         f.iconUrl = "/i.png";
         f.bannerUrl = "/b.png";
         f.memberCount = 40;
         f.onlineCount = 7;
         f.afkTimeout = 15;
         f.rules = "kurallar";
         f.verificationLevel = 2;
         f.minAccountAgeHours = 24;
         // The nested channel follows the channel rules: its JSON has no name or limit, so those
         // fields stay at the defaults that channelFields supplies.
         f.channels = {GuildChannelModel(channelFields([](auto& c) {
           c.id = "c1";
           c.kind = "text";
         }))};
       }},
      {"public as the text true", R"({"public":"true"})", [](auto& f) { f.isPublic = true; }},
      {"public as 1, the text 1 or True is false", R"({"public":1,"boosted":"1","screeningEnabled":"True"})",
       [](auto&) {}},
      {"memberCount as the text 12", R"({"memberCount":"12"})", [](auto& f) { f.memberCount = 12; }},
      {"memberCount as the text 12a", R"({"memberCount":"12a"})", [](auto&) {}},
      {"memberCount as 7.9", R"({"memberCount":7.9})", [](auto& f) { f.memberCount = 7; }},
      {"null afkTimeout is 5", R"({"afkTimeout":null})", [](auto&) {}},
      {"afkTimeout 0 stays 0", R"({"afkTimeout":0})", [](auto& f) { f.afkTimeout = 0; }},
      {"bad afkTimeout text is 0, not 5", R"({"afkTimeout":"soon"})", [](auto& f) { f.afkTimeout = 0; }},
      {"channels skip items that are not objects", R"({"channels":[5,{"id":"c1"},"x",null,[1]]})",
       [](auto& f) { f.channels = {GuildChannelModel(channelFields([](auto& c) { c.id = "c1"; }))}; }},
      {"channels that are an object are none", R"({"channels":{"id":"c1"}})", [](auto&) {}},
      {"the owner comes only from ownerId", R"({"ownerName":"mehmet"})", [](auto&) {}},
      {"texts from numbers", R"({"id":42,"ownerId":7})",
       [](auto& f) {
         f.id = "42";
         f.ownerName = "7";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built inside the loop so that one row's edits cannot leak into the next.
    GuildModelFields expected;
    c.expect(expected);
    EXPECT_EQ(GuildModel::fromJson(parseJsonObject(c.json)).fields(), expected);
  }
}

// The kind tests overlap: a stage is also voice, and an announcement is also text. A caller that
// branches on the kind has to ask for the narrower one first. Matching is case-sensitive, so
// "Voice" answers false to all five, as does "category".
TEST(GuildChannelTest, KindTestsAreExact) {
  struct Case {
    const char* kind;
    bool voice, text, announcement, forum, stage;
  };
  const QList<Case> cases{
      {"voice", true, false, false, false, false}, {"stage", true, false, false, false, true},
      {"text", false, true, false, false, false},  {"announcement", false, true, true, false, false},
      {"forum", false, false, false, true, false}, {"category", false, false, false, false, false},
      {"5", false, false, false, false, false},    {"Voice", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const GuildChannel ch(channelFields([&](auto& f) { f.kind = c.kind; }));
    EXPECT_EQ(ch.isVoice(), c.voice);
    EXPECT_EQ(ch.isText(), c.text);
    EXPECT_EQ(ch.isAnnouncement(), c.announcement);
    EXPECT_EQ(ch.isForum(), c.forum);
    EXPECT_EQ(ch.isStage(), c.stage);
  }
  // Pins the default by behaviour: with no kind in the JSON, the value that travels through model
  // and entity must answer as voice.
  EXPECT_TRUE(GuildChannelModel::fromJson(parseJsonObject(R"({"id":"c1","name":"x"})")).toEntity().isVoice());
}

// Owner and admin can both manage, but only owner counts as the owner. A role in another case or
// an empty role gives no rights, so an unexpected spelling denies instead of granting.
TEST(GuildTest, RoleTestsAreExactAndAnIdAloneTakesDefaults) {
  struct Case {
    const char* role;
    bool manage, owner;
  };
  for (const Case& c : QList<Case>{{"owner", true, true},
                                   {"admin", true, false},
                                   {"member", false, false},
                                   {"Owner", false, false},
                                   {"", false, false}}) {
    SCOPED_TRACE(c.role);
    GuildFields f;
    f.myRole = c.role;
    EXPECT_EQ(Guild(f).canManage(), c.manage);
    EXPECT_EQ(Guild(f).isOwner(), c.owner);
  }

  // An entity built from an id alone has the same timeout of 5 that a null in JSON gives, and its
  // empty role means it cannot manage anything.
  const Guild byId(QStringLiteral("g7"));
  EXPECT_EQ(byId.id(), "g7");
  EXPECT_EQ(byId.afkTimeout(), 5);
  EXPECT_TRUE(byId.myRole().isEmpty());
  EXPECT_FALSE(byId.canManage());
  EXPECT_TRUE(byId.channels().isEmpty());
  // QString compares null and empty as equal, so this holds for either kind of blank id.
  EXPECT_EQ(Guild().id(), QString());
}

// Two separate parses of the same text must be equal and hash alike, as hashed containers require
// of equal keys. The test then follows one value through change, writing, reading back and
// conversion to an entity.
TEST(GuildModelTest, EqualityHashEntityAndWriterAgree) {
  const char* json = R"({"id":"g1","name":"Oda","ownerId":"ayse","public":true,"afkTimeout":10,
      "channels":[{"id":"c1","kind":"text","topic":"a"},{"id":"c2","participants":["x"]}]})";
  const GuildModel a = GuildModel::fromJson(parseJsonObject(json));
  const GuildModel b = GuildModel::fromJson(parseJsonObject(json));
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_EQ(a.toEntity(), b.toEntity());
  EXPECT_EQ(qHash(a.toEntity()), qHash(b.toEntity()));

  // Qt's JSON containers are values, so toArray and toObject return copies. The new topic has to
  // be stored back at each level, first into the array and then into the object, or changed would
  // still equal the original.
  QJsonObject changed = parseJsonObject(json);
  QJsonArray channels = changed["channels"].toArray();
  QJsonObject first = channels[0].toObject();
  first["topic"] = "b";
  channels[0] = first;
  changed["channels"] = channels;
  // Only the first channel's topic differs, "b" against "a", so equality must reach into the
  // nested channels for models and entities alike.
  EXPECT_NE(GuildModel::fromJson(changed), a);
  EXPECT_NE(GuildModel::fromJson(changed).toEntity(), a.toEntity());

  // The writer uses the wire keys, and reading it back gives the same model.
  const QJsonObject written = a.toJson();
  EXPECT_EQ(written["ownerId"], QJsonValue("ayse"));
  // An owner written under ownerName would be lost on the way back, since the reader looks only at
  // ownerId.
  EXPECT_FALSE(written.contains("ownerName"));
  EXPECT_EQ(written["public"], QJsonValue(true));
  EXPECT_EQ(written["afkTimeout"], QJsonValue(10));
  EXPECT_EQ(written["channels"].toArray()[1].toObject()["participants"], QJsonValue(QJsonArray{"x"}));
  // The input never mentioned private, yet the writer emits it with its default. The written JSON
  // is therefore fuller than the input, and the round trip is judged by comparing models, not
  // JSON.
  EXPECT_EQ(written["channels"].toArray()[0].toObject()["private"], QJsonValue(false));
  EXPECT_EQ(GuildModel::fromJson(written), a);

  const Guild g = a.toEntity();
  // Stops the test here on a wrong size, because the next line indexes the list.
  ASSERT_EQ(g.channels().size(), 2);
  EXPECT_EQ(g.channels()[0].topic(), "a");
  EXPECT_EQ(g.ownerName(), "ayse");
  EXPECT_TRUE(g.toString().startsWith("Guild(id: g1, name: Oda, ownerName: ayse,"));
  EXPECT_TRUE(a.toString().startsWith("GuildModel("));
  // After conversion the nested items print as GuildChannel and not as GuildChannelModel, which
  // shows that toEntity converts the channels too.
  EXPECT_TRUE(g.toString().contains("channels: [GuildChannel(id: c1,"));
}

TEST(GuildChannelTest, CopyWithChangesOnlyTheGivenEditableFields) {
  const GuildChannel original(channelFields([](auto& f) {
    f.id = "c1";
    f.name = "eski";
    f.kind = "text";
    f.category = "Genel";
    f.unread = true;
    f.mentions = 2;
    f.hasOverwrites = true;
    f.status = "durum";
    f.participants = {"ayse"};
  }));
  // Members left out of the braces mean keep the old value. C++20 designated initializers must
  // follow the declaration order of the struct, so a new member has to be named here in its proper
  // place.
  const GuildChannel copy = original.copyWith({.name = "yeni",
                                               .kind = "announcement",
                                               .maxUsers = 5,
                                               .parentId = "cat",
                                               .topic = "konu",
                                               .isPrivate = true,
                                               .locked = true,
                                               .jtc = true});
  EXPECT_EQ(copy.fields(), channelFields([](auto& f) {
              f.id = "c1";
              f.name = "yeni";
              f.kind = "announcement";
              f.maxUsers = 5;
              // Category is not among the given changes, so "Genel" carries over, as do the unread
              // flag, mentions, status and participants.
              f.category = "Genel";
              f.parentId = "cat";
              f.topic = "konu";
              f.unread = true;
              f.isPrivate = true;
              f.locked = true;
              f.mentions = 2;
              f.hasOverwrites = true;
              f.jtc = true;
              f.status = "durum";
              f.participants = {"ayse"};
            }));
  // An empty set of changes yields an equal copy, and the line after it confirms that the earlier
  // copyWith did not alter its source.
  EXPECT_EQ(original.copyWith({}), original);
  EXPECT_EQ(original.name(), "eski");
}

// Unlike channel limits, where the text "7" reads as 7, invite counts must be JSON numbers or
// null. A number is truncated, so 2.7 gives 2, null or a missing key gives 0, and text or a
// boolean throws. The code field still takes any scalar as text.
TEST(GuildInviteTest, ReadsCountsStrictlyAndTextsLeniently) {
  const GuildInvite unlimited =
      GuildInvite::fromJson(parseJsonObject(R"({"code":"ABC","expiresAt":"","maxUses":0,"uses":3})"));
  EXPECT_EQ(unlimited.code(), "ABC");
  EXPECT_TRUE(unlimited.expiresAt().isEmpty());
  // A maximum of 0 next to 3 uses is accepted as given; reading does not compare the two counts.
  EXPECT_EQ(unlimited.maxUses(), 0);
  EXPECT_EQ(unlimited.uses(), 3);

  const GuildInvite odd = GuildInvite::fromJson(parseJsonObject(R"({"code":12,"maxUses":2.7,"uses":null})"));
  EXPECT_EQ(odd.code(), "12");
  EXPECT_EQ(odd.maxUses(), 2);
  EXPECT_EQ(odd.uses(), 0);
  EXPECT_TRUE(odd.expiresAt().isEmpty());

  // Both inputs carry a good code, so the count is the only thing that can raise the error.
  EXPECT_THROW(GuildInvite::fromJson(parseJsonObject(R"({"code":"A","maxUses":"5"})")), JsonTypeError);
  EXPECT_THROW(GuildInvite::fromJson(parseJsonObject(R"({"code":"A","uses":true})")), JsonTypeError);
}

TEST(BanTest, ReadsTextFormsWithEmptyDefaults) {
  const Ban full = Ban::fromJson(parseJsonObject(R"({"username":"spam","by":"ayse","reason":"reklam"})"));
  EXPECT_EQ(full.username(), "spam");
  EXPECT_EQ(full.by(), "ayse");
  EXPECT_EQ(full.reason(), "reklam");
  // Covers a number, a null and a missing key in one object: 7 becomes "7", while the null reason
  // and the missing by both end up empty.
  const Ban sparse = Ban::fromJson(parseJsonObject(R"({"username":7,"reason":null})"));
  EXPECT_EQ(sparse.username(), "7");
  EXPECT_TRUE(sparse.by().isEmpty());
  EXPECT_TRUE(sparse.reason().isEmpty());
}
