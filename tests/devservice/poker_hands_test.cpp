// The stand-in poker service's evaluator against hands worked out by hand.
#include "support/poker_hands.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tavrune::testing {

namespace {

// "Ah Kd 2c": rank 2-9, T, J, Q, K, A and suit s, h, d, c.
QList<int> pkHandCards(const char* text) {
  QList<int> cards;
  for (const QString& word : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const int rank = QStringLiteral("23456789TJQKA").indexOf(word.at(0)) + 2;
    const int suit = QStringLiteral("shdc").indexOf(word.at(1));
    cards.append(pkCardOf(rank, suit));
  }
  return cards;
}

PkHandValue pkHandOf(const char* text) { return pkBestHand(pkHandCards(text)); }

TEST(PokerHandsTest, EveryCategoryFromSevenCards) {
  struct Case {
    const char* cards;
    PkCategory category;
    QList<int> ranks;
    const char* desc;
  };
  const Case cases[] = {
      {"Ah Jd 9c 7s 4h 3d 2c", PkCategory::HighCard, {14, 11, 9, 7, 4}, "High card, ace"},
      {"9h 9d Kc 7s 4h 3d 2c", PkCategory::Pair, {9, 13, 7, 4}, "Pair of nines"},
      {"9h 9d 4c 4s Kh 3d 2c", PkCategory::TwoPair, {9, 4, 13}, "Two pair, nines and fours"},
      // Three pairs: the best two and the best fifth card.
      {"9h 9d 4c 4s 6h 6d 2c", PkCategory::TwoPair, {9, 6, 4}, "Two pair, nines and sixes"},
      {"7h 7d 7c Ks 4h 3d 2c", PkCategory::Trips, {7, 13, 4}, "Three sevens"},
      {"5h 4d 3c 2s Ah Kd 9c", PkCategory::Straight, {5}, "Straight to the five"},
      {"Th Jd Qc Ks Ah 3d 2c", PkCategory::Straight, {14}, "Straight to the ace"},
      {"9h 4h 3h Jh 2h Kd Kc", PkCategory::Flush, {11, 9, 4, 3, 2}, "Flush, jack high"},
      {"Kh Kd Kc 7s 7h 2d 3c", PkCategory::FullHouse, {13, 7}, "Full house, kings over sevens"},
      // Two trips among seven: the higher trips over a pair of the lower.
      {"5h 5d 5c 9s 9h 9d 2c", PkCategory::FullHouse, {9, 5}, "Full house, nines over fives"},
      {"8h 8d 8c 8s Ah 2d 3c", PkCategory::Quads, {8, 14}, "Four eights"},
      {"5s 4s 3s 2s As Kd Kc", PkCategory::StraightFlush, {5}, "Straight flush to the five"},
      {"Tc Jc Qc Kc Ac 9c 2d", PkCategory::StraightFlush, {14}, "Royal flush"},
  };
  for (const Case& c : cases) {
    const PkHandValue v = pkHandOf(c.cards);
    EXPECT_EQ(v.category, c.category) << c.cards;
    EXPECT_EQ(v.ranks, c.ranks) << c.cards;
    EXPECT_EQ(pkDescribe(v), QString::fromLatin1(c.desc)) << c.cards;
    EXPECT_EQ(v.cards.size(), 5) << c.cards;
  }
  // No wrap past the ace.
  EXPECT_EQ(pkHandOf("Qh Kd As 2c 3h 8d 9c").category, PkCategory::HighCard);
  EXPECT_EQ(pkHandOf("Qh Kh Ah 2h 3h 8d 9c").category, PkCategory::Flush);
}

TEST(PokerHandsTest, KickersAndTiesDecideAsWorkedOut) {
  struct Case {
    const char* better;
    const char* worse;
  };
  const Case cases[] = {
      {"Ah Kd 9c 7s 4h", "Ac Ks 9d 7h 3c"},        // high card, fifth card
      {"9h 9d Kc 7s 5h", "9c 9s Kd 7h 4c"},        // pair, third kicker
      {"9h 9d 4c 4s Kh", "9c 9s 4d 4h Qc"},        // two pair, kicker
      {"9h 9d 5c 5s 2h", "9c 9s 4d 4h Ac"},        // two pair, second pair first
      {"7h 7d 7c Ks 4h", "7s 7d 7c Qs Jh"},        // trips, kicker
      {"Kh Kd Kc 2s 2h", "Qh Qd Qc As Ah"},        // full house by trips first
      {"Kh Kd Kc 7s 7h", "Ks Kd Kc 6s 6h"},        // then by the pair
      {"Ah 9h 7h 4h 3h", "Ad 9d 7d 4d 2d"},        // a flush compares all five
      {"6h 5d 4c 3s 2h", "5h 4d 3c 2s Ah"},        // the wheel is the lowest straight
  };
  for (const Case& c : cases) {
    EXPECT_GT(pkEvaluateFive(pkHandCards(c.better)), pkEvaluateFive(pkHandCards(c.worse))) << c.better << " / " << c.worse;
  }
  EXPECT_EQ(pkEvaluateFive(pkHandCards("Ah Kd 9c 7s 4h")), pkEvaluateFive(pkHandCards("As Kc 9d 7h 4d")));
  // The board plays: both best hands are the board's straight.
  EXPECT_EQ(pkHandOf("2h 3d 9c Ts Jh Qd Kc"), pkHandOf("2c 4s 9c Ts Jh Qd Kc"));
}

}  // namespace

}  // namespace tavrune::testing
