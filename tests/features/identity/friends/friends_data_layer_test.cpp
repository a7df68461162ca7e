/*
 * Checks the friends feature from JSON reading up to its controller, against a fake service that
 * answers with canned replies. One partly malformed document feeds both the reader test and the
 * fixture, which registers it as the GET /friends reply before a test body runs. Controller tests
 * wait for that first load, then swap the reply or the base URL and compare state, error and
 * request counts. A reply has to be registered before the call meant to receive it.
 */
#include "core/json/json_read.h"
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QJsonObject kOverview{
    {"friends", QJsonArray{QJsonObject{{"username", "ada"}, {"status", "online"}}, 7, "x",
                           QJsonObject{{"username", 5}, {"avatarColor", "#fff"}}}},
    {"incoming", QJsonArray{42, "bob"}},
    {"outgoing", "not a list"},
    {"blocked", QJsonArray{"eve"}},
};

class FriendsDataLayerTest : public GuildAdminEnv {
 protected:
  FriendsDataLayerTest() { service.on("GET", "/friends", FakeReply::json(kOverview)); }

  // A controller whose first load has ended.
  std::shared_ptr<FriendsController> loaded() {
    auto c = read(friendsControllerProvider);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(spinUntil([&] { return !c->isLoading(); }));
    return c;
  }
};

}  // namespace

TEST(FriendsReaderTest, ReadsListsLeniently) {
  const FriendsOverview o = FriendsOverviewModel::fromJson(kOverview).toEntity();
  // Four entries become two: 7 and "x" are dropped as non-objects, while the object whose username
  // is the number 5 stays with an empty username.
  EXPECT_EQ(o.friends, (QList<Friend>{{"ada", "online", "", ""}, {"", "", "", "#fff"}}));
  // Unlike a numeric username, a number in a plain name list is kept as text, so 42 reads as "42".
  EXPECT_EQ(o.incoming, (QStringList{"42", "bob"}));
  EXPECT_TRUE(o.outgoing.isEmpty());
  EXPECT_EQ(o.blocked, QStringList{"eve"});
  // The round trip starts from the already normalised entity, so it must lose nothing.
  EXPECT_EQ(FriendsOverviewModel::fromJson(FriendsOverviewModel{o}.toJson()).value, o);
  for (const QJsonValue& body : {QJsonValue(QJsonObject{}), QJsonValue(QJsonArray{1}), QJsonValue("x")}) {
    EXPECT_EQ(FriendsOverviewModel::fromJson(body).value, FriendsOverview{});
  }
}

TEST_F(FriendsDataLayerTest, TheFirstReadLoadsTheOverview) {
  auto c = loaded();
  ASSERT_TRUE(c->overview());
  EXPECT_EQ(c->overview()->incoming, (QStringList{"42", "bob"}));
  EXPECT_EQ(service.count("GET", "/friends"), 1);
}

// The profile card waits for the settled list; the friends page keeps
// showing the same one after it, however often it is asked for.
TEST_F(FriendsDataLayerTest, TheSettledOverviewIsACopyTheControllerKeeps) {
  auto c = loaded();
  // The second pass, and the overview() checks after the loop, would find empty lists if settled()
  // moved the controller's value out.
  for (int ask = 0; ask < 2; ++ask) {
    const std::optional<FriendsOverview> settled = await(c->settled());
    ASSERT_TRUE(settled) << ask;
    EXPECT_EQ(settled->incoming, (QStringList{"42", "bob"})) << ask;
  }
  ASSERT_TRUE(c->overview());
  EXPECT_EQ(c->overview()->incoming, (QStringList{"42", "bob"}));
  EXPECT_EQ(c->overview()->blocked, QStringList{"eve"});
}

TEST_F(FriendsDataLayerTest, EveryActionPostsToItsPathAndReloads) {
  auto c = loaded();
  for (FriendAction a : {FriendAction::request, FriendAction::accept, FriendAction::remove, FriendAction::block,
                         FriendAction::unblock}) {
    const QString path = "/friends/" + friendActionName(a);
    SCOPED_TRACE(path.toStdString());
    service.on("POST", path, FakeReply::empty());
    // Taken afresh on each pass, since every successful action adds one reload: 1 before the first
    // action, 2 before the second.
    const int before = service.count("GET", "/friends");
    EXPECT_TRUE(await(c->act(a, "Ada Lovelace")).isRight());
    EXPECT_EQ(service.last("POST", path)->jsonObject(), (QJsonObject{{"username", "Ada Lovelace"}}));
    EXPECT_EQ(service.count("GET", "/friends"), before + 1);
  }
}

TEST_F(FriendsDataLayerTest, ARefusedActionAnswersItsFailureAndNeitherReloadsNorChangesTheState) {
  auto c = loaded();
  const FriendsOverview before = *c->overview();
  service.on("POST", "/friends/block", FakeReply::error("zaten engelli", 409));
  const VoidResult r = await(c->act(FriendAction::block, "bob"));
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(r.failure(), ServerFailure("zaten engelli", 409));
  // Still the one request from the first load.
  EXPECT_EQ(service.count("GET", "/friends"), 1);
  EXPECT_EQ(*c->overview(), before);

  // With connections refused there is no HTTP status to report, so both the load and the action
  // must end in a network failure.
  useBaseUrl(refusedUrl());
  auto fresh = read(friendsControllerProvider);
  ASSERT_TRUE(spinUntil([&] { return !fresh->isLoading(); }));
  EXPECT_TRUE(fresh->error()->isNetwork());
  EXPECT_TRUE(await(fresh->act(FriendAction::accept, "bob")).failure().isNetwork());
}

TEST_F(FriendsDataLayerTest, AFailedRefreshReplacesTheOverviewByTheError) {
  auto c = loaded();
  service.on("GET", "/friends", FakeReply::error("bakım", 503));
  await(c->refresh());
  EXPECT_FALSE(c->overview());
  EXPECT_EQ(*c->error(), ServerFailure("bakım", 503));
}

// An older load answered after a newer one must not bring its list back.
TEST_F(FriendsDataLayerTest, ASupersededLoadIsIgnored) {
  auto c = loaded();
  service.on("GET", "/friends", FakeReply::held());
  bool firstDone = false;
  auto first = launch([&]() -> QCoro::Task<> {
    co_await c->refresh();
    firstDone = true;
  });
  // The older request must be held before the reply is swapped, or it could receive the newer list
  // itself.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));

  const QJsonObject newer{{"friends", QJsonArray{QJsonObject{{"username", "new"}}}}};
  service.on("GET", "/friends", FakeReply::json(newer));
  await(c->refresh());
  ASSERT_EQ(c->overview()->friends.size(), 1);
  EXPECT_EQ(c->overview()->friends.first().username, "new");

  service.releaseHeld(FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "old"}}}}}));
  // Waiting for the older refresh to finish gives its late answer the chance to overwrite the
  // list; checking sooner would prove nothing.
  ASSERT_TRUE(spinUntil([&] { return firstDone; }));
  EXPECT_EQ(c->overview()->friends.first().username, "new");
}
