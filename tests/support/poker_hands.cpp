#include "support/poker_hands.h"

#include <algorithm>
#include <array>

namespace tavrune::testing {

namespace {

QString pkRankWord(int rank, bool plural) {
  static const std::array<const char*, 15> words = {"",     "",      "two",  "three", "four",
                                                    "five", "six",   "seven", "eight", "nine",
                                                    "ten",  "jack",  "queen", "king",  "ace"};
  const QString word = QString::fromLatin1(rank >= 2 && rank <= 14 ? words[rank] : "");
  if (!plural) return word;
  return rank == 6 ? QStringLiteral("sixes") : word + QLatin1Char('s');
}

}  // namespace

PkHandValue pkEvaluateFive(const QList<int>& five) {
  // Groups of equal rank, larger groups first, then higher ranks.
  std::array<int, 15> counts{};
  for (int card : five) ++counts[pkRankOf(card)];
  QList<std::pair<int, int>> groups;  // (count, rank)
  for (int rank = 14; rank >= 2; --rank) {
    if (counts[rank] > 0) groups.append({counts[rank], rank});
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  const bool flush = std::all_of(five.begin(), five.end(), [&](int c) { return pkSuitOf(c) == pkSuitOf(five.first()); });
  int straightTop = 0;
  if (groups.size() == 5) {
    if (groups.first().second - groups.last().second == 4) straightTop = groups.first().second;
    // The wheel: the ace plays low; there is no wrap past it (Q-K-A-2-3).
    if (groups.first().second == 14 && groups.at(1).second == 5) straightTop = 5;
  }

  PkHandValue value;
  for (const auto& [count, rank] : groups) value.ranks.append(rank);
  if (straightTop && flush) {
    value.category = PkCategory::StraightFlush;
  } else if (groups.first().first == 4) {
    value.category = PkCategory::Quads;
  } else if (groups.first().first == 3 && groups.size() == 2) {
    value.category = PkCategory::FullHouse;
  } else if (flush) {
    value.category = PkCategory::Flush;
  } else if (straightTop) {
    value.category = PkCategory::Straight;
  } else if (groups.first().first == 3) {
    value.category = PkCategory::Trips;
  } else if (groups.first().first == 2 && groups.at(1).first == 2) {
    value.category = PkCategory::TwoPair;
  } else if (groups.first().first == 2) {
    value.category = PkCategory::Pair;
  }
  if (straightTop) value.ranks = {straightTop};

  switch (value.category) {
    case PkCategory::HighCard: value.madeRanks = 1; break;
    case PkCategory::Pair: value.madeRanks = 1; break;
    case PkCategory::TwoPair: value.madeRanks = 2; break;
    case PkCategory::Trips: value.madeRanks = 1; break;
    case PkCategory::Quads: value.madeRanks = 1; break;
    default: value.madeRanks = static_cast<int>(value.ranks.size()); break;
  }

  // The cards in the order of their groups (the wheel's ace last).
  QList<int> ordered = five;
  auto key = [&](int card) {
    const int rank = pkRankOf(card);
    const int shown = straightTop == 5 && rank == 14 ? 1 : rank;
    return std::pair<int, int>(straightTop ? 0 : counts[rank], shown);
  };
  std::sort(ordered.begin(), ordered.end(), [&](int a, int b) { return key(a) > key(b); });
  value.cards = ordered;
  return value;
}

PkHandValue pkBestHand(const QList<int>& cards) {
  const int n = static_cast<int>(cards.size());
  PkHandValue best;
  bool any = false;
  // Every five of n: leave out the cards whose bits are set in `out`.
  for (int out = 0; out < (1 << n); ++out) {
    if (__builtin_popcount(static_cast<unsigned>(out)) != n - 5) continue;
    QList<int> five;
    for (int i = 0; i < n; ++i) {
      if (!(out & (1 << i))) five.append(cards.at(i));
    }
    PkHandValue value = pkEvaluateFive(five);
    if (!any || value > best) {
      best = std::move(value);
      any = true;
    }
  }
  return best;
}

QString pkDescribe(const PkHandValue& v) {
  const int a = v.ranks.value(0);
  const int b = v.ranks.value(1);
  switch (v.category) {
    case PkCategory::HighCard: return QStringLiteral("High card, %1").arg(pkRankWord(a, false));
    case PkCategory::Pair: return QStringLiteral("Pair of %1").arg(pkRankWord(a, true));
    case PkCategory::TwoPair: return QStringLiteral("Two pair, %1 and %2").arg(pkRankWord(a, true), pkRankWord(b, true));
    case PkCategory::Trips: return QStringLiteral("Three %1").arg(pkRankWord(a, true));
    case PkCategory::Straight: return QStringLiteral("Straight to the %1").arg(pkRankWord(a, false));
    case PkCategory::Flush: return QStringLiteral("Flush, %1 high").arg(pkRankWord(a, false));
    case PkCategory::FullHouse: return QStringLiteral("Full house, %1 over %2").arg(pkRankWord(a, true), pkRankWord(b, true));
    case PkCategory::Quads: return QStringLiteral("Four %1").arg(pkRankWord(a, true));
    case PkCategory::StraightFlush:
      return a == 14 ? QStringLiteral("Royal flush") : QStringLiteral("Straight flush to the %1").arg(pkRankWord(a, false));
  }
  return {};
}

}  // namespace tavrune::testing
