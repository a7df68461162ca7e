// The three drawing games' state frames read leniently: defaults, questions,
// the maps' key order, bounds, and the telephone's revealed steps.
#include "core/json/json_key_order.h"
#include "features/games/bozuktelefon/domain/bt_net_state.h"
#include "features/games/drawguess/domain/drawguess_net_state.h"
#include "features/games/kamuflaj/domain/kam_net_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

QJsonObject statesObject(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

template <typename State>
State statesRead(const QString& text) {
  return *State::fromJson(statesObject(text), text);
}

TEST(DrawingStatesTest, KeyOrderComesFromTheFramesText) {
  const QString text = QStringLiteral(
      R"({"a":{"zz":1},"scores":{"zed":3,"ann":1,"m\"x":2,"bo":{"x":1}},"results":[],"t":"state"})");
  EXPECT_EQ(json::keyOrderOf(text, QLatin1String("scores")), (QStringList{"zed", "ann", "m\"x", "bo"}));
  EXPECT_TRUE(json::keyOrderOf(text, QLatin1String("results")).isEmpty());
  EXPECT_TRUE(json::keyOrderOf(text, QLatin1String("none")).isEmpty());
  EXPECT_EQ(json::keyOrderOf(QStringLiteral(R"({"x":{"scores":{"q":1}},"scores":{"b":1,"a":2}})"),
                             QLatin1String("scores")),
            (QStringList{"b", "a"}));
  const auto dg = statesRead<DrawguessNetState>(text);
  ASSERT_EQ(dg.scores.size(), 3);  // the object value is not a number
  EXPECT_EQ(dg.scores.at(0).first, QStringLiteral("zed"));
  EXPECT_EQ(dg.scores.at(2).first, QStringLiteral("m\"x"));
}

// A stroke with a non-number "i", "c" or "w" is dropped like any invalid
// one: the snapshot still applies, so no client freezes on it.
TEST(DrawingStatesTest, ABadStrokeIsDroppedAndTheSnapshotApplies) {
  const QString dgText = QStringLiteral(
      R"({"phase":"draw","round":2,"strokes":[{"i":"x","c":0,"w":0,"p":[1,2]},{"i":4,"c":0,"w":0,"p":[1,2]}]})");
  const std::optional<DrawguessNetState> dg = DrawguessNetState::fromJson(statesObject(dgText), dgText);
  ASSERT_TRUE(dg);
  EXPECT_EQ(dg->strokes.size(), 1);
  const QString btText = QStringLiteral(
      R"({"phase":"reveal","rb":[{"k":"t","x":"cat"},{"k":"d","s":[{"i":1,"c":"x","w":0,"p":[1,2]}]},)"
      R"({"k":"t","x":"dog"}],"myFrame":{"k":"d","s":[{"i":1,"c":0,"w":null,"p":[1,2]}]}})");
  const std::optional<BozuktelefonNetState> bt = BozuktelefonNetState::fromJson(statesObject(btText), btText);
  ASSERT_TRUE(bt);
  ASSERT_EQ(bt->rb.size(), 3);
  EXPECT_FALSE(bt->myFrame);  // null "w" counts as missing: the stroke is refused
  const QString kamText =
      QStringLiteral(R"({"phase":"paint","myStrokes":[{"i":1,"c":0,"w":"big","p":[1,2]}],"subs":{"a":[1]}})");
  ASSERT_TRUE(KamuflajNetState::fromJson(statesObject(kamText), kamText));
}

// A step that does not read keeps its place as a blank step, so the
// labels (revealBook + i) mod n still name the right authors.
TEST(DrawingStatesTest, AnUnreadableRevealedStepStaysBlankInItsPlace) {
  const auto bt = statesRead<BozuktelefonNetState>(QStringLiteral(
      R"({"phase":"reveal","players":["p0","p1","p2","p3"],"revealBook":2,)"
      R"("rb":[{"k":"t","x":"one"},{"k":"zz"},{"k":"t","x":"three"},{"k":"t","x":"four"}]})"));
  ASSERT_EQ(bt.rb.size(), 4);
  EXPECT_TRUE(bt.rb.at(1).isBlank());
  EXPECT_EQ(bt.rb.at(2).x, QStringLiteral("three"));
  QStringList authors;
  for (int i = 0; i < 4; ++i) authors.append(bt.stepAuthor(i));
  EXPECT_EQ(authors, (QStringList{"p2", "p3", "p0", "p1"}));
  EXPECT_EQ(BozuktelefonNetState{}.stepAuthor(0), QString());
}

TEST(DrawingStatesTest, TelephoneReadsAndQuestions) {
  const auto s = statesRead<BozuktelefonNetState>(QStringLiteral(
      R"({"round":3.9,"totalRounds":"3","results":{"ann":"2","bob":1},"players":["ann","Bob"],"firsts":["a"]})"));
  EXPECT_EQ(s.round, 3);
  EXPECT_EQ(s.totalRounds, 0);
  EXPECT_EQ(s.results, (DgNamedCounts{{"ann", 0}, {"bob", 1}}));
  EXPECT_EQ(s.phase, QStringLiteral("lobby"));
  EXPECT_EQ(s.firstOf(0), QStringLiteral("a"));
  EXPECT_EQ(s.firstOf(1), QString());
  EXPECT_EQ(s.firstOf(-1), QString());

  BozuktelefonNetState d;
  struct Case {
    QString kind;
    qint64 round;
    bool draw;
  };
  for (const Case& c : {Case{"", 1, true}, Case{"", 2, false}, Case{"t", 1, false}, Case{"d", 2, true}}) {
    d.myKind = c.kind;
    d.round = c.round;
    EXPECT_EQ(d.drawRound(), c.draw) << c.kind.toStdString() << c.round;
  }
  BozuktelefonNetState play;
  play.phase = QStringLiteral("play");
  play.players = {QStringLiteral("ann"), QStringLiteral("bob")};
  EXPECT_FALSE(play.canSubmit(QStringLiteral("Ann")));  // round 0, no kind
  play.myKind = QStringLiteral("t");
  EXPECT_TRUE(play.canSubmit(QStringLiteral("Ann")));
  play.round = 2;
  EXPECT_FALSE(play.canSubmit(QStringLiteral("Ann")));  // no frame handed over
  play.myFrame = BtFrame::text(QStringLiteral("x"));
  EXPECT_TRUE(play.canSubmit(QStringLiteral("Ann")));
  play.submitted = {QStringLiteral("ANN")};
  EXPECT_FALSE(play.canSubmit(QStringLiteral("Ann")));
  play.phase = QStringLiteral("vote");
  EXPECT_FALSE(play.canVoteFor(QStringLiteral("Ann"), QStringLiteral("ANN")));
  EXPECT_TRUE(play.canVoteFor(QStringLiteral("Ann"), QStringLiteral("BOB")));
  EXPECT_FALSE(play.canVoteFor(QStringLiteral("Ann"), QStringLiteral("cem")));
  EXPECT_FALSE(play.canVoteFor(QStringLiteral("cem"), QStringLiteral("bob")));
}

TEST(DrawingStatesTest, DrawGuessQuestionsAndMask) {
  auto s = statesRead<DrawguessNetState>(QStringLiteral(
      R"({"phase":"draw","players":["ann","bob"],"drawer":"ANN","mask":"_ _a","word":"cat",)"
      R"("feed":[{"k":"c","u":"bob","t":"car"},3,{"u":"x"}],"choices":["a",1]})"));
  EXPECT_TRUE(s.amDrawer(QStringLiteral("ann")));
  EXPECT_TRUE(s.canDraw(QStringLiteral("ann")));
  EXPECT_FALSE(s.canGuess(QStringLiteral("ann")));
  EXPECT_TRUE(s.canGuess(QStringLiteral("Bob")));
  EXPECT_FALSE(s.canGuess(QStringLiteral("cem")));
  EXPECT_EQ(s.maskLetters(), 3);
  EXPECT_EQ(s.maskLine(QStringLiteral("letters")), QStringLiteral("_   _ a   (3 letters)"));
  ASSERT_EQ(s.feed.size(), 2);
  EXPECT_EQ(s.feed.at(1).k, QStringLiteral("w"));
  EXPECT_EQ(s.feed.at(0).toJsonText(), QByteArray(R"({"k":"c","u":"bob","t":"car"})"));
  EXPECT_EQ(s.choices, (QStringList{"a", "1"}));
  s.mask.clear();
  EXPECT_EQ(s.maskLine(QStringLiteral("letters")), QStringLiteral("   (0 letters)"));
  s.phase = QStringLiteral("pick");
  EXPECT_TRUE(s.canPick(QStringLiteral("ann")));
  s.choices.clear();
  EXPECT_FALSE(s.canPick(QStringLiteral("ann")));
  EXPECT_TRUE(DrawguessNetState{}.budgetLeft());
}

TEST(DrawingStatesTest, CamouflageBackgroundsVotesAndBounds) {
  auto s = statesRead<KamuflajNetState>(QStringLiteral(
      R"({"phase":"vote","players":["me","a","b"],"bgs":[3,"x",7,2],"round":0,)"
      R"("subs":{"b":[],"A":[{"i":1,"c":0,"w":0,"p":[1,2]}],"me":5},"results":{"b":2,"a":2,"c":1}})"));
  struct Case {
    qint64 round;
    qint64 bg;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 7}, Case{5, 2}}) {
    s.round = c.round;
    EXPECT_EQ(s.bg(), c.bg) << c.round;
  }
  s.round = 2;
  EXPECT_EQ(s.background().id, 1);
  EXPECT_EQ(KamuflajNetState{}.background().id, 0);
  EXPECT_EQ(s.authors(), (QStringList{"b", "A", "me"}));
  EXPECT_TRUE(s.paintingOf(QStringLiteral("me")).isEmpty());
  EXPECT_EQ(s.topAuthors(), (QStringList{"b", "a"}));
  EXPECT_EQ(s.votesOf(QStringLiteral("A")), 2);
  EXPECT_EQ(s.votesOf(QStringLiteral("zz")), 0);
  EXPECT_FALSE(s.canVote(QStringLiteral("ME"), QStringLiteral("me")));
  EXPECT_TRUE(s.canVote(QStringLiteral("me"), QStringLiteral("a")));
  s.voted = {QStringLiteral("Me")};
  EXPECT_FALSE(s.canVote(QStringLiteral("me"), QStringLiteral("a")));

  QJsonObject subs;
  for (int i = 0; i < 20; ++i) subs.insert(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), QJsonArray{});
  const QString text = QString::fromUtf8(QJsonDocument(QJsonObject{{"subs", subs}}).toJson(QJsonDocument::Compact));
  EXPECT_EQ(statesRead<KamuflajNetState>(text).subs.size(), 16);
}

// Rounds, books and steps past what a game can reach, and backgrounds past
// int, refuse the frame whole: the page keeps its last good state. At the
// limits the vote order and the reveal's authors still answer.
TEST(DrawingStatesTest, RoundsAndIndexesOutsideTheGameRefuseTheFrame) {
  const struct {
    const char* key;
    const char* value;
    bool kam;  // read by the camouflage frame too
    bool read;
  } cases[] = {
      {"round", "1000", true, true},
      {"round", "1001", true, false},
      {"round", "-1", true, false},
      {"round", "9223372036854775807", true, false},
      {"round", "-9223372036854775808", true, false},
      {"round", "1e300", true, false},
      {"totalRounds", "1000", true, true},
      {"totalRounds", "2147483648", true, false},
      {"revealBook", "-1", false, true},
      {"revealBook", "1000", false, true},
      {"revealBook", "9223372036854775807", false, false},
      {"revealStep", "-2", false, false},
      {"revealStep", "-9223372036854775808", false, false},
      {"bgs", "[2147483647,-2147483648]", true, true},
      {"bgs", "[2147483648]", true, false},
      {"bgs", "[-9.3e18]", true, false},
  };
  for (const auto& c : cases) {
    const QString text = QStringLiteral(R"({"phase":"reveal","players":["a","b","c"],"%1":%2})")
                             .arg(QLatin1String(c.key), QLatin1String(c.value));
    const bool bgs = QLatin1String(c.key) == QLatin1String("bgs");
    if (!bgs) {
      EXPECT_EQ(BozuktelefonNetState::fromJson(statesObject(text), text).has_value(), c.read) << qPrintable(text);
    }
    if (c.kam) {
      EXPECT_EQ(KamuflajNetState::fromJson(statesObject(text), text).has_value(), c.read) << qPrintable(text);
    }
  }
  const QString limits = QStringLiteral(R"({"players":["a","b","c"],"round":1000,"bgs":[2147483647],)"
                                        R"("revealBook":1000,"subs":{"a":[],"b":[]}})");
  const KamuflajNetState kam = statesRead<KamuflajNetState>(limits);
  EXPECT_EQ(kam.voteOrder().size(), 2);
  const BozuktelefonNetState bt = statesRead<BozuktelefonNetState>(limits);
  EXPECT_EQ(bt.stepAuthor(1000), QStringLiteral("c"));
  EXPECT_EQ(bt.stepAuthor(-1000), QStringLiteral("a"));
}

}  // namespace
}  // namespace tavrune
