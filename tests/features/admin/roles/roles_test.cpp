/*
 * Checks role parsing, the arithmetic on permission bits, and the requests and results of role
 * management. The pure tests call the entity and bit helpers directly. The fixture tests go
 * through the controller against a fake service whose replies are registered before each list
 * call, and the last one repeats an update and a list at data source, repository and controller.
 * Permissions travel as one integer mask, so the bit tests settle which part of that number the
 * role editor may change.
 */
#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "support/json_text.h"
#include "features/admin/roles/domain/entities/permission_bits.h"
#include "features/admin/roles/roles_providers.h"
#include "features/admin/roles/presentation/controllers/roles_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class RolesTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<RolesController> controller() { return read(rolesControllerProvider); }
};

}  // namespace

TEST(RoleReaderTest, ReadsRolesWithTheirDefaults) {
  struct Case {
    const char* json;
    std::optional<Role> expected;  // none: the read fails
  };
  // Numbers are cut toward zero: 6.9 gives 6 and -1.5 gives -1, not -2. Null reads like an absent
  // field, and hoist is true only for the boolean, so 1 and "true" both give false. Text in a
  // number field throws.
  const QList<Case> cases{
      {R"({"id":4,"name":"Mod","color":"#57F287","permissions":12,"hoist":true})", Role{4, "Mod", "#57F287", 12, true}},
      {R"({"id":5.0,"permissions":5.0})", Role{5, "", "", 5, false}},
      {R"({"id":6.9,"name":7,"color":null,"permissions":-1.5})", Role{6, "7", "", -1, false}},
      {R"({"hoist":1})", Role{0, "", "", 0, false}},
      {R"({"hoist":"true"})", Role{0, "", "", 0, false}},
      {R"({"id":"5","name":"x"})", std::nullopt},
      {R"({"id":5,"permissions":"12"})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // A case without an expected role ends here, before the checks that dereference it.
    if (!c.expected) {
      EXPECT_THROW(Role::fromJson(jsonObject(c.json)), JsonTypeError);
      continue;
    }
    const Role r = Role::fromJson(jsonObject(c.json));
    EXPECT_EQ(r.id, c.expected->id);
    EXPECT_EQ(r.name, c.expected->name);
    EXPECT_EQ(r.color, c.expected->color);
    EXPECT_EQ(r.permissions, c.expected->permissions);
    EXPECT_EQ(r.hoist, c.expected->hoist);
  }
  // A role without a colour gets the editor's default; a stored colour is passed through
  // unchanged.
  EXPECT_EQ(roleEditorColor(Role{}), "#12B6A6");
  EXPECT_EQ(roleEditorColor(Role{1, "x", "#ED4245", 0, false}), "#ED4245");
}

TEST(PermissionBitsTest, RoleSetsHoldOnlyTheNineRoleBits) {
  // Nine bits from 1 to 256 add up to 511, so a missing bit or one beyond 256 changes the OR. The
  // front and back checks pin both ends of the table's order.
  qint64 all = 0;
  for (const auto& p : kRolePermissions) all |= p.bit;
  EXPECT_EQ(all, 511);
  EXPECT_EQ(kRolePermissions.front().bit, 1);
  EXPECT_EQ(kRolePermissions.back().bit, 256);

  // The editor changes only the bits it shows: stored bits outside the
  // table (view channel, anything newer) survive a save.
  const struct {
    // The result is the stored bits outside 511 plus the ticked ones. Stored 1024 + 12 with 12 + 1
    // ticked keeps 1024 and gives 1037; stored 2048 + 4 with 8 ticked drops the 4 and gives 2056.
    // The view channel bit, 512, stays even when nothing is ticked.
    qint64 stored, ticked, saved;
  } masks[] = {{0, 1 + 256, 257}, {1024 | 12, 12 | 1, 1037}, {kViewChannelPermission + 1, 0, 512},
               {511, 0, 0}, {0, 0, 0}, {2048 | 4, 8, 2048 | 8}};
  for (const auto& m : masks) EXPECT_EQ(roleEditorMask(m.stored, m.ticked), m.saved) << m.stored << " " << m.ticked;

  // The language is static state that outlives this test, so it is remembered here and put back at
  // the end. The expected labels are looked up under the same language as the summaries.
  const QString lang = L10n::lang();
  L10n::restoreLang("en");
  // The 512 lies outside the role table and adds no label, so only bit 1 shows. For the same
  // reason 512 alone reads like 0 further down.
  EXPECT_EQ(rolePermissionsSummary(512 + 1), t("perm_channels"));
  EXPECT_EQ(rolePermissionsSummary(64 + 2), t("perm_messages") + ", " + t("perm_mute"));
  EXPECT_EQ(rolePermissionsSummary(0), t("no_perm_label"));
  EXPECT_EQ(rolePermissionsSummary(512), t("no_perm_label"));
  L10n::restoreLang(lang);
}

TEST_F(RolesTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  // Calls on an existing role send its id without the guild, while create, reorder and assign name
  // the guild too. The ids 3, 1, 2 must arrive in that order, since their position is the new
  // ranking, and a hoist of false is sent explicitly.
  const QList<WireCase> cases{
      {"list", [=] { return answered(c()->getRoles("g-1")); }, "GET", "/guilds/roles", {}, {{"guildId", "g-1"}}},
      {"create", [=] { return c()->create("g-1", "Mod", "#12B6A6", 6); }, "POST", "/guilds/roles/create",
       QJsonObject{{"guildId", "g-1"}, {"name", "Mod"}, {"color", "#12B6A6"}, {"permissions", 6}}},
      {"update", [=] { return c()->update(4, "Yönetici", "#ED4245", 511); }, "POST", "/guilds/roles/update",
       QJsonObject{{"id", 4}, {"name", "Yönetici"}, {"color", "#ED4245"}, {"permissions", 511}}},
      {"delete", [=] { return c()->deleteRole(4); }, "POST", "/guilds/roles/delete", QJsonObject{{"id", 4}}},
      {"hoist", [=] { return c()->setHoist(4, false); }, "POST", "/guilds/roles/hoist",
       QJsonObject{{"id", 4}, {"hoist", false}}},
      {"reorder every role", [=] { return c()->reorder("g-1", {3, 1, 2}); }, "POST", "/guilds/roles/reorder",
       QJsonObject{{"guildId", "g-1"}, {"orderedIds", QJsonArray{3, 1, 2}}}},
      {"assign", [=] { return c()->assign("g-1", "ayse", 3); }, "POST", "/guilds/roles/assign",
       QJsonObject{{"guildId", "g-1"}, {"username", "ayse"}, {"roleId", 3}}},
  };
  expectWire(cases);
}

TEST_F(RolesTest, ListKeepsReplyOrderAndFailsWholeOnATextId) {
  // Ids 2 then 1 and names B then A show that nothing is sorted. The text and the number between
  // them are not objects and are skipped.
  service.on("GET", "/guilds/roles",
             FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 2}, {"name", "B"}}, "skip", 9,
                                                              QJsonObject{{"id", 1}, {"name", "A"}}}}}));
  const auto roles = await(controller()->getRoles("g-1"));
  ASSERT_TRUE(roles);
  ASSERT_EQ(roles->size(), 2);
  EXPECT_EQ(roles->at(0).name, "B");
  EXPECT_EQ(roles->at(1).id, 1);

  // One text id fails the whole list, so the valid role 2 is not handed over as a partial result.
  service.on("GET", "/guilds/roles",
             FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 2}}, QJsonObject{{"id", "5"}}}}}));
  EXPECT_FALSE(await(controller()->getRoles("g-1")));
}

TEST_F(RolesTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("POST", "/guilds/roles/update", writeOutcomes(),
                 {[this] { return discard(read(rolesRemoteDataSourceProvider)->update(1, "n", "", 0)); },
                  [this] { return failureOf(read(rolesRepositoryProvider)->update(1, "n", "", 0)); },
                  [this] { return controller()->update(1, "n", "", 0); }});
  // This reply keeps its array under "roles", the key the list outcomes need.
  expectOutcomes("GET", "/guilds/roles", listOutcomes("roles"),
                 {[this] { return discard(read(rolesRemoteDataSourceProvider)->getRoles("g")); },
                  [this] { return failureOf(read(rolesRepositoryProvider)->getRoles("g")); },
                  [this] { return answered(controller()->getRoles("g")); }});
}
