// What a caravan frame reads as: the edge cases of the wire, frames written
// out by hand.
#include "features/games/caravan/domain/caravan_snap.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>

namespace tavrune {
namespace {

// Reads the text as a frame and hands back its snapshot. When the frame is refused or holds
// something else, the expectation fails with the text as its message and a default CaravanSnap
// comes back, so the caller's checks still run, against defaults. It has to be EXPECT: the ASSERT
// macros return without a value and do not compile in a function that returns one.
CaravanSnap cvSnapOf(const char* text) {
  const std::optional<CaravanFrame> frame = readCaravanFrame(QByteArray(text));
  EXPECT_TRUE(frame && std::holds_alternative<CaravanSnap>(*frame)) << text;
  return frame && std::holds_alternative<CaravanSnap>(*frame) ? std::get<CaravanSnap>(*frame) : CaravanSnap{};
}

TEST(CaravanRecordsTest, AnEmptySnapshotIsTheLobbyWithDefaults) {
  const CaravanSnap s = cvSnapOf(R"({"t":"snap"})");
  EXPECT_EQ(s.state.phase, QStringLiteral("lobby"));
  EXPECT_EQ(s.state.config, CaravanConfig{});
  EXPECT_TRUE(s.players.isEmpty());
  EXPECT_TRUE(s.bodies.isEmpty());
  EXPECT_TRUE(s.tasks.isEmpty());
  EXPECT_FALSE(s.state.sabotageActive());
  EXPECT_EQ(s.state.tasksDone, 0);
  EXPECT_FALSE(s.map.has_value());
}

// The lenient side of the reader: a value of an odd type falls back or is turned into text, and
// the rest of the frame stands. Each row is one frame and one check on the snapshot that comes of
// it.
TEST(CaravanRecordsTest, FieldsReadAsTheWireMeansThem) {
  struct Case {
    const char* frame;
    std::function<bool(const CaravanSnap&)> holds;
    const char* what;
  };
  // Truncation is toward zero, not down: -2.5 gives -2, where a floor would give -3. The two
  // switches lean opposite ways: confirmEjects is on by default and the number 0 is not false, so
  // it stays on; the text "true" is not true, so anonymousVotes stays off.
  const QList<Case> cases = {
      {R"({"t":"snap","phase":2})", [](auto& s) { return s.state.phase == "2"; }, "a number phase is its text"},
      {R"({"t":"snap","phase":null})", [](auto& s) { return s.state.phase == "lobby"; }, "null phase is lobby"},
      {R"({"t":"snap","tasksDone":"3"})", [](auto& s) { return s.state.tasksDone == 0; }, "a text count is 0"},
      {R"({"t":"snap","tasksDone":3.9})", [](auto& s) { return s.state.tasksDone == 3; }, "cut toward zero"},
      {R"({"t":"snap","tasksDone":-2.5})", [](auto& s) { return s.state.tasksDone == -2; }, "negative cut toward zero"},
      {R"({"t":"snap","emergencyUsed":{"Ada":1,"Bo":"x"}})",
       [](auto& s) { return s.state.emergencyUsed.entries().size() == 1 && s.state.emergencyUsed.value("Ada") == 1; },
       "only number entries"},
      {R"({"t":"snap","votes":{"Ada":null}})", [](auto& s) { return s.state.votes.value("Ada") == QString("null"); },
       "a null vote is the word null"},
      {R"({"t":"snap","votes":[]})", [](auto& s) { return s.state.votes.isEmpty(); }, "an array of votes is empty"},
      {R"({"t":"snap","roster":["Ada",5,null]})",
       [](auto& s) { return s.state.roster == QStringList{"Ada", "5", "null"}; }, "roster items as text"},
      {R"({"t":"snap","sabotage":"","sabotageEndMs":99})", [](auto& s) { return !s.state.sabotageActive(); },
       "an empty sabotage is none"},
      {R"({"t":"snap","config":{"confirmEjects":0}})", [](auto& s) { return s.state.config.confirmEjects; },
       "only false turns confirmation off"},
      {R"({"t":"snap","config":{"anonymousVotes":"true"}})", [](auto& s) { return !s.state.config.anonymousVotes; },
       "only true hides votes"},
      {R"({"t":"snap","config":7})", [](auto& s) { return s.state.config == CaravanConfig{}; }, "a config that is no object"},
      {R"({"t":"snap","map":{"walls":[]}})", [](auto& s) { return !s.map; }, "a map without walls"},
      {R"({"t":"snap","map":{"walls":[1,2]}})", [](auto& s) { return !s.map; }, "a map with no wall objects"},
      {R"({"t":"snap","map":{"walls":[{"x":1,"y":2,"w":3,"h":4}]}})",
       [](auto& s) {
         // A single wall object is enough to make a map. The missing lists are empty, the missing
         // points are the origin, and the missing id and theme read as "camp".
         return s.map && s.map->stations.isEmpty() && s.map->vents.isEmpty() && s.map->spawn == CvVec{} &&
                s.map->emergency == CvVec{} && s.map->id == "camp" && s.map->theme == "camp";
       },
       "one wall and nothing else"},
      {R"({"t":"snap","map":{"walls":[{}],"stations":[{"id":"a_b_c"},{"id":"_x"},{"id":"well"}]}})",
       [](auto& s) {
         // The kind is the id up to its first underscore: "a_b_c" gives "a". "_x" would leave
         // nothing before the underscore, so the whole id is the kind, as it is for "well", which
         // has none.
         return s.map && s.map->stations.at(0).kind == "a" && s.map->stations.at(1).kind == "_x" &&
                s.map->stations.at(2).kind == "well";
       },
       "station kinds"},
      {R"({"t":"snap","map":{"walls":[{}],"vents":[{"id":4,"links":[1,null,2.7]}]}})",
       [](auto& s) { return s.map && s.map->vents.at(0).links == QList<int>{1, 0, 2}; }, "vent links"},
      {R"({"t":"snap","bodies":[3,{"x":1,"y":2},{"x":5}]})",
       [](auto& s) {
         // The 3 is no object and is skipped before the numbering, so the body at 1, 2 is b0 and
         // not b1. The last body has no y, which reads as 0.
         return s.bodies.size() == 2 && s.bodies.at(0).id == "b0" && s.bodies.at(1).id == "b1" &&
                s.bodies.at(1).at == CvVec{5, 0};
       },
       "a skipped body does not count"},
      {R"({"t":"snap","players":[1,{"id":"Ada","x":3,"y":4,"dir":7,"vented":1},{"id":2,"dir":2,"vented":true}]})",
       [](auto& s) {
         // Skipping the leading 1 puts Ada at index 0. Her facing 7 passes through unchanged, and
         // her vented 1 is a number, not true.
         return s.players.size() == 2 && s.players.at(0).pose.dir == 7 && !s.players.at(0).pose.vented &&
                s.players.at(1).id == "2" && s.players.at(1).pose.dir == 2 && s.players.at(1).pose.vented;
       },
       "players: the facing as sent, only true vents"},
      {R"({"t":"snap","players":[{"id":"a","dir":3.9},{"id":"b","dir":-2.5},{"id":"c","dir":1e12},{"id":"d"}]})",
       [](auto& s) {
         // 1e12 does not fit an int, and in C++ casting such a double is undefined, so the facing
         // has to be bounded to the int range before it is cut.
         return s.players.size() == 4 && s.players.at(0).pose.dir == 3 && s.players.at(1).pose.dir == -2 &&
                s.players.at(2).pose.dir == std::numeric_limits<int>::max() && s.players.at(3).pose.dir == 0;
       },
       "facings cut toward zero, a missing one 0"},
      {R"({"t":"snap","players":null,"bodies":null})", [](auto& s) { return s.players.isEmpty(); }, "null lists"},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds(cvSnapOf(c.frame))) << c.what;
}

// The strict side: here one field of the wrong kind costs the whole frame. The line between the
// two is fine: "config":7 above reads as the defaults, but a text inside the config drops the
// frame; null players are an empty list, but an object in their place is refused.
TEST(CaravanRecordsTest, FramesOfAWrongKindAreDroppedWhole) {
  // The first four have a known "t" and a bad field. The others fail earlier: an unknown "t", an
  // array at the top, text that does not parse, and a "t" that is a number.
  for (const char* text : {
           R"({"t":"snap","config":{"killCooldownMs":"5"}})",
           R"({"t":"snap","players":{"id":"Ada"}})",
           R"({"t":"snap","players":[{"id":"Ada","x":"3"}]})",
           R"({"t":"fx","kind":"kill","data":[1]})",
           R"({"t":"state"})",
           R"([1,2])",
           R"(not json)",
           R"({"t":5})",
       }) {
    EXPECT_FALSE(readCaravanFrame(QByteArray(text)).has_value()) << text;
  }
}

TEST(CaravanRecordsTest, EffectsReadTheirData) {
  const std::optional<CaravanFrame> kill = readCaravanFrame(R"({"t":"fx","kind":"kill","data":{"at":{"x":5},"victim":"Bo"}})");
  // Must stop the test on failure: the lines below dereference the optional and take the variant's
  // CaravanFx, which is undefined on an empty optional and throws on another kind.
  ASSERT_TRUE(kill && std::holds_alternative<CaravanFx>(*kill));
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(std::get<CaravanFx>(*kill).at, (CvVec{5, 0}));
  EXPECT_EQ(std::get<CaravanFx>(*kill).victim, QStringLiteral("Bo"));
  const std::optional<CaravanFrame> bare = readCaravanFrame(R"({"t":"fx","kind":"kill","data":null})");
  ASSERT_TRUE(bare && std::holds_alternative<CaravanFx>(*bare));
  // Null data is accepted, unlike the array refused above, and leaves the place unset rather than
  // at 0, 0, so a missing place can be told from the origin.
  EXPECT_FALSE(std::get<CaravanFx>(*bare).at.has_value());
}

// The comparison is on the whole text, so moving a key fails it, and so does turning a speed into
// an integer, which would print 260 in place of 260.0.
TEST(CaravanRecordsTest, TheStartSettingsGoOutInTheirOrderWithRealSpeeds) {
  EXPECT_EQ(CaravanConfig{}.toJson().dump(),
            R"({"impostors":0,"killCooldownMs":25000,"meetingSec":90,"emergencyPerPlayer":1,"sabotageFuseSec":45,)"
            R"("tasksPerCrew":4,"moveSpeed":260.0,"crewVision":460.0,"traitorVision":640.0,"anonymousVotes":false,)"
            R"("confirmEjects":true,"mapId":""})");
}

// The keys are sent in an order no sorting gives: a sorted map would put Ada first and zed last.
TEST(CaravanRecordsTest, MapsKeepTheServiceOrder) {
  const CaravanSnap s = cvSnapOf(R"({"t":"snap","roles":{"zed":"crew","Ada":"traitor","bo":"crew"}})");
  ASSERT_EQ(s.state.roles.size(), 3);
  EXPECT_EQ(s.state.roles.entries().at(0).first, QStringLiteral("zed"));
  EXPECT_EQ(s.state.roles.entries().at(2).first, QStringLiteral("bo"));
}

}  // namespace
// A hostile room sends thousands of everything: a snapshot keeps what a game
// can hold, and a map with a coordinate that is no number is no map.
TEST(CaravanRecordsTest, ASnapshotKeepsWhatAGameCanHoldAndRefusesANonFiniteMap) {
  nlohmann::ordered_json frame{{"t", "snap"}};
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  nlohmann::ordered_json bodies = nlohmann::ordered_json::array();
  nlohmann::ordered_json tasks = nlohmann::ordered_json::array();
  // 3000 has to stay above each of the three caps, or the sizes checked below would be 3000 and
  // not the cap.
  for (int i = 0; i < 3000; ++i) {
    players.push_back({{"id", "p" + std::to_string(i)}, {"x", i}, {"y", 5}});
    bodies.push_back({{"x", i}, {"y", 6}});
    tasks.push_back("wires_" + std::to_string(i));
  }
  frame["players"] = players;
  frame["bodies"] = bodies;
  frame["tasks"] = tasks;
  // The dumped string is a temporary that lives to the end of this statement, long enough for the
  // helper to read the pointer.
  const CaravanSnap big = cvSnapOf(frame.dump().c_str());
  EXPECT_EQ(big.players.size(), kCvMaxSnapPlayers);
  EXPECT_EQ(big.bodies.size(), kCvMaxSnapBodies);
  EXPECT_EQ(big.tasks.size(), kCvMaxSnapTasks);
  EXPECT_EQ(big.players.first().id, "p0") << "the first ones are kept";

  // A number past a double's range is no JSON the reader takes: the frame
  // goes whole. A map built in memory may still hold NaN or an infinity.
  EXPECT_FALSE(readCaravanFrame(R"({"t":"snap","players":[{"id":"a","x":1e400,"y":0}]})").has_value());
  using Json = nlohmann::ordered_json;
  const Json wall = Json::array({Json{{"x", 0}, {"y", 0}, {"w", 10}, {"h", 10}}});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each map is sound but for one coordinate, in turn in the spawn, a wall, a vent and a station.
  // One is enough to refuse the map. In the failure message dump() prints such a number as null.
  const QList<Json> refused = {
      Json{{"walls", wall}, {"spawn", Json{{"x", nan}, {"y", 1}}}},
      Json{{"walls", Json::array({Json{{"x", 0}, {"y", -inf}, {"w", 10}, {"h", 10}}})}},
      Json{{"walls", wall}, {"vents", Json::array({Json{{"id", 1}, {"pos", Json{{"x", inf}, {"y", 0}}}}})}},
      Json{{"walls", wall}, {"stations", Json::array({Json{{"id", "wires_a"}, {"pos", Json{{"x", 1}, {"y", nan}}}}})}},
  };
  for (const Json& map : refused) EXPECT_FALSE(CaravanMapData::fromJson(map).has_value()) << map.dump();
  // The counterpart: the same wall alone is accepted, so the refusals above come from the numbers
  // and not from the shape.
  EXPECT_TRUE(CaravanMapData::fromJson(Json{{"walls", wall}}).has_value());
}

// Snapshots repeat the map: the same map again is no new one, compared by
// its fields, and a changed one is.
TEST(CaravanRecordsTest, TheSameMapAgainIsNoNewMap) {
  // The active map is shared by the whole process, so the test keeps a copy and puts it back at
  // the end.
  const CaravanMapData before = CaravanMap::active();
  // Makes the camp active whatever map was there before. This call may raise the generation
  // itself, so the count is read only after it.
  CaravanMap::setActive(CaravanMapData::camp());
  const quint64 start = CaravanMap::generation();
  CaravanMap::setActive(CaravanMapData::camp());
  EXPECT_EQ(CaravanMap::generation(), start);
  const std::optional<CaravanMapData> again = CaravanMapData::fromJson(CaravanMapData::camp().toJson());
  ASSERT_TRUE(again.has_value());
  // Any compared field lost or altered on the way through JSON would make this a different map and
  // raise the generation.
  CaravanMap::setActive(*again);
  EXPECT_EQ(CaravanMap::generation(), start) << "read back from its JSON, the camp is the camp";
  CaravanMapData moved = CaravanMapData::camp();
  // One more link deep inside a vent is enough to make a new map, so the comparison has to reach
  // into the nested lists.
  moved.vents[0].links.append(2);
  CaravanMap::setActive(moved);
  EXPECT_EQ(CaravanMap::generation(), start + 1);
  CaravanMap::setActive(before);
}

}  // namespace tavrune
