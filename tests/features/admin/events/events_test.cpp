/*
 * Checks guild events from the JSON reader up to the controller. The reader is tested on its own
 * with plain objects; the other tests call the controller, and for failures also the data source
 * and repository below it, against a fake service. They compare the requests sent and the way
 * replies and failures come out at each layer.
 */
#include "core/json/json_read.h"
#include "features/admin/events/events_providers.h"
#include "features/admin/events/presentation/controllers/events_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class EventsTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<EventsController> controller() { return read(eventsControllerProvider); }
};

}  // namespace

TEST(GuildEventReaderTest, ReadsEventsWithTheirDefaults) {
  struct Case {
    const char* json;
    std::optional<GuildEvent> expected;  // none: the read fails
  };
  // Missing texts become empty, a missing count 0 and a missing flag false. The flag is true only
  // for a real JSON true, so "true" and 1 both read as false. Numbers are stricter: 3.0 is read as
  // 3, but a number given as text makes the read fail. The start time is kept as text without
  // being parsed, so "next friday" passes.
  const QList<Case> cases{
      {R"({"id":9,"title":"Turnuva","description":"Satranç","startsAt":"2026-03-01T18:00:00.000Z","going":4,"mine":true})",
       GuildEvent{9, "Turnuva", "Satranç", "2026-03-01T18:00:00.000Z", 4, true}},
      {R"({"id":9,"going":3.0})", GuildEvent{9, "", "", "", 3, false}},
      {R"({"id":1,"mine":"true"})", GuildEvent{1, "", "", "", 0, false}},
      {R"({"id":1,"mine":1})", GuildEvent{1, "", "", "", 0, false}},
      {R"({"id":1,"startsAt":"next friday"})", GuildEvent{1, "", "", "next friday", 0, false}},
      {R"({"id":"9"})", std::nullopt},
      {R"({"id":9,"going":"3"})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const QJsonObject json = json::parseObject(QByteArray(c.json)).value();
    if (!c.expected) {
      EXPECT_THROW(GuildEvent::fromJson(json), JsonTypeError);
      continue;
    }
    const GuildEvent e = GuildEvent::fromJson(json);
    EXPECT_EQ(e.id, c.expected->id);
    EXPECT_EQ(e.title, c.expected->title);
    EXPECT_EQ(e.description, c.expected->description);
    EXPECT_EQ(e.startsAt, c.expected->startsAt);
    EXPECT_EQ(e.going, c.expected->going);
    EXPECT_EQ(e.mine, c.expected->mine);
  }
}

TEST_F(EventsTest, EveryOperationSendsItsRequest) {
  // A lambda instead of a stored controller, so each operation reads it from the provider at the
  // time it runs.
  auto c = [this] { return controller(); };
  // Each row gives a label, the call, the method, the path and the expected body; the list request
  // has an empty body and puts the guild into the query instead. An empty description is still
  // sent as a field.
  expectWire({
      {"list", [=] { return answered(c()->getEvents("g1")); }, "GET", "/events", {}, {{"guildId", "g1"}}},
      {"create with an empty description", [=] { return c()->create("g1", "Oyun gecesi", "", "2026-03-01T18:00:00.000Z"); },
       "POST", "/events/create",
       QJsonObject{{"guildId", "g1"}, {"title", "Oyun gecesi"}, {"description", ""},
                   {"startsAt", "2026-03-01T18:00:00.000Z"}}},
      {"edit by number, never with the guild", [=] { return c()->edit(9, "T", "D", "2026-03-02T18:00:00.000Z"); },
       "POST", "/events/edit",
       QJsonObject{{"id", 9}, {"title", "T"}, {"description", "D"}, {"startsAt", "2026-03-02T18:00:00.000Z"}}},
      {"delete", [=] { return c()->deleteEvent(9); }, "POST", "/events/delete", QJsonObject{{"id", 9}}},
      {"rsvp", [=] { return c()->rsvp(9); }, "POST", "/events/rsvp", QJsonObject{{"id", 9}}},
  });
}

// The request names only the event and not the wanted state, so the client sends the same body
// whether the user is joining or leaving.
TEST_F(EventsTest, RsvpTwiceSendsTwoIdenticalRequests) {
  service.on("POST", "/events/rsvp", FakeReply::empty());
  EXPECT_TRUE(await(controller()->rsvp(9)));
  EXPECT_TRUE(await(controller()->rsvp(9)));
  const auto sent = service.requestsTo("POST", "/events/rsvp");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].json, sent[1].json);
}

// One unreadable entry makes the whole list fail. The first reply shows that the same shape with
// numeric ids is accepted, so the text id "x" alone causes the failure.
TEST_F(EventsTest, ListFailsWholeOnATextId) {
  service.on("GET", "/events",
             FakeReply::json(QJsonObject{{"events", QJsonArray{QJsonObject{{"id", 2}}, QJsonObject{{"id", 1}}}}}));
  const auto events = await(controller()->getEvents("g1"));
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 2);
  EXPECT_EQ(events->at(0).id, 2);  // not sorted here

  service.on("GET", "/events",
             FakeReply::json(QJsonObject{{"events", QJsonArray{QJsonObject{{"id", 2}}, QJsonObject{{"id", "x"}}}}}));
  EXPECT_FALSE(await(controller()->getEvents("g1")));
}

// The same operation is called at the data source, the repository and the controller, in that
// order. The helpers around the calls bring the layers' different results into a form that can be
// compared; the controller's edit needs none.
TEST_F(EventsTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("POST", "/events/edit", writeOutcomes(),
                 {[this] { return discard(read(eventsRemoteDataSourceProvider)->edit(1, "t", "d", "s")); },
                  [this] { return failureOf(read(eventsRepositoryProvider)->edit(1, "t", "d", "s")); },
                  [this] { return controller()->edit(1, "t", "d", "s"); }});
  expectOutcomes("GET", "/events", listOutcomes("events"),
                 {[this] { return discard(read(eventsRemoteDataSourceProvider)->getEvents("g")); },
                  [this] { return failureOf(read(eventsRepositoryProvider)->getEvents("g")); },
                  [this] { return answered(controller()->getEvents("g")); }});
}
