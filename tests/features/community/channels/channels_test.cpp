/*
 * Tests channel administration from the JSON readers up to the controller. The readers and the
 * allow/deny bit editing are checked as plain values, with no service. The other tests send HTTP
 * requests to a fake service through the app container's providers: one table pins what each
 * operation sends, one test pins how lists are read, and two run shared outcomes through remote
 * source, repository and controller. On the way up a failure changes form, from an exception to a
 * Failure value to false or an absent list.
 */
#include "core/json/json_read.h"
#include "support/json_text.h"
#include "features/community/channels/channels_providers.h"
#include "features/community/channels/presentation/controllers/channels_controller.h"
#include "features/community/channels/domain/entities/channel_reads.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ChannelsTest : public GuildAdminEnv {
 protected:
  // Looks the controller up at every call instead of keeping it, because expectOutcomes swaps the
  // container to reach a refused address and a kept controller would still use the old client.
  std::shared_ptr<ChannelsController> controller() { return read(channelsControllerProvider); }
};

}  // namespace

TEST(ChannelReadersTest, ReadOverwritesAndFollowsWithTheirDefaults) {
  struct OverwriteCase {
    const char* json;
    std::optional<PermissionOverwrite> expected;  // none: the read fails
  };
  // Ids may come as text or number, so 7 reads as "7". Numbers lose their fraction, 2.9 giving 2
  // and not 3. A missing or null member takes the default, "" or 0, but a text or a bool where
  // bits belong throws.
  const QList<OverwriteCase> overwrites{
      {R"({"targetType":"role","targetId":"7","allow":513,"deny":2})", PermissionOverwrite{"role", "7", 513, 2}},
      {R"({"targetType":"role","targetId":7,"allow":3.0,"deny":2.9})", PermissionOverwrite{"role", "7", 3, 2}},
      {R"({"targetType":"everyone"})", PermissionOverwrite{"everyone", "", 0, 0}},
      {R"({"targetType":null,"targetId":null,"allow":null,"deny":null})", PermissionOverwrite{"", "", 0, 0}},
      {R"({"targetType":"member","targetId":"ayse","allow":"1"})", std::nullopt},
      {R"({"targetType":"member","targetId":"ayse","deny":true})", std::nullopt},
  };
  for (const auto& c : overwrites) {
    SCOPED_TRACE(c.json);
    if (!c.expected) {
      EXPECT_THROW(PermissionOverwrite::fromJson(jsonObject(c.json)), JsonTypeError);
      continue;
    }
    const auto o = PermissionOverwrite::fromJson(jsonObject(c.json));
    EXPECT_EQ(o.targetType, c.expected->targetType);
    EXPECT_EQ(o.targetId, c.expected->targetId);
    EXPECT_EQ(o.allow, c.expected->allow);
    EXPECT_EQ(o.deny, c.expected->deny);
  }

  struct FollowCase {
    const char* json;
    ChannelFollow expected;
  };
  const QList<FollowCase> follows{
      {R"({"name":"duyurular","server":"Kervan","channel":"c-9"})", {"duyurular", "Kervan", "c-9"}},
      {R"({"name":"haber","server":"K","channel":42})", {"haber", "K", "42"}},
      {R"({"channel":null})", {"", "", ""}},
  };
  for (const auto& c : follows) {
    SCOPED_TRACE(c.json);
    const auto f = ChannelFollow::fromJson(jsonObject(c.json));
    EXPECT_EQ(f.name, c.expected.name);
    EXPECT_EQ(f.server, c.expected.server);
    EXPECT_EQ(f.channel, c.expected.channel);
  }
}

TEST(OverwriteBitsTest, EditingABitKeepsItInAtMostOneSet) {
  // Role 7 appears twice. The first entry wins, so the bits start at allow 1 and deny 2, and the
  // later 64, which sits in both sets, is not merged in.
  const QList<PermissionOverwrite> read{{"role", "7", 1, 2}, {"member", "ayse", 512, 0}, {"role", "7", 64, 64}};
  OverwriteBits bits = OverwriteBits::startingFrom(read, "role", "7");  // the first one for the target
  EXPECT_EQ(bits.allow, 1);
  EXPECT_EQ(bits.deny, 2);
  EXPECT_EQ(bits.choice(1), OverwriteChoice::allow);
  EXPECT_EQ(bits.choice(2), OverwriteChoice::deny);
  // 512 is allowed for the member ayse but is in neither set of role 7, and being in neither set
  // is what inherit means.
  EXPECT_EQ(bits.choice(512), OverwriteChoice::inherit);

  // Choosing a side adds the bit there and takes it out of the other: allow goes from 1 to 1 | 2 =
  // 3 while deny drops from 2 to 0.
  bits.choose(2, OverwriteChoice::allow);
  EXPECT_EQ(bits.allow, 3);
  EXPECT_EQ(bits.deny, 0);
  bits.choose(1, OverwriteChoice::deny);
  EXPECT_EQ(bits.allow, 2);
  EXPECT_EQ(bits.deny, 1);
  // Inherit removes the bit from both sets, so deny goes from 1 to 0 and bit 2 stays allowed.
  bits.choose(1, OverwriteChoice::inherit);
  EXPECT_EQ(bits.allow, 2);
  EXPECT_EQ(bits.deny, 0);

  const OverwriteBits none = OverwriteBits::startingFrom(read, "everyone", "");
  EXPECT_EQ(none.allow, 0);
  EXPECT_EQ(none.deny, 0);
}

TEST_F(ChannelsTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  // Bodies are compared whole, so an extra or missing key fails. Kind, status and overwrites name
  // the channel "channel" while rename, topic and others use "channelId", and empty texts and
  // lists are sent, not left out. The two reads count as success on the default {} reply because
  // an absent list reads as empty.
  const QList<WireCase> cases{
      {"create with defaults", [=] { return c()->create("g1", "text", "genel"); }, "POST", "/channels/create",
       QJsonObject{{"guildId", "g1"}, {"name", "genel"}, {"kind", "text"}, {"parentId", ""}, {"topic", ""},
                   {"slowmode", 0}}},
      {"create with all inputs", [=] { return c()->create("g1", "voice", "Sohbet", "cat-1", 30, "selam"); }, "POST",
       "/channels/create",
       QJsonObject{{"guildId", "g1"}, {"name", "Sohbet"}, {"kind", "voice"}, {"parentId", "cat-1"},
                   {"topic", "selam"}, {"slowmode", 30}}},
      {"delete", [=] { return c()->deleteChannel("c1"); }, "POST", "/channels/delete", QJsonObject{{"channelId", "c1"}}},
      {"rename", [=] { return c()->rename("c1", "yeni"); }, "POST", "/channels/rename",
       QJsonObject{{"channelId", "c1"}, {"name", "yeni"}}},
      {"topic", [=] { return c()->setTopic("c1", "konu"); }, "POST", "/channels/topic",
       QJsonObject{{"channelId", "c1"}, {"topic", "konu"}}},
      {"slow mode", [=] { return c()->setSlowmode("c1", 15); }, "POST", "/channels/slowmode",
       QJsonObject{{"channelId", "c1"}, {"slowmode", 15}}},
      {"user limit", [=] { return c()->setUserLimit("c1", 8); }, "POST", "/channels/limit",
       QJsonObject{{"channelId", "c1"}, {"maxUsers", 8}}},
      {"lock", [=] { return c()->setLocked("c1", true); }, "POST", "/channels/lock",
       QJsonObject{{"channelId", "c1"}, {"locked", true}}},
      {"private with roles", [=] { return c()->setPrivate("c1", true, {3, 9}); }, "POST", "/channels/private",
       QJsonObject{{"channelId", "c1"}, {"private", true}, {"roleIds", QJsonArray{3, 9}}}},
      {"public again", [=] { return c()->setPrivate("c1", false, {}); }, "POST", "/channels/private",
       QJsonObject{{"channelId", "c1"}, {"private", false}, {"roleIds", QJsonArray{}}}},
      {"kind", [=] { return c()->setKind("c1", "announcement"); }, "POST", "/channels/kind",
       QJsonObject{{"channel", "c1"}, {"kind", "announcement"}}},
      {"status", [=] { return c()->setStatus("c1", ""); }, "POST", "/channels/status",
       QJsonObject{{"channel", "c1"}, {"status", ""}}},
      {"move", [=] { return c()->move("c1", "cat-2"); }, "POST", "/channels/move",
       QJsonObject{{"channelId", "c1"}, {"parentId", "cat-2"}}},
      {"reorder", [=] { return c()->reorder({"c2", "c1", "c3"}); }, "POST", "/channels/reorder",
       QJsonObject{{"orderedIds", QJsonArray{"c2", "c1", "c3"}}}},
      {"reorder nothing", [=] { return c()->reorder({}); }, "POST", "/channels/reorder",
       QJsonObject{{"orderedIds", QJsonArray{}}}},
      {"set overwrite", [=] { return c()->setOverwrite("c1", "role", "7", 513, 2); }, "POST", "/channels/overwrites",
       QJsonObject{{"channel", "c1"}, {"targetType", "role"}, {"targetId", "7"}, {"allow", 513}, {"deny", 2}}},
      {"follow", [=] { return c()->follow("c-news", "c-general"); }, "POST", "/channels/follow",
       QJsonObject{{"source", "c-news"}, {"target", "c-general"}}},
      {"unfollow", [=] { return c()->unfollow("c-news", "c-general"); }, "POST", "/channels/unfollow",
       QJsonObject{{"source", "c-news"}, {"target", "c-general"}}},
      {"special channels", [=] { return c()->setSpecialChannels("g1", "c-general", "", 15); }, "POST",
       "/guilds/channels/special",
       QJsonObject{{"guildId", "g1"}, {"systemChannel", "c-general"}, {"afkChannel", ""}, {"afkTimeout", 15}}},
      {"overwrites", [=] { return answered(c()->getOverwrites("c1")); }, "GET", "/channels/overwrites", {},
       {{"channel", "c1"}}},
      // An id is only ever a query value: its "&", "=", "+" and "%" cannot
      // add parameters or change what the service reads.
      {"follows of an odd id", [=] { return answered(c()->getFollows("a&b=c+d%41#e")); }, "GET", "/channels/follows",
       {}, {{"channel", "a&b=c+d%41#e"}}},
  };
  // Registers each reply and clears the request log per case, so the count of one request covers
  // that case alone. A wrong count is fatal and leaves out the cases after it.
  expectWire(cases);
}

TEST_F(ChannelsTest, ReadsAnswerTheListInReplyOrder) {
  // The 7 and "x" are not objects and are skipped, so four members give two overwrites and the
  // role entry ends up at index 1.
  service.on("GET", "/channels/overwrites",
             FakeReply::json(QJsonObject{{"overwrites", QJsonArray{QJsonObject{{"targetType", "everyone"}, {"deny", 512}},
                                                                    7, "x",
                                                                    QJsonObject{{"targetType", "role"},
                                                                                {"targetId", "3"},
                                                                                {"allow", 1}}}}}));
  const auto overwrites = await(controller()->getOverwrites("c1"));
  ASSERT_TRUE(overwrites);
  ASSERT_EQ(overwrites->size(), 2);
  EXPECT_EQ(overwrites->at(0).targetType, "everyone");
  EXPECT_EQ(overwrites->at(0).deny, 512);
  EXPECT_EQ(overwrites->at(1).targetId, "3");

  service.on("GET", "/channels/follows",
             FakeReply::json(QJsonObject{{"follows", QJsonArray{QJsonObject{{"name", "genel"}, {"channel", 12}}}}}));
  const auto follows = await(controller()->getFollows("c-news"));
  ASSERT_TRUE(follows);
  ASSERT_EQ(follows->size(), 1);
  EXPECT_EQ(follows->first().channel, "12");

  // One overwrite whose "allow" is not a number fails the whole read.
  service.on("GET", "/channels/overwrites",
             FakeReply::json(QJsonObject{{"overwrites", QJsonArray{QJsonObject{{"allow", 1}},
                                                                    QJsonObject{{"allow", "1"}}}}}));
  // Entries that are not objects are passed over, but an object with a bad field is not: the
  // readable first entry is lost along with it and the controller answers none.
  EXPECT_FALSE(await(controller()->getOverwrites("c1")));
}

TEST_F(ChannelsTest, WriteFailuresMapThroughEveryLayer) {
  // A reply of status 300 has to show as ServerException(300) from the remote source, a failure
  // with status 300 from the repository and false from the controller. The lambdas read their
  // provider inside, so they follow the container when expectOutcomes switches the address.
  expectOutcomes("POST", "/channels/rename", writeOutcomes(),
                 {[this] { return discard(read(channelsRemoteDataSourceProvider)->rename("c1", "n")); },
                  [this] { return failureOf(read(channelsRepositoryProvider)->rename("c1", "n")); },
                  [this] { return controller()->rename("c1", "n"); }});
}

TEST_F(ChannelsTest, ReadFailuresMapThroughEveryLayer) {
  // The key has to match the member this operation reads. Under another key, the case whose member
  // is not a list would look like an absent member and succeed.
  expectOutcomes("GET", "/channels/overwrites", listOutcomes("overwrites"),
                 {[this] { return discard(read(channelsRemoteDataSourceProvider)->getOverwrites("c1")); },
                  [this] { return failureOf(read(channelsRepositoryProvider)->getOverwrites("c1")); },
                  [this] { return answered(controller()->getOverwrites("c1")); }});
  // Can follow directly, because expectOutcomes puts the service's address back after its refused
  // connection.
  expectOutcomes("GET", "/channels/follows", listOutcomes("follows"),
                 {[this] { return discard(read(channelsRemoteDataSourceProvider)->getFollows("c1")); },
                  [this] { return failureOf(read(channelsRepositoryProvider)->getFollows("c1")); },
                  [this] { return answered(controller()->getFollows("c1")); }});
}
