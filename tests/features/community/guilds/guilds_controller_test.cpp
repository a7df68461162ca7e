/*
 * Drives the guilds controller against a fake service and checks what lands in its state, what
 * reaches the caller and which requests go out. Reading the provider starts the first list load;
 * refresh and successful create or join calls load the list again, while fetchFresh and the plain
 * reads return or throw without touching the state. Replies must be scripted before the call that
 * uses them, and a later script for the same route replaces the earlier one. Request counts then
 * prove whether a reload happened.
 */
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "core/network/read_list.h"

#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/guilds_test_env.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Names follow from the ids, so "g1" becomes "Oda g1" and tests can compare ids alone.
QJsonArray guildList(std::initializer_list<const char*> ids) {
  QJsonArray out;
  for (const char* id : ids) out.append(QJsonObject{{"id", id}, {"name", QString("Oda ") + id}});
  return out;
}

// Keeps the list order, so comparisons catch a reordered list as well as a wrong one.
QStringList ids(const QList<Guild>& guilds) {
  QStringList out;
  for (const auto& g : guilds) out << g.id();
  return out;
}

// Records analytics names through a hook that lives outside the fixture, so the hook is set and
// cleared together with it.
class GuildsControllerTest : public GuildsEnv {
 protected:
  GuildsControllerTest() {
    guildsAnalyticsHook() = [this](const QString& name) { events << name; };
  }
  // The hook's lambda holds this. Left in place, it would write to a destroyed fixture when later
  // code records an event.
  ~GuildsControllerTest() override { guildsAnalyticsHook() = nullptr; }

  // The controller after its first load has ended.
  std::shared_ptr<GuildsController> loaded() {
    // Script the list reply before calling this, since the read starts the load. It returns once
    // loading ends, in data or in error, so callers must check which. EXPECT is used because
    // ASSERT cannot appear in a function that returns a value.
    auto c = read(guildsControllerProvider);
    EXPECT_TRUE(spinUntil([&] { return !c->state().isLoading(); }));
    return c;
  }

  QStringList events;
};

}  // namespace

TEST_F(GuildsControllerTest, FirstReadLoadsTheListInReplyOrder) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g2", "g1"})));
  auto c = read(guildsControllerProvider);
  // The read returns before the reply is handled, so the loading state can be seen here and the
  // list is still empty.
  EXPECT_TRUE(c->state().isLoading());
  EXPECT_TRUE(c->currentGuilds().isEmpty());
  ASSERT_TRUE(spinUntil([&] { return !c->state().isLoading(); }));
  ASSERT_TRUE(c->state().hasData());
  EXPECT_EQ(ids(c->currentGuilds()), QStringList({"g2", "g1"}));
  EXPECT_FALSE(c->failure());
  // The same controller for the life of the container.
  EXPECT_EQ(read(guildsControllerProvider), c);
  // The second read gave back the same controller and did not send another request.
  EXPECT_EQ(service.count("GET", "/guilds"), 1);
}

// A row with a list expects data; a row without one expects an error state. When failure is also
// empty, the error must still be a server failure, but one without a status code.
TEST_F(GuildsControllerTest, LoadOutcomesLandInTheState) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<QStringList> list;  // none: an error state
    std::optional<Failure> failure;   // checked when it has a status
  };
  const QList<Case> cases{
      {"null is an empty list", FakeReply::raw("null", 200, "application/json"), QStringList{}, std::nullopt},
      {"an object is an error", FakeReply::json(QJsonObject{{"guilds", guildList({"g1"})}}), std::nullopt,
       std::nullopt},
      {"503 with an error text", FakeReply::error("bakımda", 503), std::nullopt, ServerFailure("bakımda", 503)},
      {"500 not JSON", FakeReply::raw("<html>", 500, "text/html"), std::nullopt, ServerFailure(kDefaultFailText, 500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain second read would return the controller that already loaded. Setting the base URL
    // again, even to the same address, makes the next read start a new one for this row.
    useBaseUrl(QUrl(service.baseUrl()));
    service.on("GET", "/guilds", c.reply);
    auto controller = loaded();
    if (c.list) {
      ASSERT_TRUE(controller->state().hasData());
      EXPECT_EQ(ids(controller->state().value()), *c.list);
      continue;
    }
    // Both checks must hold before failure is dereferenced below.
    ASSERT_TRUE(controller->state().hasError());
    ASSERT_TRUE(controller->failure());
    EXPECT_TRUE(controller->failure()->isServer());
    EXPECT_EQ(controller->state().errorMessage(), controller->failure()->message);
    EXPECT_TRUE(controller->currentGuilds().isEmpty());
    if (c.failure) {
      EXPECT_EQ(*controller->failure(), *c.failure);
    } else {
      // The object reply arrived with a good HTTP status and failed only on its shape, so there is
      // no error status to report.
      EXPECT_FALSE(controller->failure()->statusCode);
    }
  }
}

// A failed refresh is reported twice: it is thrown to the caller and also stored, where it
// replaces the list that was shown.
TEST_F(GuildsControllerTest, RefreshStoresWithoutLoadingStepAndThrowsItsFailure) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();
  QList<bool> loadingSeen;
  // Samples the state at every change, so a passing loading step would be recorded even though it
  // is over when refresh ends.
  QObject::connect(c.get(), &GuildsController::changed, c.get(), [&] { loadingSeen << c->state().isLoading(); });

  service.on("GET", "/guilds", FakeReply::json(guildList({"g1", "g2"})));
  await(c->refresh());
  EXPECT_EQ(ids(c->currentGuilds()), QStringList({"g1", "g2"}));

  service.on("GET", "/guilds", FakeReply::error("bakımda", 503));
  EXPECT_EQ(await(thrownFailure(c->refresh())), ServerFailure("bakımda", 503));
  EXPECT_TRUE(c->state().hasError());
  EXPECT_EQ(c->failure(), ServerFailure("bakımda", 503));
  // One change for the good refresh and one for the failed one, neither of them in the loading
  // state.
  EXPECT_EQ(loadingSeen, QList<bool>({false, false}));

  // The old controller is let go before the address changes, so the next read starts over against
  // an address that refuses connections.
  c.reset();
  useBaseUrl(refusedUrl());
  auto offline = loaded();
  ASSERT_TRUE(offline->failure());
  EXPECT_TRUE(offline->failure()->isNetwork());
  EXPECT_FALSE(offline->failure()->message.isEmpty());
  const auto network = await(thrownFailure(offline->refresh()));
  ASSERT_TRUE(network);
  EXPECT_TRUE(network->isNetwork());
}

// Neither a good nor a failed fetch may emit changed. The call returns g1 and g2 while the state
// still holds g1 alone.
TEST_F(GuildsControllerTest, FetchFreshLeavesTheStateAlone) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();
  QSignalSpy changes(c.get(), &GuildsController::changed);

  service.on("GET", "/guilds", FakeReply::json(guildList({"g1", "g2"})));
  EXPECT_EQ(ids(await(c->fetchFresh())), QStringList({"g1", "g2"}));
  service.on("GET", "/guilds", FakeReply::error("bakımda", 503));
  EXPECT_EQ(await(thrownFailure(c->fetchFresh())), ServerFailure("bakımda", 503));

  EXPECT_EQ(ids(c->currentGuilds()), QStringList({"g1"}));
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(GuildsControllerTest, CreateReloadsOnSuccessOnly) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();

  service.on("POST", "/guilds/create", FakeReply::error("isim gerekli", 400));
  EXPECT_EQ(await(thrownFailure(c->create("", ""))), ServerFailure("isim gerekli", 400));
  // Still the single request from the first load: a refused create must not reload.
  EXPECT_EQ(service.count("GET", "/guilds"), 1);

  service.on("POST", "/guilds/create", FakeReply::json(QJsonObject{{"id", "g2"}}));
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1", "g2"})));
  EXPECT_EQ(await(thrownFailure(c->create("Yeni", ""))), std::nullopt);
  // An empty template is left out of the body instead of being sent as an empty text.
  EXPECT_EQ(service.last("POST", "/guilds/create")->json, QJsonValue(QJsonObject{{"name", "Yeni"}}));
  // The create reply carries only an id, so the new entry comes from the second list request.
  EXPECT_EQ(ids(c->currentGuilds()), QStringList({"g1", "g2"}));

  // The reload's failure goes to the state, not to the caller.
  service.on("GET", "/guilds", FakeReply::error("bakımda", 503));
  EXPECT_EQ(await(thrownFailure(c->create("Üçüncü", "gaming"))), std::nullopt);
  EXPECT_EQ(c->failure(), ServerFailure("bakımda", 503));
}

TEST_F(GuildsControllerTest, JoinRecordsReloadsAndReturnsTheId) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();

  service.on("POST", "/guilds/join", FakeReply::json(QJsonObject{{"id", 42}}));
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1", "42"})));
  // The numeric id 42 is handed back as text.
  EXPECT_EQ(await(c->join("DEMO2026")), "42");
  EXPECT_EQ(only("POST", "/guilds/join").json, QJsonValue(QJsonObject{{"inviteCode", "DEMO2026"}}));
  EXPECT_EQ(events, QStringList({"server_join"}));
  EXPECT_EQ(ids(c->currentGuilds()), QStringList({"g1", "42"}));

  service.on("POST", "/guilds/join", FakeReply::json(QJsonArray{}));
  // A reply without a usable id is still a successful join: the caller gets an empty text, and the
  // event and the reload happen as usual.
  EXPECT_EQ(await(c->join("X")), "");
  EXPECT_EQ(events, QStringList({"server_join", "server_join"}));
  // One request from the first load and one for each of the two successful joins.
  EXPECT_EQ(service.count("GET", "/guilds"), 3);

  service.on("POST", "/guilds/join", FakeReply::error("you are banned", 403));
  EXPECT_EQ(await(thrownFailure(c->join("Y"))), ServerFailure("you are banned", 403));
  // A refused join adds no event and no reload, and the list already loaded stays in the state.
  EXPECT_EQ(events.size(), 2);
  EXPECT_EQ(service.count("GET", "/guilds"), 3);
  EXPECT_TRUE(c->state().hasData());
}

TEST_F(GuildsControllerTest, ReadsReturnValuesOrThrowAndNeverTouchTheState) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();
  QSignalSpy changes(c.get(), &GuildsController::changed);

  service.on("GET", "/guilds/discover",
             FakeReply::json(QJsonObject{{"guilds", QJsonArray{QJsonObject{{"name", "Açık"}, {"members", 12}}}}}));
  const auto found = await(c->discover("aç"));
  ASSERT_EQ(found.size(), 1);
  // Discover results stay raw JSON objects, whereas the invites below are parsed into typed
  // values.
  EXPECT_EQ(found[0]["members"], QJsonValue(12));

  service.on("GET", "/guilds/invites",
             FakeReply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{{"code", "A"}, {"uses", 2}}}}}));
  const auto invites = await(c->getInvites("g1"));
  ASSERT_EQ(invites.size(), 1);
  EXPECT_EQ(invites[0].uses(), 2);

  service.on("GET", "/guilds/bans", FakeReply::json(QJsonObject{{"bans", QJsonArray{}}}));
  EXPECT_TRUE(await(c->getBans("g1")).isEmpty());

  // Four paths serve five calls, because getMembers and getMembersPage share the members path.
  for (const QString path : {"/guilds/discover", "/guilds/invites", "/guilds/bans", "/guilds/members"}) {
    service.on("GET", path, FakeReply::error("Yetkin yok", 403));
  }
  EXPECT_EQ(await(thrownFailure(c->discover("x"))), ServerFailure("Yetkin yok", 403));
  EXPECT_EQ(await(thrownFailure(c->getInvites("g1"))), ServerFailure("Yetkin yok", 403));
  EXPECT_EQ(await(thrownFailure(c->getBans("g1"))), ServerFailure("Yetkin yok", 403));
  EXPECT_EQ(await(thrownFailure(c->getMembers("g1"))), ServerFailure("Yetkin yok", 403));
  EXPECT_EQ(await(thrownFailure(c->getMembersPage("g1"))), ServerFailure("Yetkin yok", 403));
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(GuildsControllerTest, MarkReadNeverReports) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();
  service.on("POST", "/guilds/read", FakeReply::error("x", 500));
  // An empty text from thrownText means that nothing was thrown, so a status of 500 is swallowed
  // here.
  EXPECT_EQ(await(thrownText(c->markRead("g1"))), "");
  EXPECT_EQ(only("POST", "/guilds/read").json, QJsonValue(QJsonObject{{"guildId", "g1"}}));

  c.reset();
  useBaseUrl(refusedUrl());
  // The list load fails as well at this address, so this also shows that markRead stays silent on
  // a controller in its error state.
  EXPECT_EQ(await(thrownText(loaded()->markRead("g1"))), "");
}

// A failed leave or delete reaches the caller, so it never reads as done.
TEST_F(GuildsControllerTest, LeaveOrDeleteThrowsItsFailureAndNeverReloads) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();

  service.on("POST", "/guilds/delete", FakeReply::raw("<html>", 500, "text/html"));
  // The flag picks the route: true deletes and false leaves. An HTML body has no error text to
  // show, so the default message is used.
  EXPECT_EQ(await(thrownFailure(c->leaveOrDelete("g1", true))), ServerFailure(kDefaultFailText, 500));
  service.on("POST", "/guilds/leave", FakeReply::error("owner cannot leave", 400));
  EXPECT_EQ(await(thrownFailure(c->leaveOrDelete("g1", false))), ServerFailure("owner cannot leave", 400));

  service.on("POST", "/guilds/leave", FakeReply::empty(204));
  EXPECT_EQ(await(thrownFailure(c->leaveOrDelete("g1", false))), std::nullopt);
  EXPECT_EQ(service.last("POST", "/guilds/leave")->json, QJsonValue(QJsonObject{{"guildId", "g1"}}));
  EXPECT_EQ(service.count("GET", "/guilds"), 1);
  // Even after a successful leave the guild remains in the list, because this call does not
  // reload; it goes away only with a later load.
  EXPECT_EQ(ids(c->currentGuilds()), QStringList({"g1"}));

  service.on("POST", "/guilds/delete", FakeReply::held());
  const auto slow = timedOut<std::optional<Failure>>([&] { return thrownFailure(c->leaveOrDelete("g1", true)); });
  ASSERT_TRUE(slow);
  // A held reply runs into the timeout, which counts as a network failure and not as a server one.
  EXPECT_TRUE(slow->isNetwork());

  c.reset();
  useBaseUrl(refusedUrl());
  const auto refused = await(thrownFailure(loaded()->leaveOrDelete("g1", true)));
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->isNetwork());
}

// Boost hands refusals back as values instead of throwing, so the caller has to look at the
// status: 402 keeps the server's JSON, a timeout gives 408 and a refused connection gives 0, the
// last two with empty JSON.
TEST_F(GuildsControllerTest, BoostReturnsThePairOrEmptyAndZero) {
  service.on("GET", "/guilds", FakeReply::json(guildList({"g1"})));
  auto c = loaded();

  service.on("POST", "/guilds/boost", FakeReply::json(QJsonObject{{"error", "premium"}}, 402));
  const PostJsonResult hint = await(c->boost("g1", false));
  EXPECT_EQ(hint.status, 402);
  EXPECT_EQ(hint.json, (QJsonObject{{"error", "premium"}}));

  service.on("POST", "/guilds/unboost", FakeReply::held());
  const PostJsonResult slow = timedOut<PostJsonResult>([&] { return c->boost("g1", true); });
  // The service never answered, so this 408 is made on the client side.
  EXPECT_EQ(slow.status, 408);
  EXPECT_TRUE(slow.json.isEmpty());

  c.reset();
  useBaseUrl(refusedUrl());
  const PostJsonResult refused = await(loaded()->boost("g1", true));
  EXPECT_EQ(refused.status, 0);
  EXPECT_TRUE(refused.json.isEmpty());
}
