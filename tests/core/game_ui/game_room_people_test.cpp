/*
 * Checks the rules that turn the name lists of a game room into what its screens show: who is
 * watching, what the rematch button says and which challenge card is up. Users are compared by
 * lower-case form throughout, so the tables mix upper and lower case on purpose. The functions get
 * all they need as arguments and return a plan, so a row holds the input and its expected answer.
 */
#include "core/game_ui/game_room_people.h"
#include "core/game_ui/room_names.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using tavrune::ChallengeLobbyPlan;

QStringList names(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* n : list) out.append(QString::fromUtf8(n));
  return out;
}

// Two names are one user when their lower-case forms are equal, whatever
// shortcut the comparison takes for plain names.
TEST(GameRoomPeopleTest, OneUserWhenTheLowerCaseFormsAreEqual) {
  // U+212A is the Kelvin sign, whose lower case is the ASCII k. It therefore equals "k" and "K",
  // and a shortcut that rules out a match between ASCII and non-ASCII names would get it wrong.
  const QString kelvin = QString(QChar(0x212A));
  const QString dotted = QString(QChar(0x130));
  const QStringList names = {"ann", "ANN", "anna", "", "k", "K", kelvin, kelvin + "i", "ki", "KI", dotted, "i", "I",
                             "i" + QString(QChar(0x307)), "ß", "SS", "ss", "Çağrı", "ÇAĞRI", "çağri"};
  // Each name is compared with every other and with itself, in both directions. toLower is the
  // yardstick for the two-name function and for the matcher prepared once for a single name.
  for (const QString& a : names) {
    const tavrune::GameUserMatch match(a);
    for (const QString& b : names) {
      const bool same = a.toLower() == b.toLower();
      EXPECT_EQ(tavrune::sameGameUser(a, b), same) << a.toStdString() << " / " << b.toStdString();
      EXPECT_EQ(match.matches(b), same) << a.toStdString() << " / " << b.toStdString();
    }
  }
}

TEST(GameRoomPeopleTest, SpectatorsAreTheMembersWithoutASeatInMemberOrder) {
  EXPECT_EQ(tavrune::spectatorsOf(names({"Ann", "bob", "Cid"}), names({"BOB"})), names({"Ann", "Cid"}));
  // The members are filtered, not made into a set, so a name listed twice comes back twice.
  EXPECT_EQ(tavrune::spectatorsOf(names({"ann", "ann", "x"}), names({"X"})), names({"ann", "ann"}));
  EXPECT_TRUE(tavrune::spectatorsOf({}, names({"a"})).isEmpty());
}

TEST(GameRoomPeopleTest, RematchButtonByWhoAskedAndWhoIsStillThere) {
  struct Case {
    QStringList players, rematchBy, joined;
    bool shown;
    const char* label;
    bool enabled, mine, theirs;
  };
  const QString me = QStringLiteral("Me");
  // The button is shown only with exactly two players, one of them the user. The user's own
  // request outranks the opponent's: when both have asked, the label is still the waiting one and
  // the button is off. Names differ in case between the lists, as in "ME" against "Me", and must
  // still match.
  const Case cases[] = {
      {names({"me", "op"}), {}, names({"me", "op"}), true, "g_rematch", true, false, false},
      {names({"op", "ME"}), names({"op"}), names({"me", "op"}), true, "g_rematch_accept", true, false, true},
      {names({"me", "op"}), names({"me"}), names({"me", "op"}), true, "g_rematch_waiting", false, true, false},
      {names({"me", "op"}), names({"op", "me"}), names({"me", "op"}), true, "g_rematch_waiting", false, true, true},
      // The opponent left: gone wins even over their own request.
      {names({"me", "op"}), names({"op"}), names({"me"}), true, "g_rematch_gone", false, false, true},
      // An empty room list counts the opponent as present.
      {names({"me", "op"}), {}, {}, true, "g_rematch", true, false, false},
      {names({"me"}), {}, {}, false, "", false, false, false},
      {names({"me", "op", "x"}), {}, {}, false, "", false, false, false},
      {names({"a", "b"}), {}, {}, false, "", false, false, false},
  };
  for (const auto& c : cases) {
    const tavrune::RematchPlan plan = tavrune::rematchPlanFor(c.players, me, c.rematchBy, c.joined);
    const std::string where = c.players.join(",").toStdString() + " / " + c.rematchBy.join(",").toStdString();
    EXPECT_EQ(plan.shown, c.shown) << where;
    EXPECT_EQ(plan.labelKey, QString::fromLatin1(c.label)) << where;
    EXPECT_EQ(plan.enabled, c.enabled) << where;
    EXPECT_EQ(plan.mine, c.mine) << where;
    EXPECT_EQ(plan.theirs, c.theirs) << where;
    // A frame's list answers as the list read whole does, the opponent found
    // past a long room of others, in any case.
    QJsonArray frame;
    for (int i = 0; i < 500; ++i) frame.append(QStringLiteral("guest") + QString::number(i));
    for (const QString& name : c.joined) frame.append(name.toUpper());
    // An empty joined list has to stay an empty array. The 500 guests without the opponent would
    // mean that the opponent has left, while an empty list counts them as present.
    const tavrune::RematchPlan read =
        tavrune::rematchPlanFor(c.players, me, c.rematchBy, tavrune::RoomNames::fromJson(c.joined.isEmpty() ? QJsonArray{} : frame));
    EXPECT_EQ(read.labelKey, plan.labelKey) << where;
    EXPECT_EQ(read.enabled, plan.enabled) << where;
  }
}

TEST(GameRoomPeopleTest, ChallengeLobbyCardsAndButtons) {
  struct Case {
    QString chFrom, chTo;
    ChallengeLobbyPlan::Card card;
    bool canChallenge;
  };
  // One open challenge is enough to block a new one, whoever is involved: only the row with both
  // names empty allows it.
  const Case cases[] = {
      {{}, {}, ChallengeLobbyPlan::Card::None, true},
      {"ann", "ME", ChallengeLobbyPlan::Card::Incoming, false},
      {"me", "ann", ChallengeLobbyPlan::Card::Outgoing, false},
      // Between two others: no card, and nobody can challenge.
      {"ann", "bob", ChallengeLobbyPlan::Card::None, false},
      // Listed on both sides: the incoming card wins.
      {"me", "me", ChallengeLobbyPlan::Card::Incoming, false},
  };
  for (const auto& c : cases) {
    // The user is passed as "me" but listed as "Me", and must still be left out of the others.
    const auto plan = tavrune::challengeLobbyPlanFor(names({"ann", "Me", "bob"}), QStringLiteral("me"), c.chFrom, c.chTo);
    EXPECT_EQ(plan.card, c.card) << c.chFrom.toStdString() << "->" << c.chTo.toStdString();
    EXPECT_EQ(plan.canChallenge, c.canChallenge) << c.chFrom.toStdString() << "->" << c.chTo.toStdString();
    // The others do not depend on the challenge: they are the same in each row, in member order.
    EXPECT_EQ(plan.others, names({"ann", "bob"}));
  }
  EXPECT_TRUE(tavrune::challengeLobbyPlanFor(names({"me"}), QStringLiteral("ME"), {}, {}).others.isEmpty());
}

}  // namespace
