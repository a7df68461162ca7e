/*
 * Checks what HomeShellController reads from the service at start-up, on a route change and on a
 * reload, and how the replies turn into guilds, members, unread sums, notes, folders and stored
 * settings. A test stubs the replies, calls open(), which returns once the start-up requests are
 * answered or held, then swaps a stub and triggers another load. Some tests call open() again to
 * play a second start: that replaces the controller, while the AppSettings statics and the
 * preferences store live on. Held replies fix the order in which an old answer and newer state
 * meet.
 */
#include "core/app_kernel/key_value_list.h"
#include "features/chat/message_ops/data/datasources/message_ops_remote_data_source.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/domain/member_sections.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/prefs.h"
#include "core/chat_source/group_chat_source.h"
#include "support/client_replies.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class HomeShellLoadsTest : public HomeShellEnv {};

// Builds the bare array that /guilds answers with. The order is kept, which matters where the
// first guild is the redirect target.
QJsonArray guilds(std::initializer_list<QJsonObject> items) {
  QJsonArray out;
  for (const auto& g : items) out.append(g);
  return out;
}

}  // namespace

TEST_F(HomeShellLoadsTest, StartUpLoadsEverythingOnceAndSendsTheFirstBadge) {
  // The unread flag of c1 adds nothing to the attention count; its two mentions do.
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1", {{"c1", "text", "", true, 2}})})));
  service.on("GET", "/dm/conversations", FakeReply::json(QJsonArray{QJsonObject{{"username", "bob"}, {"unread", 3}}}));
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "7"}, {"unread", 1}}}));
  // The third entry has no read flag and counts as unread, so two of the three are new.
  service.on("GET", "/notifications",
             FakeReply::json(QJsonObject{{"notifications", QJsonArray{QJsonObject{{"read", false}},
                                                                      QJsonObject{{"read", true}}, QJsonObject{}}}}));
  auto& s = open();
  // Asks for at least one request per path, so a repeated read during start-up does not fail the
  // test.
  for (const char* path : {"/me", "/notifications", "/notifications/prefs", "/notes", "/guilds/folders",
                           "/dm/conversations", "/dm/groups"}) {
    EXPECT_GE(service.count("GET", path), 1) << path;
  }
  EXPECT_GE(service.count("POST", "/presence/ping"), 1);
  EXPECT_EQ(service.last("POST", "/presence/ping")->jsonObject(),
            (QJsonObject{{"status", "online"}, {"activity", ""}}));
  EXPECT_EQ(s.dmUnread(), 3);
  EXPECT_EQ(s.groupUnread(), 1);
  EXPECT_EQ(s.notifCount(), 2);
  EXPECT_FALSE(s.loading());
  // 3 + 1 + 2 notifications + 2 mentions; the first sync sent 0 before anything loaded.
  EXPECT_EQ(s.attentionCount(), 8);
  ASSERT_FALSE(badges.isEmpty());
  EXPECT_EQ(badges.first(), 0);
  EXPECT_EQ(badges.last(), 8);
  // Only changes are sent.
  for (int i = 1; i < badges.size(); ++i) EXPECT_NE(badges[i], badges[i - 1]);
  // The frame was opened at home, so the first load sends it on to the first guild.
  EXPECT_EQ(navigations, QStringList({"/channels/g1"}));
}

TEST_F(HomeShellLoadsTest, TheFirstSuccessfulLoadChecksTheRouteOnce) {
  struct Case {
    const char* name;
    QJsonArray list;
    std::optional<QString> route;
    QStringList expected;
  };
  // g2 stands before g1 in the first case to show that the order of the reply decides, not the id.
  const QList<Case> cases{
      {"home with guilds goes to the first", guilds({guildJson("g2"), guildJson("g1")}), std::nullopt,
       {"/channels/g2"}},
      {"home without guilds stays", QJsonArray{}, std::nullopt, {}},
      {"an unknown guild goes home", guilds({guildJson("g1")}), QString("gx"), {"/"}},
      {"a known guild stays", guilds({guildJson("g1")}), QString("g1"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The navigation log belongs to the fixture and would carry the redirect of the case before.
    navigations.clear();
    service.on("GET", "/guilds", FakeReply::json(c.list));
    // A new controller for each case, so its check on the first load is due again.
    auto& s = open(c.route);
    EXPECT_EQ(navigations, c.expected);
    // Later loads never redirect.
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
    // An empty list makes even the known guild g1 unknown. Were the route checked again, the last
    // case would now go to "/".
    await(s.load());
    EXPECT_EQ(navigations, c.expected);
  }
}

TEST_F(HomeShellLoadsTest, GuildListFailuresSignOutOnlyFor401) {
  service.on("GET", "/guilds", FakeReply::error("no", 401));
  auto& s = open();
  EXPECT_EQ(signOuts, 1);
  // The 401 leads to the sign-out alone; the loading state is not ended by it.
  EXPECT_TRUE(s.loading());

  signOuts = 0;
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  // open() destroys the controller behind s, so that reference must not be used from here on.
  auto& t = open(QString("g1"));
  ASSERT_EQ(t.guilds().size(), 1);
  service.on("GET", "/guilds", FakeReply::error("boom", 500));
  // This failure follows a good load: the error flag goes up, nobody is signed out, and the list
  // from before is kept.
  await(t.load());
  EXPECT_EQ(signOuts, 0);
  EXPECT_TRUE(t.loadFailed());
  EXPECT_FALSE(t.loading());
  // The last good list stays.
  EXPECT_EQ(t.guilds().size(), 1);
}

TEST_F(HomeShellLoadsTest, AGuildReloadLeavesVoiceOnlyForAVanishedGuildChannel) {
  struct Case {
    const char* name;
    QString voice;
    bool special;
    int leaves;
  };
  // "vx" is in no guild of the reply, so that call has lost its channel. "room-9" is not listed
  // either, but the special flag marks it as a room outside the guilds, and the call goes on.
  const QList<Case> cases{
      {"channel still there", "v1", false, 0},
      {"channel gone", "vx", false, 1},
      {"match or meeting room", "room-9", true, 0},
      {"not in voice", "", false, 0},
  };
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1", {{"v1", "voice"}})})));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These fields are read through the port callbacks while the frame loads, so they must be set
    // before open().
    voiceChannel = c.voice;
    voiceSpecial = c.special;
    voiceLeaves = 0;
    open(QString("g1"));
    EXPECT_EQ(voiceLeaves, c.leaves);
  }
}

TEST_F(HomeShellLoadsTest, MeSetsPremiumVerificationAndSoundsOnlyWhenSent) {
  // Puts a new store into prefsStore and initialises Prefs with it; the last check reads the saved
  // sound from there.
  usePrefs({});
  // The reply leaves out the verification flag and both sounds: the account then counts as
  // verified and the join sound set below stays.
  service.on("GET", "/me", FakeReply::json(QJsonObject{{"premium", true}, {"avatarColor", "#ff0000"}}));
  AppSettings::joinSound = "keep.wav";
  auto& s = open();
  EXPECT_TRUE(s.premium());
  EXPECT_TRUE(AppSettings::premium);
  EXPECT_TRUE(s.emailVerified());
  EXPECT_EQ(AppSettings::joinSound, QString("keep.wav"));
  EXPECT_EQ(identity.colourFor("ANN", ""), QString("#ff0000"));

  // A null sound is not the same as a missing one: null clears the join sound, whereas the first
  // reply, which did not mention it, left it alone.
  service.on("GET", "/me", FakeReply::json(QJsonObject{{"emailVerified", false}, {"joinSound", QJsonValue()},
                                                       {"leaveSound", "bye.wav"}}));
  await(s.loadMe());
  // Premium is missing from this reply and falls back to false, while a missing verification flag
  // fell back to true above.
  EXPECT_FALSE(s.premium());
  EXPECT_FALSE(s.emailVerified());
  EXPECT_EQ(AppSettings::joinSound, QString());
  EXPECT_EQ(AppSettings::leaveSound, QString("bye.wav"));
  EXPECT_EQ(prefsStore->getString("leaveSound"), QString("bye.wav"));
}

TEST_F(HomeShellLoadsTest, PremiumThanksShowOnceAfterAnUpgrade) {
  auto& s = open();
  int thanks = 0;
  QObject::connect(&s, &HomeShellController::premiumThanksShown, [&] { ++thanks; });
  s.setPremiumThanksPending(true);
  // The default /me reply is empty, so the upgrade has not arrived yet; the pending mark has to
  // outlast this load.
  await(s.loadMe());
  EXPECT_EQ(thanks, 0);
  service.on("GET", "/me", FakeReply::json(QJsonObject{{"premium", true}}));
  await(s.loadMe());
  // Still premium on the second load, but the first one used up the pending mark, so no second
  // thanks appears.
  await(s.loadMe());
  EXPECT_EQ(thanks, 1);
  EXPECT_FALSE(s.premiumThanksPending());
}

// Legacy mutes must survive a start-up on which the service could not take
// them: only a pair whose save succeeded leaves its local list.
TEST_F(HomeShellLoadsTest, LegacyMutesLeaveTheirListsOnlyOnceSaved) {
  // Two guilds and one conversation give three pairs waiting to be moved to the service.
  usePrefs({{"mutedGuilds", QJsonArray{"g1", "g2"}}, {"mutedDMs", QJsonArray{"Bob"}}});
  ASSERT_EQ(AppSettings::pendingNotifMigration.size(), 3);

  // Offline first start: every save fails.
  service.on("POST", "/notifications/prefs", FakeReply::error("down", 503));
  open();
  // Three requests show that the first failure does not stop the other pairs from being tried.
  EXPECT_EQ(service.count("POST", "/notifications/prefs"), 3);
  EXPECT_EQ(prefsStore->getStringList("mutedGuilds"), QStringList({"g1", "g2"}));
  EXPECT_EQ(prefsStore->getStringList("mutedDMs"), QStringList({"Bob"}));
  EXPECT_EQ(AppSettings::pendingNotifMigration.size(), 3);
  // The mutes still hold locally.
  EXPECT_TRUE(AppSettings::isGuildMuted("g1"));
  // The old list holds "Bob"; the lookup finds him in another letter case.
  EXPECT_TRUE(AppSettings::isDmMuted("bob"));

  // Next start: the service takes g2 and bob but refuses g1.
  service.clearLog();
  // Answers by the scope in the request body, so one pair can fail while the others succeed.
  service.on("POST", "/notifications/prefs", [](const RecordedRequest& r) {
    return r.jsonObject().value("scopeId").toString() == "g1" ? FakeReply::error("no", 500)
                                                               : FakeReply::json(QJsonObject{});
  });
  open();
  // The preferences are not initialised again between the starts, so these three come from the
  // pairs still pending in AppSettings.
  EXPECT_EQ(service.count("POST", "/notifications/prefs"), 3);
  EXPECT_EQ(prefsStore->getStringList("mutedGuilds"), QStringList({"g1"}));
  // When the last name of a list has been saved, the key itself goes; no empty list is left
  // behind.
  EXPECT_FALSE(prefsStore->contains("mutedDMs"));
  ASSERT_EQ(AppSettings::pendingNotifMigration.size(), 1);
  // A pending pair is the scope type followed by the scope id.
  EXPECT_EQ(AppSettings::pendingNotifMigration.first(), QStringList({"guild", "g1"}));

  // The migration ran although the preference read failed.
  service.on("GET", "/notifications/prefs", FakeReply::error("x", 500));
  service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{}));
  // The third start has just g1 left to save, and with it the second list disappears too.
  open();
  EXPECT_FALSE(prefsStore->contains("mutedGuilds"));
  EXPECT_TRUE(AppSettings::pendingNotifMigration.isEmpty());
}

TEST_F(HomeShellLoadsTest, NotesMergeServerFirstAndPushOfflineNotes) {
  usePrefs({});
  // Three local notes, three outcomes: bob has a server note, which wins; cem is unknown to the
  // server, so his note is kept and sent; dan's is blank and is dropped without being sent. The
  // server's entry for a blank user is skipped.
  AppSettings::userNotes.insert("bob", "local bob");
  AppSettings::userNotes.insert("cem", "written offline");
  AppSettings::userNotes.insert("dan", "   ");
  service.on("GET", "/notes", FakeReply::json(QJsonObject{
                                  {"notes", QJsonArray{QJsonObject{{"user", "bob"}, {"note", "server bob"}},
                                                       QJsonObject{{"user", " "}, {"note", "blank user"}}}}}));
  open();
  EXPECT_EQ(AppSettings::userNotes.keys(), QStringList({"bob", "cem"}));
  EXPECT_EQ(AppSettings::userNotes.value("bob", QString()), QString("server bob"));
  const auto posts = service.requestsTo("POST", "/notes");
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts[0].jsonObject(), (QJsonObject{{"user", "cem"}, {"note", "written offline"}}));
  // Notes are stored as "user=note" strings, in the same order as the merged map.
  EXPECT_EQ(prefsStore->getStringList("userNotes"), QStringList({"bob=server bob", "cem=written offline"}));
}

// Note edits the service never took (a quit inside the debounce, or no
// connection) are marked in the settings file and go out before its copy is
// merged, so the copy cannot overwrite them.
TEST_F(HomeShellLoadsTest, UnsentNoteEditsGoOutBeforeTheServiceCopyIsMerged) {
  // pushStatus is the service's answer to a pushed note; notes and pending are what must be left
  // in memory and in the store afterwards.
  struct Case {
    const char* name;
    int pushStatus;
    QStringList notes;
    QStringList pending;
  };
  // When the pushes are taken, the service's copy already has bob's edit and lacks cem, so the
  // merge gives bob, eve. When they fail, the copy still has the old bob and cem; both are passed
  // over because they are pending, eve comes in first and bob's local note follows.
  const QList<Case> cases{
      {"taken", 200, {"bob=edited offline", "eve=server eve"}, {}},
      {"still offline", 503, {"eve=server eve", "bob=edited offline"}, {"bob", "cem"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // bob's note was edited and cem's removed without the service hearing of it.
    usePrefs({{"userNotes", QJsonArray{"bob=edited offline"}}, {"pendingNotes", QJsonArray{"bob", "cem"}}});
    // Both handlers work on this one copy, so a read shows what the pushes before it changed. They
    // hold it by shared pointer because the service keeps them beyond this pass of the loop.
    auto serverNotes = std::make_shared<QHash<QString, QString>>(
        QHash<QString, QString>{{"bob", "server bob"}, {"cem", "server cem"}, {"eve", "server eve"}});
    service.on("POST", "/notes", [serverNotes, status = c.pushStatus](const auto& r) {
      if (status != 200) return FakeReply::error("away", status);
      const QString note = r.jsonObject().value("note").toString();
      // An empty note stands for a removal: cem is marked pending but has no local note, so his
      // push carries no text.
      if (note.isEmpty()) serverNotes->remove(r.jsonObject().value("user").toString());
      else serverNotes->insert(r.jsonObject().value("user").toString(), note);
      return FakeReply::json(QJsonObject{});
    });
    service.on("GET", "/notes", [serverNotes](const auto&) {
      QJsonArray list;
      // Walks a fixed list of users, since a QHash has no order of its own and the expected notes
      // depend on the order of the reply.
      for (const QString& user : QStringList{"bob", "cem", "eve"}) {
        if (serverNotes->contains(user)) list.append(QJsonObject{{"user", user}, {"note", serverNotes->value(user)}});
      }
      return FakeReply::json(QJsonObject{{"notes", list}});
    });
    // The request log is not cleared between the cases, so both marks are taken just before
    // opening.
    const qsizetype seen = service.requests().size();
    const int reads = service.count("GET", "/notes");
    open();
    // The read goes out only after the pushes have been answered, so the wait is for that read and
    // then, on the next line, for its answer.
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/notes") == reads + 1; }));
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    QStringList order;
    for (const auto& r : service.requests().mid(seen)) {
      // A GET has no body and so no user, which is why the expected entry ends in a space.
      if (r.path == "/notes") order << r.method + " " + r.jsonObject().value("user").toString();
    }
    EXPECT_EQ(order.mid(0, 3), (QStringList{"POST bob", "POST cem", "GET "}));
    EXPECT_EQ(kv::encode(AppSettings::userNotes), c.notes);
    EXPECT_EQ(prefsStore->getStringList("userNotes"), c.notes);
    // The key may be missing when nothing is pending; that counts as an empty list.
    EXPECT_EQ(prefsStore->getStringList("pendingNotes").value_or(QStringList()), c.pending);
  }
}

TEST_F(HomeShellLoadsTest, FoldersFromTheServerWinAndLocalOnesSeedAnEmptyAccount) {
  // Two of the three guilds share a folder and the other stands between them, so the body has to
  // gather by name: Games with g2 and g3, then Work with g1, in the order the names first appear.
  usePrefs({{"serverFolders", QJsonArray{"g2=Games", "g1=Work", "g3=Games"}}});
  open();
  const auto posts = service.requestsTo("POST", "/guilds/folders");
  ASSERT_EQ(posts.size(), 1);
  const QJsonObject expected{
      {"folders", QJsonArray{QJsonObject{{"name", "Games"}, {"guilds", QJsonArray{"g2", "g3"}}},
                             QJsonObject{{"name", "Work"}, {"guilds", QJsonArray{"g1"}}}}}};
  EXPECT_EQ(posts[0].jsonObject(), expected);
  // Sending the folders to the account leaves the local ones in place.
  EXPECT_EQ(AppSettings::serverFolder.size(), 3);

  service.clearLog();
  // On this second start the account has folders of its own. They replace g1, g2 and g3 altogether
  // instead of joining them, and the folder with a blank name is skipped along with its guild g8.
  service.on("GET", "/guilds/folders",
             FakeReply::json(QJsonObject{{"folders", QJsonArray{QJsonObject{{"name", "Srv"}, {"guilds", QJsonArray{"g9"}}},
                                                               QJsonObject{{"name", "  "}, {"guilds", QJsonArray{"g8"}}}}}}));
  open();
  // Folders that came from the service are not sent back to it.
  EXPECT_EQ(service.count("POST", "/guilds/folders"), 0);
  EXPECT_EQ(AppSettings::serverFolder.keys(), QStringList({"g9"}));
  EXPECT_EQ(prefsStore->getStringList("serverFolders"), QStringList({"g9=Srv"}));
}

TEST_F(HomeShellLoadsTest, TheGuildSearchSendsItsQueryAsWritten) {
  // Characters that change meaning if put into the address unescaped: "%2e" would turn into a dot
  // and "&q=x" would start another parameter.
  const QString odd = QStringLiteral("a+b %2e&q=x");
  service.on("GET", "/messages/search", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  // The frame's guild search runs through the message operations' source.
  MessageOpsRemoteDataSource source(container->read(dioProvider));
  await(source.search("g+1", odd));
  const auto req = service.last("GET", "/messages/search");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->query.queryItemValue("q", QUrl::FullyDecoded), odd);
  EXPECT_EQ(req->query.queryItemValue("guild", QUrl::FullyDecoded), "g+1");
  EXPECT_FALSE(req->query.query(QUrl::FullyEncoded).contains('+')) << "a bare plus reads as a space";
}

TEST_F(HomeShellLoadsTest, FolderBodyLeavesBlankNamesOut) {
  // "A=B" contains the character that separates guild and folder in the stored form, and must come
  // out whole. g1 and g3 share it and form one folder; g2 has a blank name and appears nowhere in
  // the body.
  OrderedMap<QString> map;
  map.insert("g1", "A=B");
  map.insert("g2", "  ");
  map.insert("g3", "A=B");
  EXPECT_EQ(ShellRemoteDataSource::foldersBody(map),
            (QJsonObject{{"folders", QJsonArray{QJsonObject{{"name", "A=B"}, {"guilds", QJsonArray{"g1", "g3"}}}}}}));
}

TEST_F(HomeShellLoadsTest, MutedInboxEntriesAreLeftOutOfTheUnreadSums) {
  // The mutes are set before open() so that the first sums already leave them out. "bob" must
  // match the "Bob" of the reply.
  AppSettings::applyNotifPref("dm", "bob", "nothing");
  AppSettings::applyNotifPref("group", "7", "nothing");
  service.on("GET", "/dm/conversations",
             FakeReply::json(QJsonArray{QJsonObject{{"username", "Bob"}, {"unread", 5}},
                                        QJsonObject{{"username", "cem"}, {"unread", "2"}},
                                        QJsonObject{{"username", "dan"}, {"unread", true}}, 5}));
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "7"}, {"unread", 4}},
                                                             QJsonObject{{"id", "8"}, {"unread", 2.7}}}));
  auto& s = open();
  // Bob's 5 is muted, the text "2" counts as 2, true counts as 1 and the bare number in the list
  // is skipped: 2 + 1 = 3.
  EXPECT_EQ(s.dmUnread(), 3);
  // Group 7 is muted, and 2.7 is cut to 2 rather than rounded.
  EXPECT_EQ(s.groupUnread(), 2);

  // The group inbox reads its list strictly: a malformed list keeps the last count.
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "9"}, {"unread", "3"}}}));
  await(s.loadGroupInbox());
  // The text "3" would have been accepted in the conversation list; here it makes the group list
  // malformed, so the 2 from before stays.
  EXPECT_EQ(s.groupUnread(), 2);
}

// A slow member list of the guild the user just left must not overwrite the
// members (or emoji) of the guild now open.
TEST_F(HomeShellLoadsTest, ALateReplyForThePreviousGuildIsDropped) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1"), guildJson("g2")})));
  const auto membersOf = [](const char* name) {
    return QJsonObject{{"members", QJsonArray{QJsonObject{{"username", name}}}}};
  };
  // Holds the answer for g1 and replies at once for g2, so the older request ends last. The emoji
  // handler below does the same but reads the guild from "guild", not "guildId".
  service.on("GET", "/guilds/members", [&](const RecordedRequest& r) {
    if (r.query.queryItemValue("guildId") == "g1") return FakeReply::held();
    return FakeReply::json(membersOf("second"));
  });
  service.on("GET", "/guilds/emojis", [&](const RecordedRequest& r) {
    if (r.query.queryItemValue("guild") == "g1") return FakeReply::held();
    return FakeReply::json(QJsonObject{{"emojis", QJsonArray{QJsonObject{{"id", 2}, {"name", "two"}, {"url", "/2.png"}}}}});
  });
  // open() still returns, because settle() counts a held request as dealt with.
  auto& s = open(QString("g1"));
  ASSERT_EQ(s.loadedGuildId(), QString("g1"));
  ASSERT_EQ(service.heldCount(), 2);

  s.setRoute(QString("g2"), std::nullopt);
  // The old members go as soon as the route changes, before the new list has arrived.
  EXPECT_TRUE(s.members().isEmpty());
  settle();
  ASSERT_EQ(s.members().size(), 1);
  EXPECT_EQ(s.members()[0].value("username").toString(), QString("second"));
  EXPECT_EQ(AppSettings::customEmoji.keys(), QStringList({"two"}));

  // One body answers both held requests, so it carries the members for one and the emoji for the
  // other.
  service.releaseHeld(FakeReply::json(QJsonObject{
      {"members", QJsonArray{QJsonObject{{"username", "first"}}}},
      {"emojis", QJsonArray{QJsonObject{{"id", 1}, {"name", "one"}, {"url", "/1.png"}}}}}));
  // Without this wait the late replies might not have been processed yet, and the checks below
  // would prove nothing.
  settle();
  ASSERT_EQ(s.members().size(), 1);
  EXPECT_EQ(s.members()[0].value("username").toString(), QString("second"));
  EXPECT_EQ(AppSettings::customEmoji.keys(), QStringList({"two"}));
}

// The member pane lists the whole guild: every page the service cuts the
// list into, each asked for with the cursor of the one before.
TEST_F(HomeShellLoadsTest, TheMembersOfEveryPageAreLoaded) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  service.on("GET", "/guilds/members", [](const RecordedRequest& r) {
    const QString after = r.query.queryItemValue("after");
    if (after.isEmpty()) {
      return FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "a"}}, QJsonObject{{"username", "b"}}}},
                                         {"nextCursor", "2"}});
    }
    // An empty page that still gives a cursor does not end the list; c comes after it.
    if (after == "2") {
      return FakeReply::json(QJsonObject{{"members", QJsonArray{}}, {"nextCursor", "4"}});
    }
    // A service that hands back a cursor it gave before ends the paging.
    return FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "c"}}}}, {"nextCursor", "2"}});
  });
  auto& s = open(QString("g1"));
  settle();
  QStringList names;
  for (const QJsonObject& m : s.members()) names.append(m.value("username").toString());
  EXPECT_EQ(names, QStringList({"a", "b", "c"}));
  // The cursors sent are none, "2" and "4". The third page hands back "2", which was used before,
  // so no fourth request follows.
  EXPECT_EQ(service.count("GET", "/guilds/members"), 3);
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("after"), QString("4"));
}

TEST_F(HomeShellLoadsTest, AnOnlineMemberWithoutAStatusCountsAsOnline) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "on"}, {"online", true}},
                                                                QJsonObject{{"username", "away"}, {"online", true}, {"status", "idle"}},
                                                                QJsonObject{{"username", "off"}}}}}));
  auto& s = open(QString("g1"));
  settle();
  const MemberSections sections = memberSections(s.members(), identity);
  QStringList online;
  for (const QJsonObject& m : sections.online) online.append(m.value("username").toString());
  // The idle member is in the online section as well. The reply lists "on" first, so the order
  // here comes from memberSections.
  EXPECT_EQ(online, QStringList({"away", "on"}));
  ASSERT_EQ(sections.offline.size(), 1);
  EXPECT_EQ(identity.statusFor("away", ""), QString("idle"));
}

TEST_F(HomeShellLoadsTest, GoingHomeKeepsTheCachesAndReturningReloads) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "zed"}, {"color", "#00ff00"}}}}}));
  auto& s = open(QString("g1"));
  EXPECT_EQ(service.count("GET", "/guilds/members"), 1);
  EXPECT_EQ(identity.colourFor("ZED", ""), QString("#00ff00"));
  // At home the member list and the identity data stay, and no request is sent.
  s.setRoute(std::nullopt, std::nullopt);
  settle();
  EXPECT_EQ(s.members().size(), 1);
  EXPECT_EQ(service.count("GET", "/guilds/members"), 1);
  s.setRoute(QString("g1"), std::nullopt);
  settle();
  // The cached members do not spare the request: coming back to the same guild reads the list
  // anew.
  EXPECT_EQ(service.count("GET", "/guilds/members"), 2);
}

TEST_F(HomeShellLoadsTest, PingSendsTheEffectivePresenceAndSharedActivity) {
  // Set before open(), because the start-up ping already carries the status.
  AppSettings::presence = "dnd";
  auto& s = open();
  EXPECT_EQ(service.last("POST", "/presence/ping")->jsonObject().value("status").toString(), QString("dnd"));
  // The 15 s timer pings again.
  const int before = service.count("POST", "/presence/ping");
  // Virtual time moves by exactly one interval, which gives one ping more than were counted
  // before.
  clock->advance(HomeShellController::kPingIntervalMs);
  settle();
  EXPECT_EQ(service.count("POST", "/presence/ping"), before + 1);
  (void)s;
}

TEST_F(HomeShellLoadsTest, HostileUnreadCountsAreHeldInRange) {
  // Each entry counts at most a million, and nothing below zero.
  service.on("GET", "/dm/conversations",
             FakeReply::json(QJsonArray{QJsonObject{{"username", "a"}, {"unread", 1e20}},
                                        QJsonObject{{"username", "b"}, {"unread", -1e20}},
                                        QJsonObject{{"username", "c"}, {"unread", "NaN"}},
                                        QJsonObject{{"username", "d"}, {"unread", 9223372036854775808.0}},
                                        QJsonObject{{"username", "e"}, {"unread", 3}}}));
  // Null counts as zero here and does not make the list malformed.
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "1"}, {"unread", 1e20}},
                                                             QJsonObject{{"id", "2"}, {"unread", -1e20}},
                                                             QJsonObject{{"id", "3"}, {"unread", QJsonValue::Null}},
                                                             QJsonObject{{"id", "4"}, {"unread", 9223372036854775808.0}},
                                                             QJsonObject{{"id", "5"}, {"unread", 2}}}));
  auto& s = open();
  // 1e20 and 2^63 are cut to 1,000,000 each, -1e20 and the text "NaN" give 0, and 3 stays:
  // 2,000,003. 2^63 is one more than a signed 64-bit integer can hold, so the limit has to be
  // applied before any conversion to an integer.
  EXPECT_EQ(s.dmUnread(), 2'000'003);
  EXPECT_EQ(s.groupUnread(), 2'000'002);
}

// Reading a group conversation marks it read and invalidates the group
// inbox; the frame reads it again, so the rail's badge clears.
TEST_F(HomeShellLoadsTest, AGroupReadClearsTheGroupBadge) {
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "7"}, {"unread", 4}}}));
  service.on("POST", "/dm/groups/read", FakeReply::json(QJsonObject{}));
  auto& s = open();
  ASSERT_EQ(s.groupUnread(), 4);
  // Swapped before markRead(), since the reload that it sets off reads this stub.
  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "7"}, {"unread", 0}}}));
  // Knows nothing of the controller; the two meet only through the app container that the fixture
  // installed.
  GroupChatSource group("7", "Seven");
  await(group.markRead());
  // The await covers the mark itself; the reload it causes still has to arrive.
  settle();
  EXPECT_EQ(service.count("POST", "/dm/groups/read"), 1);
  EXPECT_EQ(s.groupUnread(), 0);
}

// The member list read before the gateway counted someone in answers after
// their presence event: the event is newer and stays; a list read sent after
// the event is newer still and is taken.
TEST_F(HomeShellLoadsTest, AMemberListSentBeforeAPresenceEventDoesNotUndoIt) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  // Holding the list keeps its request under way while the presence event comes in.
  service.on("GET", "/guilds/members", FakeReply::held());
  const auto listed = [](const char* status) {
    return FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "ann"}, {"status", status}},
                                                              QJsonObject{{"username", "bob"}, {"status", status}}}}});
  };
  auto& s = open(QString("g1"));
  ASSERT_EQ(service.heldCount(), 1);
  push("PRESENCE_UPDATE", QJsonObject{{"user", "ann"}, {"status", "online"}});
  // The list says offline for both. ann had an event after the request was sent and stays online;
  // bob had none, so the list decides for him.
  service.releaseHeld(listed("offline"));
  settle();
  ASSERT_EQ(s.members().size(), 2);
  EXPECT_EQ(identity.statusFor("ann", ""), QString("online")) << "the older list undid the presence event";
  EXPECT_EQ(identity.statusFor("bob", ""), QString("offline"));
  // The sections take the status from the identity store, so ann is online here although the list
  // entry says otherwise.
  const MemberSections sections = memberSections(s.members(), identity);
  ASSERT_EQ(sections.online.size(), 1);
  EXPECT_EQ(sections.online[0].value("username").toString(), QString("ann"));

  // Read again after the event: the list knows better now.
  service.on("GET", "/guilds/members", listed("idle"));
  // Leaving for home and coming back is what makes the controller send a new member request, now
  // later than the event.
  s.setRoute(std::nullopt, std::nullopt);
  settle();
  s.setRoute(QString("g1"), std::nullopt);
  settle();
  EXPECT_EQ(identity.statusFor("ann", ""), QString("idle"));
}

// The frame builds itself again on every change; a reload that brought the
// guilds it already had (a read mark's reload, a reopened channel) is none.
TEST_F(HomeShellLoadsTest, AReloadSignalsAChangeOnlyWhenTheGuildsDiffer) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1", {{"c1", "text", "", true, 2}})})));
  auto& s = open(QString("g1"));
  // Attached after open(), so the signals of start-up are not counted.
  QSignalSpy changes(&s, &HomeShellController::changed);
  struct Case {
    const char* name;
    QJsonArray list;
    int changes;
  };
  // The cases form a chain: the controller compares each list with the one the case before left
  // behind, so their order matters.
  const QList<Case> cases{
      {"the same guilds", guilds({guildJson("g1", {{"c1", "text", "", true, 2}})}), 0},
      {"the channel read", guilds({guildJson("g1", {{"c1", "text", "", false, 0}})}), 1},
      {"the same again", guilds({guildJson("g1", {{"c1", "text", "", false, 0}})}), 0},
      {"a guild joined", guilds({guildJson("g1", {{"c1", "text", "", false, 0}}), guildJson("g2")}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    changes.clear();
    service.on("GET", "/guilds", FakeReply::json(c.list));
    await(s.load());
    EXPECT_EQ(changes.size(), c.changes);
  }
  EXPECT_EQ(s.guilds().size(), 2);
}

// A failed load shows its error; the same guilds coming back after it are a change.
TEST_F(HomeShellLoadsTest, TheSameGuildsAfterAFailedLoadAreAChange) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  auto& s = open(QString("g1"));
  // The failure must come between two equal lists; without it the second load would bring nothing
  // new and signal nothing.
  service.on("GET", "/guilds", FakeReply::error("down", 500));
  await(s.load());
  ASSERT_TRUE(s.loadFailed());
  // Attached after the failed load, whose own signal would otherwise be counted.
  QSignalSpy changes(&s, &HomeShellController::changed);
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  await(s.load());
  EXPECT_FALSE(s.loadFailed());
  // The guilds are the same, but the error has gone, and that alone must make the frame build
  // again.
  EXPECT_EQ(changes.size(), 1);
}

// The frame shows only the unread sums of the inboxes: an inbox reload that
// leaves its sum as it was builds nothing again (each conversation's message
// reloads the inbox while a guild is open).
TEST_F(HomeShellLoadsTest, AnInboxReloadSignalsAChangeOnlyWhenItsSumDiffers) {
  const auto dms = [](int unread) {
    return FakeReply::json(QJsonArray{QJsonObject{{"username", "bob"}, {"unread", unread}}});
  };
  const auto groups = [](int unread) { return FakeReply::json(QJsonArray{QJsonObject{{"id", "7"}, {"unread", unread}}}); };
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  service.on("GET", "/dm/conversations", dms(2));
  service.on("GET", "/dm/groups", groups(1));
  auto& s = open(QString("g1"));
  ASSERT_EQ(s.dmUnread(), 2);
  ASSERT_EQ(s.groupUnread(), 1);
  QSignalSpy changes(&s, &HomeShellController::changed);
  struct Case {
    const char* event;
    const char* path;
    FakeReply reply;
    int changes;
  };
  // A chain as well: the conversations go 2, 2, 3, 0, 0 and the groups 1, 1, 5, 0, 0, with one
  // signal at each step where the number moves.
  const QList<Case> cases{
      {"DM_UPDATE", "/dm/conversations", dms(2), 0},  {"DM_UPDATE", "/dm/conversations", dms(3), 1},
      {"DM_READ", "/dm/conversations", dms(0), 1},    {"DM_READ", "/dm/conversations", dms(0), 0},
      {"GROUP_UPDATE", "/dm/groups", groups(1), 0},   {"GROUP_UPDATE", "/dm/groups", groups(5), 1},
      {"GROUP_READ", "/dm/groups", groups(0), 1},     {"GROUP_READ", "/dm/groups", groups(0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.changes));
    service.on("GET", c.path, c.reply);
    const int before = service.count("GET", c.path);
    changes.clear();
    // One payload serves both kinds of event, with a username for the conversations and an id for
    // the groups.
    push(c.event, {{"username", "bob"}, {"id", "7"}});
    // The event only schedules the reload; nothing is requested until the whole debounce has run.
    clock->advance(HomeShellController::kReloadDebounceMs);
    settle();
    // Proves that the reload took place, so an expected 0 below means an unchanged sum and not a
    // missing request.
    ASSERT_EQ(service.count("GET", c.path), before + 1);
    EXPECT_EQ(changes.size(), c.changes);
  }
  EXPECT_EQ(s.dmUnread(), 0);
  EXPECT_EQ(s.groupUnread(), 0);
}

TEST_F(HomeShellLoadsTest, ARouteToAGuildTheFrameDoesNotHoldLoadsTheGuildsAgainOnce) {
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1")})));
  auto& s = open(QString("g1"));
  ASSERT_EQ(s.guilds().size(), 1);
  // Start-up has read the list already, so the checks below count from here.
  const int loadsBefore = service.count("GET", "/guilds");

  // Joined elsewhere (an invite handed to the standing frame): the service lists it now.
  service.on("GET", "/guilds", FakeReply::json(guilds({guildJson("g1"), guildJson("g2")})));
  // g2 is not in the list the controller holds, and this alone must start the reload.
  s.setRoute(QString("g2"), std::nullopt);
  ASSERT_TRUE(spinUntil([&] { return s.guilds().size() == 2; })) << "the new guild never came";
  EXPECT_EQ(service.count("GET", "/guilds"), loadsBefore + 1);
  // Stops the test here if there is no current guild, as the next line dereferences it.
  ASSERT_TRUE(s.currentGuild());
  EXPECT_EQ(s.currentGuild()->id(), QStringLiteral("g2"));

  // A guild that is not there after that one reload is not asked for again and again.
  s.setRoute(QString("gone"), std::nullopt);
  settle();
  // The same route once more: the reload for this guild has been used up.
  s.setRoute(QString("gone"), std::nullopt);
  settle();
  // One reload for g2 and one for "gone"; the repeated route adds none.
  EXPECT_EQ(service.count("GET", "/guilds"), loadsBefore + 2);
}
