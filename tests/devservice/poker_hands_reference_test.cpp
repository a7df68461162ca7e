// The stand-in's evaluator against the npm "pokersolver" package on seeded
// random deals: the same winners and the same category for every hand.
// Skips without node or the package (scripts/setup installs it).
#include "support/poker_hands.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

namespace tavrune::testing {

namespace {

// Ranks run from 2 to 14, so subtracting 2 gives the index into the letters: 14 becomes 12, the A.
// Suits have no order in poker, so any one-to-one choice of letters gives the same winners.
QString pokerReferenceCard(int card) {
  return QString(QLatin1Char("23456789TJQKA"[pkRankOf(card) - 2])) + QLatin1Char("shdc"[pkSuitOf(card)]);
}

// The fallback under the home directory applies only when the variable is unset; one that is set
// but empty is used as it is.
QString pokerReferenceModules() {
  const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
  return cache + QStringLiteral("/tavrune-node/node_modules");
}

// Collects the whole input before parsing and answers with one entry per deal. Winners are turned
// back into player indexes in ascending order, since several hands can tie. A royal flush is
// reported as 9 to fall in with the straight flush, as the evaluator under test has no category of
// its own for it.
constexpr char kPokerReferenceScript[] = R"(
const {Hand} = require('pokersolver');
let input = '';
process.stdin.on('data', d => input += d);
process.stdin.on('end', () => {
  const out = JSON.parse(input).map(deal => {
    const solved = deal.hands.map(h => Hand.solve(h.concat(deal.board)));
    const winners = Hand.winners(solved).map(w => solved.indexOf(w)).sort((a, b) => a - b);
    return {winners, ranks: solved.map(s => s.name === 'Royal Flush' ? 9 : s.rank)};
  });
  process.stdout.write(JSON.stringify(out));
});
)";

TEST(PokerHandsReferenceTest, WinnersAndCategoriesMatchOnSeededDeals) {
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (node.isEmpty() || !QDir(pokerReferenceModules() + QStringLiteral("/pokersolver")).exists()) {
    GTEST_SKIP() << "node or pokersolver missing (scripts/setup installs it)";
  }
  // A fixed seed keeps a failing deal's number meaningful from run to run with the same standard
  // library.
  QRandomGenerator random(2026);
  struct Deal {
    QList<QList<int>> hands;
    QList<int> board;
  };
  QList<Deal> deals;
  QJsonArray input;
  for (int n = 0; n < 1500; ++n) {
    QList<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    std::shuffle(deck.begin(), deck.end(), random);
    Deal deal;
    // Cycles through 2 to 6 players. Player p holds cards 2p and 2p + 1, and the board is the next
    // five, so even six players use only 17 cards and none is dealt twice.
    const int players = 2 + n % 5;
    for (int p = 0; p < players; ++p) deal.hands.append({deck.at(2 * p), deck.at(2 * p + 1)});
    deal.board = deck.mid(2 * players, 5);
    QJsonArray hands;
    for (const auto& h : deal.hands) hands.append(QJsonArray{pokerReferenceCard(h[0]), pokerReferenceCard(h[1])});
    QJsonArray board;
    for (int c : deal.board) board.append(pokerReferenceCard(c));
    input.append(QJsonObject{{"hands", hands}, {"board", board}});
    deals.append(deal);
  }
  QProcess proc;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A script passed with -e has no directory of its own next to the package, so require has to
  // find it through this path.
  env.insert(QStringLiteral("NODE_PATH"), pokerReferenceModules());
  proc.setProcessEnvironment(env);
  proc.start(node, {QStringLiteral("-e"), QString::fromLatin1(kPokerReferenceScript)});
  ASSERT_TRUE(proc.waitForStarted());
  proc.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
  // Closing the input raises the script's "end" event; without it the script would wait for more
  // data until the time-out below.
  proc.closeWriteChannel();
  ASSERT_TRUE(proc.waitForFinished(60000));
  const QJsonArray out = QJsonDocument::fromJson(proc.readAllStandardOutput()).array();
  // A script that failed leaves no valid array, so the size is 0. Stopping here prints its error
  // output instead of failing on every deal.
  ASSERT_EQ(out.size(), deals.size()) << proc.readAllStandardError().toStdString();
  for (int n = 0; n < deals.size(); ++n) {
    const Deal& deal = deals.at(n);
    QList<PkHandValue> values;
    for (const auto& h : deal.hands) values.append(pkBestHand(h + deal.board));
    const PkHandValue best = *std::max_element(values.begin(), values.end());
    // Filled in ascending player order to match the script's sorted list, as array comparison
    // depends on order.
    QJsonArray winners;
    for (int p = 0; p < values.size(); ++p) {
      if (values.at(p) == best) winners.append(p);
    }
    const QJsonObject ref = out.at(n).toObject();
    EXPECT_EQ(winners, ref.value("winners").toArray()) << "deal " << n;
    for (int p = 0; p < values.size(); ++p) {
      // Categories count from 0 and the reference ranks from 1, so a high card compares as 0 + 1 =
      // 1.
      EXPECT_EQ(static_cast<int>(values.at(p).category) + 1, ref.value("ranks").toArray().at(p).toInt()) << "deal " << n;
    }
  }
}

}  // namespace

}  // namespace tavrune::testing
