// Demo season pass: each account's season points and a ladder of five tiers,
// each paying its coins into the account's wallet once it is reached and
// claimed. Messages sent earn 5 points and finished board games 20. POST
// "/season/test/points" {"add"} gives points by hand. The demo account
// starts with 180 points and the first tier taken.

#include "demo_game_results.h"
#include "demo_wallets.h"
#include "demo_world.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::RecordedRequest;

namespace {

constexpr qint64 kSeasonPointsPerMessage = 5;
constexpr qint64 kSeasonPointsPerGame = 20;

struct DemoSeasonTier {
  qint64 tier;
  qint64 points;
  qint64 coins;
};

const QList<DemoSeasonTier>& demoSeasonTiers() {
  // Tier 1 needs 0 points, so every account has reached it from the start. With 180 points tiers 1
  // and 2 are reached, and tier 3 still lacks 70.
  static const QList<DemoSeasonTier> tiers{{1, 0, 20}, {2, 100, 40}, {3, 250, 60}, {4, 500, 100}, {5, 1000, 250}};
  return tiers;
}

struct SeasonAccount {
  qint64 points = 0;
  QSet<qint64> claimed;
};

struct DemoSeasonBook {
  QHash<QString, SeasonAccount> accounts;  // lower-cased user name
  // Makes an empty account on first use. The reference points into the hash, and a later call that
  // adds another user may invalidate it, so use it at once and don't keep it.
  SeasonAccount& of(const QString& user) { return accounts[user.toLower()]; }
};

// "reached" is worked out from the points on every call and not stored, while "claimed" is kept.
// Lowering the points can therefore show a tier as claimed but not reached.
QJsonObject seasonView(const SeasonAccount& a) {
  QJsonArray tiers;
  for (const DemoSeasonTier& t : demoSeasonTiers()) {
    tiers.append(QJsonObject{{"tier", double(t.tier)},
                             {"points", double(t.points)},
                             {"rewardCoins", double(t.coins)},
                             {"reached", a.points >= t.points},
                             {"claimed", a.claimed.contains(t.tier)}});
  }
  return QJsonObject{{"points", double(a.points)}, {"tiers", tiers}};
}

void installSeasonDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  DemoWallets* wallets = &DemoWallets::of(service);
  // Shared by the handlers and connections below, which keep the book alive after this function
  // returns.
  auto book = std::make_shared<DemoSeasonBook>();
  SeasonAccount& demo = book->of(account.username);
  demo.points = 180;
  // Only marks tier 1 as taken; no coins are granted here. Tier 2 is reached at 180 points and
  // left open, so there is a claim to try at once.
  demo.claimed.insert(1);

  QObject::connect(w, &DemoWorld::messageSent, w, [book](const QString& author) {
    // An empty author would otherwise get an account under the empty name.
    if (!author.isEmpty()) book->of(author).points += kSeasonPointsPerMessage;
  });
  QObject::connect(&DemoGameResults::of(service), &DemoGameResults::finished, w, [book](const DemoGameResult& result) {
    for (const QString& player : result.players) book->of(player).points += kSeasonPointsPerGame;
  });

  world.onSignedIn("GET", "/season", [book](const RecordedRequest&, const QString& me) {
    return FakeReply::json(seasonView(book->of(me)));
  });
  world.onSignedIn("POST", "/season/claim", [wallets, book](const RecordedRequest& r, const QString& me) {
    const QJsonValue asked = r.jsonObject().value("tier");
    const DemoSeasonTier* tier = nullptr;
    for (const DemoSeasonTier& t : demoSeasonTiers()) {
      // Only a JSON number can match: the text "2" is refused, and 2.5 is read as the default 0,
      // which is no tier's number.
      if (asked.isDouble() && asked.toInteger() == t.tier) tier = &t;
    }
    if (!tier) return FakeReply::error("not_found", 404);
    SeasonAccount& a = book->of(me);
    // Points are compared, not spent, so reached tiers can be claimed in whatever order the caller
    // likes.
    if (a.points < tier->points) return FakeReply::error("not_reached", 409);
    if (a.claimed.contains(tier->tier)) return FakeReply::error("already_claimed", 409);
    // Marked before the coins are granted, so a repeated claim stops at the check above and pays
    // nothing.
    a.claimed.insert(tier->tier);
    const qint64 balance = wallets->grant(me, tier->coins);
    return FakeReply::json(QJsonObject{{"ok", true}, {"reward", double(tier->coins)}, {"balance", double(balance)}});
  });
  // A developer's shortcut: season points for the caller.
  world.onSignedIn("POST", "/season/test/points", [book](const RecordedRequest& r, const QString& me) {
    SeasonAccount& a = book->of(me);
    // A negative "add" takes points away, but not below zero: 180 with -500 gives 0. A missing
    // "add" counts as 0.
    a.points = std::max<qint64>(0, a.points + r.jsonObject().value("add").toInteger());
    return FakeReply::json(seasonView(a));
  });
}

}  // namespace

const DemoRegistration kSeasonDemoRegistration("season", &installSeasonDemo);

}  // namespace tavrune::devservice
