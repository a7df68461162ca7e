/*
 * Checks the functions that read single values out of a raw member object, and the one that splits
 * a page reply into members and a cursor. Both tests walk a table of JSON texts. A missing, null
 * or oddly typed value is expected to give a default or a converted text, so callers need no
 * checks of their own.
 */
#include "features/community/members/domain/entities/member_map.h"

#include "features/community/guilds/guilds_test_env.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::parseJsonObject;

TEST(MemberMapTest, ReadsEachKeyByItsRule) {
  struct Case {
    const char* name;
    const char* json;
    // Expected results, in the order in which the loop compares them.
    QString username, nickname, avatar, banner, color, role, roleName, status;
    bool bot;
  };
  // color wins over roleColor, which is used when color is missing or null. The role falls back to
  // "member". The number 42 as a username becomes "42", but 5 as an avatar gives an empty text,
  // the status "away" is dropped, and the text "true" does not make a bot.
  const QList<Case> cases{
      {"every key set",
       R"({"username":"ayse","nickname":"Ayşe","avatar":"/a.png","banner":"/b.png","color":"#ff0000",
           "roleColor":"#00ff00","role":"admin","roleName":"Moderatör","status":"dnd","bot":true})",
       "ayse", "Ayşe", "/a.png", "/b.png", "#ff0000", "admin", "Moderatör", "dnd", true},
      {"empty member", "{}", "", "", "", "", "", "member", "", "", false},
      {"nulls", R"({"username":null,"role":null,"color":null,"roleColor":"#00ff00","status":null,"bot":null})", "", "",
       "", "", "#00ff00", "member", "", "", false},
      {"no color takes the role colour", R"({"username":"x","roleColor":"#123456"})", "x", "", "", "", "#123456",
       "member", "", "", false},
      {"odd types", R"({"username":42,"avatar":5,"banner":true,"status":"away","bot":"true"})", "42", "", "", "", "",
       "member", "", "", false},
      {"idle and online are kept", R"({"status":"idle"})", "", "", "", "", "", "member", "", "idle", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Malformed JSON parses to an empty object, so a typing error in a row would show up as the
    // empty member's values.
    const QJsonObject m = parseJsonObject(c.json);
    EXPECT_EQ(memberUsername(m), c.username);
    EXPECT_EQ(memberNickname(m), c.nickname);
    EXPECT_EQ(memberAvatar(m), c.avatar);
    EXPECT_EQ(memberBanner(m), c.banner);
    EXPECT_EQ(memberColor(m), c.color);
    EXPECT_EQ(memberRole(m), c.role);
    EXPECT_EQ(memberRoleName(m), c.roleName);
    EXPECT_EQ(memberStatus(m), c.status);
    EXPECT_EQ(memberIsBot(m), c.bot);
  }
}

TEST(MemberMapTest, PageEndsOnlyWithoutATextCursor) {
  struct Case {
    const char* name;
    const char* json;
    int members;
    std::optional<QString> cursor;
  };
  // Paging ends on a missing or null cursor, not on an empty page. Of the three items 1,
  // {"username":"a"} and "b", one is kept and the cursor still counts.
  const QList<Case> cases{
      {"no cursor ends paging", R"({"members":[{"username":"a"}]})", 1, std::nullopt},
      {"null cursor ends paging", R"({"members":[{"username":"a"}],"nextCursor":null})", 1, std::nullopt},
      {"empty page with a cursor goes on", R"({"members":[],"nextCursor":"c2"})", 0, QString("c2")},
      {"items that are not objects are skipped", R"({"members":[1,{"username":"a"},"b"],"nextCursor":"c3"})", 1,
       QString("c3")},
      {"no members key", R"({"nextCursor":"c4"})", 0, QString("c4")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MembersPage page = readMembersPage(parseJsonObject(c.json));
    EXPECT_EQ(page.members.size(), c.members);
    EXPECT_EQ(page.nextCursor, c.cursor);
  }
}
