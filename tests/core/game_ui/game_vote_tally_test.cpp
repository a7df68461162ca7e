/*
 * Checks how votes are tallied and how names are matched. A tally offers two views of the same
 * votes: entries() keeps each spelling apart, ordered by its first vote, while of() ignores case
 * and returns the count of the first spelling that matches. GameUserSet is held to the answers of
 * gameUsersHold.
 */
#include "core/game_ui/game_room_people.h"
#include "core/game_ui/game_vote_tally.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

using Votes = QList<std::pair<QString, QString>>;
using Entries = QList<std::pair<QString, int>>;

}  // namespace

TEST(GameVoteTally, CountsEachVotedNameAsSentFirstVoteFirst) {
  const struct {
    const char* name;
    Votes votes;
    Entries entries;
  } cases[] = {
      {"none", {}, {}},
      {"abstentions are not counted", {{"ann", ""}, {"bob", ""}}, {}},
      {"one name twice", {{"ann", "cem"}, {"bob", "cem"}}, {{"cem", 2}}},
      {"first vote first", {{"ann", "dan"}, {"bob", "cem"}, {"cem", "dan"}}, {{"dan", 2}, {"cem", 1}}},
      {"spellings kept apart", {{"ann", "Cem"}, {"bob", "cem"}, {"dan", "Cem"}}, {{"Cem", 2}, {"cem", 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameVoteTally(c.votes).entries(), c.entries) << c.name;
  }
}

TEST(GameVoteTally, ANameReadsTheFirstSpellingEqualIgnoringCase) {
  // The entries are Cem 1, cem 2 and Bob 1. Asking for "cem" gives 1, not 2 or 3, because Cem was
  // voted for first and its count is not merged with the other.
  const GameVoteTally tally(Votes{{"a", "Cem"}, {"b", "cem"}, {"c", "cem"}, {"d", "Bob"}, {"e", ""}});
  const struct {
    const char* name;
    int count;
  } cases[] = {{"Cem", 1}, {"CEM", 1}, {"cem", 1}, {"bob", 1}, {"BOB", 1}, {"ann", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(tally.of(c.name), c.count) << c.name;
}

TEST(GameVoteTally, ManyVotersOnFewNames) {
  Votes votes;
  for (int i = 0; i < 8000; ++i) votes.append({QStringLiteral("p%1").arg(i), QStringLiteral("p%1").arg(i % 3)});
  const GameVoteTally tally(votes);
  ASSERT_EQ(tally.entries().size(), 3);
  // 8000 is 3 × 2666 + 2, so remainders 0 and 1 get one vote more than remainder 2.
  EXPECT_EQ(tally.of("P0"), 2667);
  EXPECT_EQ(tally.of("p1"), 2667);
  EXPECT_EQ(tally.of("p2"), 2666);
  EXPECT_EQ(tally.of("p3"), 0);
}

TEST(GameUserSet, HoldsANameAsTheRoomsCompareThem) {
  const GameUserSet set(QStringList{"Ann", "bob", "CEM"});
  const QStringList names{"ann", "ANN", "Bob", "cem", "dan", ""};
  for (const QString& name : names) {
    EXPECT_EQ(set.holds(name), gameUsersHold({"Ann", "bob", "CEM"}, name)) << name.toStdString();
  }
}
