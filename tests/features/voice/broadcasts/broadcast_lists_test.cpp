// The live list of a guild and a streamer's recordings, against the
// stand-in's routes and gateway.
#include "features/voice/broadcasts/broadcasts_providers.h"
#include "features/voice/broadcasts/presentation/controllers/live_broadcasts.h"
#include "features/voice/broadcasts/presentation/controllers/vods.h"
#include "features/voice/broadcasts/presentation/views/go_live.h"
#include "shared/theme/theme.h"

#include "broadcast_env.h"
#include "support/colour_contrast.h"

#include <QJsonArray>
#include <QLabel>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The title is fixed at "t" but must not be empty: the theme test counts the title label as one of
// the three texts it expects to find.
QJsonObject liveEntry(const QString& streamer, qint64 startedAt, int viewers = 0) {
  return QJsonObject{{"streamer", streamer}, {"title", "t"}, {"viewers", viewers}, {"startedAt", startedAt}};
}

// Names come out in list order, so one comparison checks both membership and sorting. A list that
// is loading or has failed also gives an empty result, which is why the tests that expect an empty
// list check hasData() as well.
QStringList streamersOf(const LiveBroadcasts& list) {
  QStringList out;
  if (!list.state().hasData()) return out;
  for (const LiveBroadcast& b : list.state().value()) out.append(b.streamer);
  return out;
}

// The gateway is up before a test body runs. A test first sets the reply of the live route, then
// reads the provider, which starts the load, and from then on changes the list by gateway events
// or by a new ready frame. The reply has to be set before the read, because the load asks for it.
class BroadcastListsTest : public BroadcastEnv {
 protected:
  void SetUp() override { startGateway(); }

  // A later call replaces the reply for requests still to come; a list already loaded sees it at
  // its next reload.
  void serveLive(const QJsonArray& entries) {
    service.on("GET", "/broadcast/live", FakeReply::json(QJsonObject{{"broadcasts", entries}}));
  }
  // Waits for the load to end either way, so the caller still has to check for data or an error.
  // It uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  std::shared_ptr<LiveBroadcasts> loaded(const QString& guild = "g1") {
    auto list = container->read(liveBroadcastsProvider(guild));
    EXPECT_TRUE(spinUntil([&] { return !list->state().isLoading(); }));
    return list;
  }
};

}  // namespace

// The two halves read different guilds, so the second read starts a load of its own instead of
// getting the list that has already settled.
TEST_F(BroadcastListsTest, AFailedLoadIsAnEmptyListAndAWrongKindIsAnError) {
  service.on("GET", "/broadcast/live", FakeReply::error("boom", 500));
  auto list = loaded("g-500");
  ASSERT_TRUE(list->state().hasData());
  EXPECT_TRUE(list->state().value().isEmpty());

  // This answer has no error status, but its entry holds text where the viewer count belongs. That
  // must surface as an error, while the 500 above passes for an empty list.
  service.on("GET", "/broadcast/live",
             FakeReply::json(QJsonObject{{"broadcasts", QJsonArray{QJsonObject{{"viewers", "many"}}}}}));
  EXPECT_TRUE(loaded("g-wrong")->state().hasError());
}

TEST_F(BroadcastListsTest, EventsOfTheGuildChangeTheList) {
  serveLive(QJsonArray{liveEntry("c", 3000), liveEntry("Ali", 1000, 12)});
  auto list = loaded();
  ASSERT_EQ(streamersOf(*list), (QStringList{"c", "Ali"}));

  // The guild can come in the payload `d` or beside it in `frameGuild`; an empty `frameGuild`
  // leaves the payload to name it.
  struct Step {
    const char* name;
    const char* type;
    QJsonObject d;
    QString frameGuild;
    QStringList streamers;
  };
  // The steps build on one another, so their order matters. By start time b (2000) lands between c
  // (3000) and Ali (1000), and d (500) goes last. Names match without regard to case: "ALI" takes
  // the place of "Ali" in the new spelling, and a stop for "C" removes "c".
  const QList<Step> steps = {
      {"start sorts newest first", "BROADCAST_START", {{"guildId", "g1"}, {"streamer", "b"}, {"startedAt", 2000}}, {},
       {"c", "b", "Ali"}},
      {"another guild is ignored", "BROADCAST_START", {{"guildId", "g2"}, {"streamer", "x"}, {"startedAt", 9}}, {},
       {"c", "b", "Ali"}},
      {"the frame's guild counts", "BROADCAST_START", {{"streamer", "d"}, {"startedAt", 500}}, "g1",
       {"c", "b", "Ali", "d"}},
      {"a restart replaces the entry", "BROADCAST_START", {{"guildId", "g1"}, {"streamer", "ALI"}, {"startedAt", 1000}},
       {}, {"c", "b", "ALI", "d"}},
      {"an unlisted stop changes nothing", "BROADCAST_STOP", {{"guildId", "g1"}, {"streamer", "zz"}}, {},
       {"c", "b", "ALI", "d"}},
      {"a stop removes", "BROADCAST_STOP", {{"guildId", "g1"}, {"streamer", "C"}}, {}, {"b", "ALI", "d"}},
      {"no streamer is ignored", "BROADCAST_STOP", {{"guildId", "g1"}}, {}, {"b", "ALI", "d"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    pushEvent(s.type, s.d, s.frameGuild);
    EXPECT_EQ(streamersOf(*list), s.streamers);
  }
  // Index 1 is ALI in b, ALI, d. It was loaded with 12 viewers and its restart event carried no
  // count.
  EXPECT_EQ(list->state().value()[1].viewers, 0) << "a restart resets the count";

  // The fraction is cut off, not rounded: 7.8 gives 7, not 8.
  pushEvent("BROADCAST_UPDATE", QJsonObject{{"guildId", "g1"}, {"streamer", "ali"}, {"viewers", 7.8}});
  EXPECT_EQ(list->state().value()[1].viewers, 7);
  pushEvent("BROADCAST_UPDATE", QJsonObject{{"guildId", "g1"}, {"streamer", "ali"}});
  EXPECT_EQ(list->state().value()[1].viewers, 0) << "an update without a count sets 0";
}

TEST_F(BroadcastListsTest, AReconnectReloadsAndAFailedReloadKeepsTheList) {
  serveLive(QJsonArray{liveEntry("a", 1)});
  auto list = loaded();
  // Text where the array of broadcasts belongs makes the reload fail.
  service.on("GET", "/broadcast/live", FakeReply::json(QJsonObject{{"broadcasts", "broken"}}));
  // The first load is already counted, so the wait below looks for a number above this one instead
  // of a fixed total.
  const int loads = service.count("GET", "/broadcast/live");
  pushReady();
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/broadcast/live") > loads; }));
  // The request is counted before its answer is handled. Without this round the check could pass
  // simply because the failed answer had not reached the list yet.
  settlePosted();
  EXPECT_EQ(streamersOf(*list), QStringList{"a"});

  // A valid empty answer does replace the list, which shows that the entry survived above because
  // the reload failed and not because reloads are ignored.
  serveLive(QJsonArray{});
  pushReady();
  EXPECT_TRUE(spinUntil([&] { return list->state().hasData() && list->state().value().isEmpty(); }));
}

// A stop that comes while the list loads must not be undone by the load's
// answer, which the service wrote before the stop.
TEST_F(BroadcastListsTest, EventsDuringALoadAreReplayedOntoItsResult) {
  // Holding the reply opens a gap between request and answer. The events may be pushed only once
  // heldCount() is 1, or they would come before the load had begun.
  service.on("GET", "/broadcast/live", FakeReply::held());
  auto list = container->read(liveBroadcastsProvider("g1"));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Each event contradicts the answer released below: "gone" is still listed there, "new" is
  // absent, and "stays" has 1 viewer instead of 4. The events have to win all three times.
  pushEvent("BROADCAST_STOP", QJsonObject{{"guildId", "g1"}, {"streamer", "gone"}});
  pushEvent("BROADCAST_START", QJsonObject{{"guildId", "g1"}, {"streamer", "new"}, {"startedAt", 5000}});
  pushEvent("BROADCAST_UPDATE", QJsonObject{{"guildId", "g1"}, {"streamer", "stays"}, {"viewers", 4}});
  service.releaseHeld(FakeReply::json(
      QJsonObject{{"broadcasts", QJsonArray{liveEntry("gone", 2000), liveEntry("stays", 1000, 1)}}}));
  // The finished list has two entries, so a list of one is not taken for the result.
  ASSERT_TRUE(spinUntil([&] { return list->state().hasData() && list->state().value().size() != 1; }));
  settlePosted();
  EXPECT_EQ(streamersOf(*list), (QStringList{"new", "stays"}));
  // "stays" started at 1000 and sorts behind "new" at 5000, hence index 1.
  EXPECT_EQ(list->state().value()[1].viewers, 4);

  // The same on a reconnect's reload.
  service.on("GET", "/broadcast/live", FakeReply::held());
  // This time the list already holds data while it reloads, and the stop has to survive an answer
  // that still names "new".
  pushReady();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  pushEvent("BROADCAST_STOP", QJsonObject{{"guildId", "g1"}, {"streamer", "new"}});
  service.releaseHeld(FakeReply::json(
      QJsonObject{{"broadcasts", QJsonArray{liveEntry("new", 5000), liveEntry("stays", 1000, 4)}}}));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 0; }));
  settlePosted();
  EXPECT_TRUE(spinUntil([&] { return streamersOf(*list) == QStringList{"stays"}; }));
}

TEST_F(BroadcastListsTest, RecordingsLoadAndOnlyATakenDeletionLeavesTheList) {
  service.on("GET", "/broadcast/vods",
             FakeReply::json(QJsonObject{{"vods", QJsonArray{QJsonObject{{"id", "1"}, {"url", "u1"}},
                                                             QJsonObject{{"id", "2"}, {"url", "u2"}}}}}));
  auto vods = container->read(vodsProvider("ali"));
  ASSERT_TRUE(spinUntil([&] { return vods->state().hasData(); }));
  EXPECT_EQ(service.last("GET", "/broadcast/vods")->query.queryItemValue("streamer"), "ali");
  ASSERT_EQ(vods->state().value().size(), 2);

  // `taken` is what remove() must resolve to, `left` the length of the list afterwards.
  struct Case {
    const char* name;
    FakeReply reply;
    bool taken;
    int left;
  };
  // The two failures come first and must leave both recordings in place, so that the accepted
  // deletion still has two to choose from.
  const QList<Case> cases = {
      {"refused", FakeReply::error("no", 403), false, 2},
      {"cut", FakeReply::dropped(), false, 2},
      {"taken", FakeReply::json(QJsonObject{{"ok", true}}), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/broadcast/vod/delete", c.reply);
    EXPECT_EQ(await(vods->remove("1")), c.taken);
    EXPECT_EQ(vods->state().value().size(), c.left);
  }
  // The length alone would not show that the recording asked for was the one removed.
  EXPECT_EQ(vods->state().value()[0].id, "2");
}

// The guild pane's live section sits on the pane's own ground: its names and
// titles must read in both themes.
TEST_F(BroadcastListsTest, TheLiveSectionsTextsReadInBothThemes) {
  serveLive(QJsonArray{liveEntry("ayse", 1000, 3)});
  auto list = loaded();
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    applyTheme(brandTheme(dark));
    QWidget pane;
    // The pane paints its own background into the grabbed picture, and the contrast of the texts
    // is measured against that ground.
    pane.setAutoFillBackground(true);
    auto* section = new LiveSection(list, [](const QString&) {}, &pane);
    section->resize(240, section->sizeHint().height());
    pane.resize(section->size());
    pane.show();
    const QImage picture = pane.grab().toImage();
    int texts = 0;
    for (QLabel* label : section->findChildren<QLabel*>()) {
      if (label->text().isEmpty() || !label->isVisible()) continue;
      texts += 1;
      // The picture is of the pane, so the label's rectangle has to be in the pane's coordinates
      // too.
      const QRect where(label->mapTo(&pane, QPoint()), label->size());
      EXPECT_GE(inkContrastIn(picture, where), 2.5) << label->text().toStdString();
    }
    // Keeps the loop above from passing with no label checked at all.
    EXPECT_GE(texts, 3) << "the entry's name, title and count";
  }
  // The theme belongs to the application, not to the pane, and would carry over to later tests.
  applyTheme(brandTheme(true));
}
