#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <compare>

// The stand-in poker service's hand evaluator: the best five of up to seven
// cards, compared category first, then rank by rank. A card is 0..51: rank
// card % 13 + 2 (2..14, ace high), suit card / 13.
namespace tavrune::testing {

enum class PkCategory {
  HighCard,
  Pair,
  TwoPair,
  Trips,
  Straight,
  Flush,
  FullHouse,
  Quads,
  StraightFlush,
};

inline int pkRankOf(int card) { return card % 13 + 2; }
inline int pkSuitOf(int card) { return card / 13; }
// The card of rank 2..14 and suit 0..3.
inline int pkCardOf(int rank, int suit) { return suit * 13 + rank - 2; }

struct PkHandValue {
  PkCategory category = PkCategory::HighCard;
  // The ranks that decide, most significant first: the groups by size then
  // rank (trips before the pair of a full house), then the kickers; a
  // straight gives only its top card (5 for the wheel).
  QList<int> ranks;
  // How many leading entries of `ranks` are the made hand; the rest are kickers.
  int madeRanks = 0;
  QList<int> cards;  // the five cards, in the order of `ranks`

  auto operator<=>(const PkHandValue& o) const {
    if (category != o.category) return category <=> o.category;
    return std::lexicographical_compare_three_way(ranks.begin(), ranks.end(), o.ranks.begin(), o.ranks.end());
  }
  bool operator==(const PkHandValue& o) const { return category == o.category && ranks == o.ranks; }
};

// Exactly five cards.
PkHandValue pkEvaluateFive(const QList<int>& five);
// The best five of five to seven cards.
PkHandValue pkBestHand(const QList<int>& cards);
// "Full house, kings over sevens"-style words for the winners' pills.
QString pkDescribe(const PkHandValue& value);

}  // namespace tavrune::testing
