#include "core/app_kernel/app_settings.h"
#include "features/social/profile/data/datasources/profile_remote_data_source.h"
#include "features/social/profile/data/models/profile_model.h"
#include "features/social/profile/presentation/controllers/mutual_servers_notifier.h"
#include "features/social/profile/presentation/controllers/note_sync.h"
#include "features/social/profile/presentation/controllers/profile_notifier.h"
#include "features/social/profile/profile_providers.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ProfileDataLayerTest : public GuildAdminEnv {
 protected:
  ProfileDataLayerTest() { AppSettings::resetForTesting(); }
  ~ProfileDataLayerTest() override { AppSettings::resetForTesting(); }
  std::shared_ptr<ProfileRemoteDataSource> source() { return read(profileRemoteDataSourceProvider); }
};

}  // namespace

TEST(ProfileReaderTest, FlagsCountOnlyForTrueAndTextsMustBeTexts) {
  const Profile p = ProfileModel::fromJson(
      "Ada", QJsonObject{{"premium", "true"}, {"bot", 1}, {"status", "dnd"},
                         {"connections", QJsonArray{"x", QJsonObject{{"type", "github"}, {"verified", 1}}}}});
  EXPECT_EQ(p.username, "Ada");
  EXPECT_FALSE(p.premium);
  EXPECT_FALSE(p.bot);
  EXPECT_EQ(p.status, "dnd");
  EXPECT_EQ(p.connections, (QList<Connection>{{"github", "", "", false}}));
  EXPECT_TRUE(ProfileModel::fromJson("a", QJsonObject{{"premium", true}, {"bot", true}}).bot);
  EXPECT_TRUE(ProfileModel::fromJson("a", QJsonObject{}).connections.isEmpty());
  EXPECT_THROW(ProfileModel::fromJson("a", QJsonObject{{"bio", 5}}), JsonTypeError);
  EXPECT_EQ(ProfileModel::toMap(p).value("connections").toArray().first().toObject().value("type"), "github");
}

TEST_F(ProfileDataLayerTest, TheUserNameTravelsAsWritten) {
  const QString odd = QStringLiteral("a+b %2e&x");
  service.on("GET", "/users/profile", FakeReply::json(QJsonObject{}));
  await(source()->getProfile(odd));
  const auto req = service.last("GET", "/users/profile");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->query.queryItemValue("username", QUrl::FullyDecoded), odd);
  EXPECT_FALSE(req->query.query(QUrl::FullyEncoded).contains('+')) << "a bare plus reads as a space";
}

TEST_F(ProfileDataLayerTest, ANotFoundProfileFailsWithItsText) {
  service.on("GET", "/users/profile", FakeReply::error("user not found", 404));
  auto ghost = read(profileProvider("ghost"));
  EXPECT_THROW(await(ghost->future()), ServerException);
  EXPECT_EQ(ghost->state().errorMessage(), "user not found");
}

TEST_F(ProfileDataLayerTest, MutualGuildsAreReadPerExactName) {
  service.on("GET", "/users/mutual", FakeReply::json(QJsonObject{{"guilds", QJsonArray{"Kervan", 7}}}));
  auto upper = read(mutualServersProvider("Ada"));
  auto lower = read(mutualServersProvider("ada"));
  EXPECT_NE(upper, lower);
  EXPECT_EQ(await(upper->future()), (QStringList{"Kervan", "7"}));
  await(lower->future());
  EXPECT_EQ(service.count("GET", "/users/mutual"), 2);
  EXPECT_EQ(service.requestsTo("GET", "/users/mutual").first().query.queryItemValue("username"), "Ada");

  service.on("GET", "/users/mutual", FakeReply::error("x", 500));
  auto failing = read(mutualServersProvider("bob"));
  EXPECT_FALSE(await(failing->future()));
  EXPECT_EQ(failing->error()->statusCode, 500);
}

TEST_F(ProfileDataLayerTest, NotesAndFoldersAreReadAsMaps) {
  service.on("GET", "/notes",
             FakeReply::json(QJsonObject{{"notes", QJsonArray{QJsonObject{{"user", "ada"}, {"note", ""}},
                                                              QJsonObject{{"note", "orphan"}}, 3}}}));
  const OrderedMap<QString> notes = await(source()->getNotes());
  EXPECT_EQ(notes.keys(), QStringList{"ada"});
  EXPECT_EQ(notes.value("ada", "missing"), "");

  service.on("GET", "/guilds/folders",
             FakeReply::json(QJsonObject{{"folders", QJsonArray{QJsonObject{{"name", "A"}, {"guilds", QJsonArray{"1", 2}}},
                                                                QJsonObject{{"name", ""}, {"guilds", QJsonArray{"3"}}},
                                                                QJsonObject{{"name", "B"}, {"guilds", QJsonArray{"1"}}}}}}));
  const OrderedMap<QString> folders = await(source()->getGuildFolders());
  EXPECT_EQ(folders.value("1", ""), "B");
  EXPECT_EQ(folders.value("2", ""), "A");
  EXPECT_FALSE(folders.contains("3"));

  service.on("GET", "/notes", FakeReply::error("x", 500));
  EXPECT_THROW(await(source()->getNotes()), ServerException);
}

TEST_F(ProfileDataLayerTest, FoldersAreSentGroupedByNameInFirstSeenOrder) {
  OrderedMap<QString> folders;
  folders.insert("1", "Games");
  folders.insert("2", " ");
  folders.insert("3", "Games");
  folders.insert("4", "Work");
  service.on("POST", "/guilds/folders", FakeReply::error("ignored", 500));
  await(source()->setGuildFolders(folders));
  EXPECT_EQ(service.last("POST", "/guilds/folders")->jsonObject(),
            (QJsonObject{{"folders", QJsonArray{QJsonObject{{"name", "Games"}, {"guilds", QJsonArray{"1", "3"}}},
                                                QJsonObject{{"name", "Work"}, {"guilds", QJsonArray{"4"}}}}}}));
  await(source()->setGuildFolders({}));
  EXPECT_EQ(service.last("POST", "/guilds/folders")->jsonObject(), (QJsonObject{{"folders", QJsonArray{}}}));
}

TEST_F(ProfileDataLayerTest, NotesAreStoredTrimmedAndSentAfterTheDebounce) {
  service.on("POST", "/notes", FakeReply::empty(200));
  NoteSync sync;
  sync.edit("ada", "  hello  ");
  EXPECT_EQ(AppSettings::userNotes.value("ada", ""), "hello");
  clock->advance(899);
  EXPECT_EQ(service.count("POST", "/notes"), 0);
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notes") == 1; }));
  EXPECT_EQ(service.last("POST", "/notes")->jsonObject(), (QJsonObject{{"user", "ada"}, {"note", "hello"}}));

  sync.edit("ada", "   ");
  EXPECT_FALSE(AppSettings::userNotes.contains("ada"));
  clock->advance(900);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notes") == 2; }));
  EXPECT_EQ(service.last("POST", "/notes")->jsonObject(), (QJsonObject{{"user", "ada"}, {"note", ""}}));
}

// An edit is marked pending until the service takes it, so a quit inside
// the debounce or a refused write leaves it for the next start.
TEST_F(ProfileDataLayerTest, AnEditStaysMarkedPendingUntilTheServiceTakesIt) {
  AppSettings::pendingNotes.clear();
  service.on("POST", "/notes", FakeReply::error("busy", 503));
  NoteSync sync;
  sync.edit("ada", "draft");
  EXPECT_TRUE(AppSettings::pendingNotes.contains("ada")) << "a quit now would lose the edit";
  clock->advance(NoteSync::kDebounceMs);
  ASSERT_TRUE(spinUntil([&] { return sync.unsent().contains("ada"); }));
  EXPECT_TRUE(AppSettings::pendingNotes.contains("ada"));
  service.on("POST", "/notes", FakeReply::empty(200));
  sync.retryUnsent();
  EXPECT_TRUE(spinUntil([&] { return !AppSettings::pendingNotes.contains("ada"); }));
}

// Editing B's note within 900 ms of A's used to cancel A's write.
TEST_F(ProfileDataLayerTest, EditingAnotherUsersNoteKeepsTheFirstWrite) {
  service.on("POST", "/notes", FakeReply::empty(200));
  NoteSync sync;
  sync.edit("ada", "first");
  clock->advance(500);
  sync.edit("bob", "second");
  sync.edit("ada", "first again");
  clock->advance(900);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notes") == 2; }));
  QList<QJsonObject> sent;
  for (const auto& r : service.requestsTo("POST", "/notes")) sent.append(r.jsonObject());
  EXPECT_TRUE(sent.contains(QJsonObject({{"user", "ada"}, {"note", "first again"}})));
  EXPECT_TRUE(sent.contains(QJsonObject({{"user", "bob"}, {"note", "second"}})));
}

// A refused or lost write used to be dropped.
TEST_F(ProfileDataLayerTest, AnUnsentNoteIsSentAgainWithTheNextWrite) {
  service.on("POST", "/notes", FakeReply::error("busy", 503));
  NoteSync sync;
  sync.edit("ada", "keep me");
  clock->advance(900);
  ASSERT_TRUE(spinUntil([&] { return sync.unsent().contains("ada"); }));

  service.on("POST", "/notes", FakeReply::empty(200));
  sync.edit("bob", "other");
  clock->advance(900);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notes") == 3; }));
  EXPECT_EQ(service.requestsTo("POST", "/notes").last().jsonObject(), (QJsonObject{{"user", "ada"}, {"note", "keep me"}}));
  EXPECT_TRUE(spinUntil([&] { return sync.unsent().isEmpty(); }));

  // A newer edit replaces the note that waits for another try.
  service.on("POST", "/notes", FakeReply::dropped());
  sync.edit("ada", "old");
  clock->advance(900);
  ASSERT_TRUE(spinUntil([&] { return sync.unsent().contains("ada"); }));
  sync.edit("ada", "new");
  EXPECT_FALSE(sync.unsent().contains("ada"));
  service.on("POST", "/notes", FakeReply::empty(200));
  const int before = service.count("POST", "/notes");
  sync.retryUnsent();
  EXPECT_EQ(service.count("POST", "/notes"), before);
  clock->advance(900);
  ASSERT_TRUE(spinUntil([&] { return service.requestsTo("POST", "/notes").last().jsonObject().value("note") == "new"; }));
}
