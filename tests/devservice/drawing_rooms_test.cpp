// The stand-in's drawing-game rules on their own: each viewer sees only its
// share, moves out of turn are refused and change nothing, and stand-in
// players carry a round when asked for; the demo serves all three rooms.
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_games.h"
#include "support/drawing_rooms.h"
#include "support/fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavrune::devservice {
namespace {

using testing::GameRoomEnv;

// The fixed seed makes each run draw the same words and choices. Each call builds a generator of
// its own, so one room's draws do not shift another's.
GameRoomEnv roomEnv() { return GameRoomEnv{QStringLiteral("vc-1"), std::make_shared<QRandomGenerator>(7)}; }

// Takes the extra fields by value and adds "op" last, so a stray "op" among them is overwritten.
QJsonObject op(const char* name, QJsonObject extra = {}) {
  extra.insert("op", QLatin1String(name));
  return extra;
}

// Points go out as one flat list of x, y pairs: 3 points give 0, 0, 10, 7, 20, 14. The modulo
// keeps every coordinate within 0 to 999 however long the stroke is.
QJsonObject strokeOp(qint64 id, int points) {
  QJsonArray p;
  for (int i = 0; i < points; ++i) p << (i * 10) % 1000 << (i * 7) % 1000;
  return op("stroke", {{"s", QJsonObject{{"i", id}, {"c", 1}, {"w", 1}, {"p", p}}}});
}

// Seats the users in list order and lets the first one start. An ASSERT in a helper returns only
// from the helper, so the calling test still runs on after a failed join.
template <typename Rules>
void startWith(Rules& rules, const QStringList& users) {
  for (const QString& u : users) ASSERT_TRUE(rules.apply(u, op("join", {{"lang", "tr"}})).accepted);
  ASSERT_TRUE(rules.apply(users.first(), op("start")).accepted);
}

TEST(DrawingRoomsTest, DrawGuessKeepsTheWordFromGuessersAndTheBoardForTheDrawer) {
  ScopedVirtualClock clock;
  testing::DrawguessRoomRules rules(roomEnv());
  startWith(rules, {"ann", "bob", "cem"});
  // Ann joined first, so the first turn to draw is hers.
  EXPECT_EQ(rules.drawer(), QStringLiteral("ann"));
  // Choices come from the drawer's join language.
  const QStringList choices = [&] {
    QStringList out;
    for (const QJsonValue& v : rules.view("ann").value("choices").toArray()) out << v.toString();
    return out;
  }();
  ASSERT_EQ(choices.size(), 3);
  // The guessers get an empty list, so the three candidates do not give the word away before the
  // pick. With three choices the valid indexes are 0 to 2, which makes 3 the first one out of
  // range. The refused picks leave the turn open, and "ANN" then passes as ann because names match
  // without regard to case.
  EXPECT_TRUE(rules.view("bob").value("choices").toArray().isEmpty());
  EXPECT_FALSE(rules.apply("bob", op("pick", {{"i", 0}})).accepted);
  EXPECT_FALSE(rules.apply("ann", op("pick", {{"i", 3}})).accepted);
  ASSERT_TRUE(rules.apply("ANN", op("pick", {{"i", 1}})).accepted);
  EXPECT_EQ(rules.word(), choices.at(1));
  EXPECT_TRUE(rules.view("bob").value("word").toString().isEmpty());
  EXPECT_EQ(rules.view("ann").value("word").toString(), choices.at(1));

  EXPECT_FALSE(rules.apply("bob", strokeOp(1, 3)).accepted);  // only the drawer draws
  ASSERT_TRUE(rules.apply("ann", strokeOp(1, 3)).accepted);
  // Replacing means the 9 new points stand alone: two strokes, or one of 3 + 9 = 12 points, would
  // both fail the checks below.
  ASSERT_TRUE(rules.apply("ann", strokeOp(1, 9)).accepted);  // the same id replaces
  EXPECT_EQ(rules.strokes().size(), 1);
  EXPECT_EQ(rules.strokes().first().pointCount(), 9);
  // The id is a text here, where strokeOp sends a number.
  EXPECT_FALSE(rules.apply("ann", op("stroke", {{"s", QJsonObject{{"i", "x"}, {"c", 0}, {"w", 0}, {"p", QJsonArray{1, 2}}}}})).accepted);

  // A close guess shows its text to its guesser alone; a right one is never echoed.
  QString close = rules.word();
  // Swaps the first letter for z, or for y when the word already begins with z, so the guess
  // always differs from the word by exactly one letter.
  close[0] = close.at(0) == QLatin1Char('z') ? QLatin1Char('y') : QLatin1Char('z');
  ASSERT_TRUE(rules.apply("bob", op("guess", {{"t", close}})).accepted);
  ASSERT_TRUE(rules.apply("cem", op("guess", {{"t", rules.word()}})).accepted);
  // Entry 0 is bob's close guess and entry 1 is cem's right one. Even the drawer, who knows the
  // word, gets both without their text.
  const QJsonArray bobFeed = rules.view("bob").value("feed").toArray();
  const QJsonArray annFeed = rules.view("ann").value("feed").toArray();
  EXPECT_EQ(bobFeed.at(0).toObject().value("k"), QStringLiteral("c"));
  EXPECT_EQ(bobFeed.at(0).toObject().value("t").toString(), close);
  EXPECT_TRUE(annFeed.at(0).toObject().value("t").toString().isEmpty());
  EXPECT_TRUE(annFeed.at(1).toObject().value("t").toString().isEmpty());
  // Cem has already solved the word and ann is drawing it, so the right word is refused from
  // either.
  EXPECT_FALSE(rules.apply("cem", op("guess", {{"t", rules.word()}})).accepted);
  EXPECT_FALSE(rules.apply("ann", op("guess", {{"t", rules.word()}})).accepted);
}

TEST(DrawingRoomsTest, TheTelephoneHandsBooksOnAndRefusesWrongSubmits) {
  ScopedVirtualClock clock;
  testing::BozuktelefonRoomRules rules(roomEnv());
  startWith(rules, {"ann", "bob", "cem"});
  // Sends a text frame, kind "t", and reports only whether the room took it.
  const auto submit = [&](const char* user, qint64 round, const char* text) {
    return rules.apply(user, op("submit", {{"round", round}, {"f", QJsonObject{{"k", "t"}, {"x", text}}}})).accepted;
  };
  // Rounds count from 0, so round 1 is refused while round 0 is open. Round 0 takes texts, so a
  // drawing frame, kind "d", is refused even with the right round number.
  EXPECT_FALSE(submit("ann", 1, "wrong round"));
  EXPECT_FALSE(rules.apply("ann", op("submit", {{"round", 0}, {"f", QJsonObject{{"k", "d"}, {"s", QJsonArray{}}}}})).accepted);
  ASSERT_TRUE(submit("ann", 0, "first of ann"));
  // One frame per player and round. The round closes when the third player's text arrives.
  EXPECT_FALSE(submit("ann", 0, "again"));
  ASSERT_TRUE(submit("bob", 0, "first of bob"));
  ASSERT_TRUE(submit("cem", 0, "first of cem"));
  // Round 1: seat b draws in book (b - 1) mod 3; "myFrame" is each player's own.
  EXPECT_EQ(rules.view("ann").value("myFrame").toObject().value("x"), QStringLiteral("first of cem"));
  // Ann at seat 0 gets book (0 - 1) mod 3 = 2, which is cem's; bob at seat 1 gets book 0, which is
  // ann's.
  EXPECT_EQ(rules.view("bob").value("myFrame").toObject().value("x"), QStringLiteral("first of ann"));
  EXPECT_FALSE(rules.view("ann").contains("rb"));
  EXPECT_FALSE(rules.view("ann").contains("firsts"));
  EXPECT_EQ(rules.view("ann").value("myKind"), QStringLiteral("d"));
  // The round number is right this time; the text is refused because round 1 asks for kind "d".
  EXPECT_FALSE(submit("ann", 1, "not a drawing"));
}

TEST(DrawingRoomsTest, CamouflageHoldsPaintingsWithinTheirLimitsAndOneVoteNotOnesOwn) {
  ScopedVirtualClock clock;
  testing::KamuflajRoomRules rules(roomEnv());
  startWith(rules, {"ann", "bob"});
  // Distinct ids make every stroke count as a new one. The 24 strokes hold only 48 points, so the
  // next refusal comes from the stroke count and not from the point limit.
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(rules.apply("ann", strokeOp(i + 1, 2)).accepted);
  EXPECT_FALSE(rules.apply("ann", strokeOp(99, 2)).accepted);  // a 25th stroke
  // Two strokes make 192 points and a third would make 288. Three strokes are far below 24, so
  // here the point total decides.
  ASSERT_TRUE(rules.apply("bob", strokeOp(1, 96)).accepted);
  ASSERT_TRUE(rules.apply("bob", strokeOp(2, 96)).accepted);
  EXPECT_FALSE(rules.apply("bob", strokeOp(3, 96)).accepted);  // past 235 points
  // While painting goes on, ann finds her own strokes under "myStrokes" and nobody's under "subs".
  // Both paintings appear there once the last player is ready and the vote opens.
  EXPECT_TRUE(rules.view("ann").value("subs").toObject().isEmpty());
  EXPECT_EQ(rules.view("ann").value("myStrokes").toArray().size(), 24);
  ASSERT_TRUE(rules.apply("ann", op("ready")).accepted);
  EXPECT_FALSE(rules.apply("ann", strokeOp(50, 2)).accepted);  // ready: no more paint
  ASSERT_TRUE(rules.apply("bob", op("ready")).accepted);
  EXPECT_EQ(rules.phase(), QStringLiteral("vote"));
  EXPECT_EQ(rules.view("ann").value("subs").toObject().size(), 2);
  // The own-name check ignores case too. The refused vote does not use up ann's turn, but the
  // accepted one does, even for the same target.
  EXPECT_FALSE(rules.apply("ann", op("vote", {{"t", "ANN"}})).accepted);
  ASSERT_TRUE(rules.apply("ann", op("vote", {{"t", "bob"}})).accepted);
  EXPECT_FALSE(rules.apply("ann", op("vote", {{"t", "bob"}})).accepted);
}

// With stand-ins seated, one person plays a whole round of each game.
TEST(DrawingRoomsTest, StandInsCarryARoundOfEachGame) {
  ScopedVirtualClock clock;
  testing::BozuktelefonRoomRules telephone(roomEnv(), 2);
  ASSERT_TRUE(telephone.apply("ann", op("join")).accepted);
  ASSERT_TRUE(telephone.apply("ann", op("start")).accepted);
  EXPECT_EQ(telephone.view("ann").value("submitted").toArray().size(), 2);
  ASSERT_TRUE(telephone.apply("ann", op("submit", {{"round", 0}, {"f", QJsonObject{{"k", "t"}, {"x", "hi"}}}})).accepted);
  EXPECT_EQ(telephone.view("ann").value("round").toInt(), 1);
  EXPECT_EQ(telephone.view("ann").value("submitted").toArray().size(), 2);

  testing::KamuflajRoomRules camouflage(roomEnv(), 2);
  ASSERT_TRUE(camouflage.apply("ann", op("join")).accepted);
  ASSERT_TRUE(camouflage.apply("ann", op("start")).accepted);
  EXPECT_EQ(camouflage.view("ann").value("ready").toArray().size(), 2);
  ASSERT_TRUE(camouflage.apply("ann", strokeOp(1, 5)).accepted);
  ASSERT_TRUE(camouflage.apply("ann", op("ready")).accepted);
  EXPECT_EQ(camouflage.phase(), QStringLiteral("vote"));
  EXPECT_EQ(camouflage.view("ann").value("voted").toArray().size(), 2);

  testing::DrawguessRoomRules guess(roomEnv(), 1);
  ASSERT_TRUE(guess.apply("ann", op("join")).accepted);
  ASSERT_TRUE(guess.apply("ann", op("start")).accepted);
  // The stand-in joined first, so it draws first: it picks and scribbles.
  EXPECT_EQ(guess.drawer(), QStringLiteral("standin1"));
  EXPECT_EQ(guess.phase(), QStringLiteral("draw"));
  EXPECT_FALSE(guess.strokes().isEmpty());
}

TEST(DrawingRoomsTest, TheDemoServesTheThreeRooms) {
  testing::FakeService service;
  installDemoData(service, DemoAccount{});
  // The rooms are looked up by game key on the service that received the demo data, so the install
  // has to come first.
  for (const char* key : {testing::kDrawguessGameKey, testing::kBozuktelefonGameKey, testing::kKamuflajGameKey}) {
    EXPECT_NE(DemoGameRooms::of(service).server(QString::fromLatin1(key)), nullptr) << key;
  }
}

}  // namespace
}  // namespace tavrune::devservice
