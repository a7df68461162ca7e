/*
 * Checks the requests that guild settings operations send and how their failures are reported.
 * Each operation is called on the controller, and the method, path and JSON body that reach the
 * service are compared with a table. One operation is then failed at the data source, the
 * repository and the controller in turn, to see that an error keeps its meaning on the way up.
 */
#include "features/admin/guild_settings/guild_settings_providers.h"
#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The controller is looked up through its provider at each call instead of being kept in a member.
class GuildSettingsTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<GuildSettingsController> controller() { return read(guildSettingsControllerProvider); }
};

}  // namespace

TEST_F(GuildSettingsTest, EveryOperationSendsItsRequest) {
  // The operations in the table run later, inside expectWire, so each lambda copies this small
  // getter and fetches the controller when it is called.
  auto c = [this] { return controller(); };
  // Bodies are compared as whole objects, so key names matter: some paths take "guildId" and
  // others "guild". A picture passed as nullopt is left out of the body, which is how one can be
  // changed without touching the other; with neither, just the guild is sent. An empty name, by
  // contrast, is a value and is sent as "".
  expectWire({
      {"rename, even to an empty name", [=] { return c()->rename("g1", ""); }, "POST", "/guilds/rename",
       QJsonObject{{"guildId", "g1"}, {"name", ""}}},
      {"description", [=] { return c()->setDescription("g1", "Kervan dostları"); }, "POST", "/guilds/description",
       QJsonObject{{"guildId", "g1"}, {"description", "Kervan dostları"}}},
      {"icon only", [=] { return c()->setImage("g1", QString("/f/icon.png"), std::nullopt); }, "POST",
       "/guilds/images", QJsonObject{{"guildId", "g1"}, {"iconUrl", "/f/icon.png"}}},
      {"banner only", [=] { return c()->setImage("g1", std::nullopt, QString("/f/b.png")); }, "POST",
       "/guilds/images", QJsonObject{{"guildId", "g1"}, {"bannerUrl", "/f/b.png"}}},
      {"no picture", [=] { return c()->setImage("g1", std::nullopt, std::nullopt); }, "POST", "/guilds/images",
       QJsonObject{{"guildId", "g1"}}},
      {"both pictures", [=] { return c()->setImage("g1", QString("/i"), QString("/b")); }, "POST", "/guilds/images",
       QJsonObject{{"guildId", "g1"}, {"iconUrl", "/i"}, {"bannerUrl", "/b"}}},
      {"vanity", [=] { return c()->setVanity("g1", "kervan"); }, "POST", "/guilds/vanity",
       QJsonObject{{"guildId", "g1"}, {"code", "kervan"}}},
      {"public", [=] { return c()->setPublic("g1", true); }, "POST", "/guilds/public",
       QJsonObject{{"guild", "g1"}, {"public", true}}},
      {"rules", [=] { return c()->setRules("g1", "Saygılı ol", false); }, "POST", "/guilds/rules",
       QJsonObject{{"guild", "g1"}, {"rules", "Saygılı ol"}, {"screeningEnabled", false}}},
      {"safety", [=] { return c()->setSafety("g1", 2, 48); }, "POST", "/guilds/safety",
       QJsonObject{{"guild", "g1"}, {"verificationLevel", 2}, {"minAccountAgeHours", 48}}},
      {"accept screening", [=] { return c()->acceptScreening("g1"); }, "POST", "/guilds/screening/accept",
       QJsonObject{{"guild", "g1"}}},
      {"create invite", [=] { return c()->createInvite("g1", 0, 1440); }, "POST", "/guilds/invites/create",
       QJsonObject{{"guildId", "g1"}, {"maxUses", 0}, {"expiresInMinutes", 1440}}},
      {"revoke invite: the code alone", [=] { return c()->revokeInvite("AbC123"); }, "POST",
       "/guilds/invites/revoke", QJsonObject{{"code", "AbC123"}}},
  });
}

// The same write is made at three layers, and the two helpers bring the lower ones to the form the
// controller already returns: discard drops the data source's result and failureOf takes the
// failure out of the repository's. One table of outcomes can then serve the three.
TEST_F(GuildSettingsTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("POST", "/guilds/vanity", writeOutcomes(),
                 {[this] { return discard(read(guildSettingsRemoteDataSourceProvider)->setVanity("g1", "x")); },
                  [this] { return failureOf(read(guildSettingsRepositoryProvider)->setVanity("g1", "x")); },
                  [this] { return controller()->setVanity("g1", "x"); }});
}
