/*
 * Checks how moderation data is read from JSON and how the controller's calls travel to the
 * service and back. The reader test needs only JSON text, while the fixture tests ask the provider
 * for a controller, let a fake service answer and then look at the request or the result. A reply
 * is registered on the service before the call it answers. The last test repeats one write and one
 * read at data source, repository and controller, because failures must come through each of those
 * layers.
 */
#include "core/json/json_read.h"
#include "support/json_text.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ModerationTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<ModerationController> controller() { return read(moderationControllerProvider); }
};

}  // namespace

TEST(ModerationReadersTest, ReadRulesAndAuditEntriesWithTheirDefaults) {
  struct RuleCase {
    const char* json;
    std::optional<AutomodRule> expected;  // none: the read fails
  };
  // Conversion goes from number to text: keyword 12 reads as "12", yet the id "3" throws. A
  // fractional id is cut, so 4.7 gives 4, and a missing id gives 0.
  const QList<RuleCase> rules{
      {R"({"id":3,"keyword":"küfür"})", AutomodRule{3, "küfür"}},
      {R"({"keyword":"spam"})", AutomodRule{0, "spam"}},
      {R"({"id":4.7,"keyword":12})", AutomodRule{4, "12"}},
      {R"({"id":"3","keyword":"x"})", std::nullopt},
  };
  for (const auto& c : rules) {
    SCOPED_TRACE(c.json);
    // The continue keeps a failing case away from the field checks below, which would dereference
    // an empty optional.
    if (!c.expected) {
      EXPECT_THROW(AutomodRule::fromJson(jsonObject(c.json)), JsonTypeError);
      continue;
    }
    const AutomodRule r = AutomodRule::fromJson(jsonObject(c.json));
    EXPECT_EQ(r.id, c.expected->id);
    EXPECT_EQ(r.keyword, c.expected->keyword);
  }

  // Absent fields read as empty text, so an incomplete entry is still accepted.
  const AuditEntry partial = AuditEntry::fromJson(jsonObject(R"({"actor":"demo","action":"ban"})"));
  EXPECT_EQ(partial.actor, "demo");
  EXPECT_EQ(partial.action, "ban");
  EXPECT_EQ(partial.target, "");
  EXPECT_EQ(partial.at, "");
  // The time stays exactly the text that was sent; it is not parsed or reformatted.
  const AuditEntry numeric = AuditEntry::fromJson(jsonObject(R"({"actor":1234,"at":"2026-01-02T03:04:05.000Z"})"));
  EXPECT_EQ(numeric.actor, "1234");
  EXPECT_EQ(numeric.at, "2026-01-02T03:04:05.000Z");
}

TEST_F(ModerationTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  // Reads carry their arguments in the query and writes in the JSON body. Empty descriptions,
  // channel ids and messages are still sent as empty strings, not left out.
  expectWire({
      {"automod list", [=] { return answered(c()->getAutomodRules("g1")); }, "GET", "/guilds/automod", {},
       {{"guildId", "g1"}}},
      {"add word", [=] { return c()->addAutomodRule("g1", "kötü söz"); }, "POST", "/guilds/automod/add",
       QJsonObject{{"guildId", "g1"}, {"keyword", "kötü söz"}}},
      {"remove word by number", [=] { return c()->removeAutomodRule(3); }, "POST", "/guilds/automod/remove",
       QJsonObject{{"id", 3}}},
      {"audit log", [=] { return answered(c()->getAuditLog("g1")); }, "GET", "/guilds/audit", {}, {{"guildId", "g1"}}},
      {"report from a channel", [=] { return c()->report("troll", "spam", "reklam", "c-general"); }, "POST",
       "/reports",
       QJsonObject{{"reportedUsername", "troll"}, {"category", "spam"}, {"description", "reklam"},
                   {"channelId", "c-general"}}},
      {"report from a broadcast", [=] { return c()->report("troll", "abuse", "", ""); }, "POST", "/reports",
       QJsonObject{{"reportedUsername", "troll"}, {"category", "abuse"}, {"description", ""}, {"channelId", ""}}},
      {"appeal with an empty message", [=] { return c()->submitAppeal("ayse", "ayse@example.com", ""); }, "POST",
       "/appeal", QJsonObject{{"username", "ayse"}, {"email", "ayse@example.com"}, {"message", ""}}},
  });
}

TEST_F(ModerationTest, AppealWithoutASessionCarriesNoBearer) {
  // The session has to be gone before the controller makes the request, or the header check below
  // would prove nothing.
  token.reset();
  expectWire({{"appeal", [this] { return controller()->submitAppeal("ayse", "a@example.com", "Hata oldu"); }, "POST",
               "/appeal", QJsonObject{{"username", "ayse"}, {"email", "a@example.com"}, {"message", "Hata oldu"}}}});
  EXPECT_FALSE(service.last("POST", "/appeal")->hasHeader("authorization"));
}

TEST_F(ModerationTest, AuditLogKeepsTheServiceOrder) {
  // The 5 is not an object and is skipped, so three elements give two entries, still in the order
  // kick, ban.
  service.on("GET", "/guilds/audit",
             FakeReply::json(QJsonObject{{"entries", QJsonArray{QJsonObject{{"action", "kick"}}, 5,
                                                                QJsonObject{{"action", "ban"}}}}}));
  const auto entries = await(controller()->getAuditLog("g1"));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2);
  EXPECT_EQ(entries->at(0).action, "kick");
  EXPECT_EQ(entries->at(1).action, "ban");

  // A wrong type inside an object is stricter than a stray element: the text id "2" fails the
  // whole list, and the good rule 1 is not returned alone.
  service.on("GET", "/guilds/automod",
             FakeReply::json(QJsonObject{{"rules", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", "2"}}}}}));
  EXPECT_FALSE(await(controller()->getAutomodRules("g1")));
}

TEST_F(ModerationTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("POST", "/reports", writeOutcomes(),
                 {[this] { return discard(read(moderationRemoteDataSourceProvider)->report("u", "spam", "d", "")); },
                  [this] { return failureOf(read(moderationRepositoryProvider)->report("u", "spam", "d", "")); },
                  [this] { return controller()->report("u", "spam", "d", ""); }});
  // The list outcomes take the key "entries", under which this reply holds its array.
  expectOutcomes("GET", "/guilds/audit", listOutcomes("entries"),
                 {[this] { return discard(read(moderationRemoteDataSourceProvider)->getAuditLog("g")); },
                  [this] { return failureOf(read(moderationRepositoryProvider)->getAuditLog("g")); },
                  [this] { return answered(controller()->getAuditLog("g")); }});
}
