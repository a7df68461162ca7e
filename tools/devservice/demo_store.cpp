// The cosmetics store: a catalogue in every category (some items premium
// only), one wallet per account, buy and equip checked against what the
// wallet holds, what anyone wears for the profile reads, and a daily reward
// every 24 hours on the process clock.
#include "demo_wallets.h"
#include "demo_world.h"

#include "core/time/clock.h"

#include <QDateTime>
#include <QJsonArray>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

constexpr qint64 kDailyCoins = 50;
constexpr qint64 kStreakBonus = 10;  // per day of streak, up to a week

// The text fields point at string literals. Ids and categories are ASCII and read as Latin-1,
// while name holds Turkish letters and has to go through fromUtf8().
struct DemoCosmetic {
  const char* id;
  const char* category;
  const char* name;
  qint64 price;
  QJsonObject data;
  // Position within the item's category: the numbers start again at 1 in each one.
  qint64 sort;
  // Checked when buying, not when equipping, which asks only for ownership.
  bool premiumOnly;
};

// Built once on first use and never changed, so the pointers that cosmeticWithId() returns stay
// valid while the service runs.
const QList<DemoCosmetic>& demoCatalog() {
  static const QList<DemoCosmetic> items{
      {"nc-teal", "namecolor", "Deniz", 100, {{"color", "#12B6A6"}}, 1, false},
      {"nc-amber", "namecolor", "Kehribar", 150, {{"color", "#F2A93B"}}, 2, false},
      {"nc-rose", "namecolor", "Gül", 200, {{"color", "#E05780"}}, 3, false},
      {"nc-gold", "namecolor", "Altın", 400, {{"color", "#FFD54A"}}, 4, true},
      {"np-dusk", "nameplate", "Alacakaranlık", 250, {{"gradient", QJsonArray{"#5B3CC4", "#E05780"}}}, 1, false},
      {"np-forest", "nameplate", "Orman", 200, {{"color", "#2E6B4F"}}, 2, false},
      {"np-aurora", "nameplate", "Kutup ışığı", 600, {{"asset", "aurora"}}, 3, true},
      {"fr-silver", "frame", "Gümüş halka", 150, {{"color", "#B8C2CC"}}, 1, false},
      {"fr-sunset", "frame", "Gün batımı", 300, {{"gradient", QJsonArray{"#FF7A59", "#FFD54A"}}}, 2, false},
      {"fr-nebula", "frame", "Bulutsu", 700, {{"asset", "nebula"}}, 3, true},
      {"bn-ocean", "banner", "Okyanus", 300, {{"gradient", QJsonArray{"#0F4C81", "#12B6A6"}}}, 1, false},
      {"bn-ember", "banner", "Kor", 350, {{"gradient", QJsonArray{"#7A1F1F", "#F2A93B"}}}, 2, false},
      {"bn-galaxy", "banner", "Galaksi", 800, {{"asset", "galaxy"}}, 3, true},
      {"bd-star", "badge", "Yıldız", 80, {{"emoji", "⭐"}}, 1, false},
      {"bd-fire", "badge", "Ateş", 120, {{"emoji", "🔥"}}, 2, false},
      {"bd-crown", "badge", "Taç", 500, {{"emoji", "👑"}}, 3, true},
  };
  return items;
}

// Null for an id the catalogue lacks; each caller tests for it.
const DemoCosmetic* cosmeticWithId(const QString& id) {
  for (const DemoCosmetic& c : demoCatalog()) {
    if (id == QLatin1String(c.id)) return &c;
  }
  return nullptr;
}

// A negative lastDailyMs stands for never claimed, so such a wallet can claim at once. The limit
// is inclusive: exactly one kDailyEveryMs after the last claim is due.
bool dailyDue(const DemoWallets::Wallet& w, qint64 now) {
  return w.lastDailyMs < 0 || now - w.lastDailyMs >= DemoWallets::kDailyEveryMs;
}

QString isoAt(qint64 ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonObject equippedIds(const DemoWallets::Wallet& w) {
  QJsonObject out;
  for (auto it = w.equipped.begin(); it != w.equipped.end(); ++it) out.insert(it.key(), it.value());
  return out;
}

// next_daily_at is left out for a wallet that has never claimed, since there is no time to count
// from. Amounts go out as JSON doubles.
QJsonObject walletView(const DemoWallets::Wallet& w) {
  const qint64 now = Clock::instance().nowMs();
  QJsonObject o{{"balance", double(w.balance)},
                {"can_claim_daily", dailyDue(w, now)},
                {"streak", double(w.streak)},
                {"equipped", equippedIds(w)}};
  if (w.lastDailyMs >= 0) o.insert("next_daily_at", isoAt(w.lastDailyMs + DemoWallets::kDailyEveryMs));
  return o;
}

// Some of the demo people already wear something, so lists show decorations.
void dressDemoPeople(DemoWallets& wallets) {
  // Owning is recorded along with equipping, so these wallets keep the rule that /cosmetics/equip
  // enforces: what is worn is also owned. No balance is charged.
  const auto wear = [&wallets](const char* user, const char* category, const char* id) {
    DemoWallets::Wallet& w = wallets.of(QString::fromLatin1(user));
    w.owned.insert(QString::fromLatin1(id));
    w.equipped.insert(QString::fromLatin1(category), QString::fromLatin1(id));
  };
  wear("ayse", "namecolor", "nc-rose");
  wear("ayse", "badge", "bd-star");
  wear("mehmet", "nameplate", "np-dusk");
  wear("mehmet", "frame", "fr-sunset");
  wear("zeynep", "namecolor", "nc-amber");
  wear("zeynep", "banner", "bn-ocean");
}

// The handlers keep plain pointers to the world and the wallets, so both must outlive the routes
// registered here.
void installStoreDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWallets* wallets = &DemoWallets::of(service);
  DemoWorld* w = &world;
  dressDemoPeople(*wallets);

  world.onSignedIn("GET", "/cosmetics/catalog", [wallets](const RecordedRequest&, const QString& me) {
    // The owned and equipped flags come from the reader's own wallet, so the same catalogue reads
    // differently for each account.
    const DemoWallets::Wallet& wallet = wallets->of(me);
    QJsonArray items;
    for (const DemoCosmetic& c : demoCatalog()) {
      const QString id = QLatin1String(c.id);
      items.append(QJsonObject{{"id", id},
                               {"category", c.category},
                               {"name", QString::fromUtf8(c.name)},
                               {"price", double(c.price)},
                               {"data", c.data},
                               {"sort", double(c.sort)},
                               {"owned", wallet.owned.contains(id)},
                               {"equipped", wallet.equipped.value(QLatin1String(c.category)) == id},
                               {"premiumOnly", c.premiumOnly}});
    }
    return FakeReply::json(QJsonObject{{"items", items}});
  });
  world.onSignedIn("GET", "/cosmetics/wallet", [wallets](const RecordedRequest&, const QString& me) {
    return FakeReply::json(walletView(wallets->of(me)));
  });
  world.onSignedIn("GET", "/cosmetics/profile", [wallets](const RecordedRequest& r, const QString&) {
    const QString user = r.query.queryItemValue("user").trimmed();
    if (user.isEmpty()) return FakeReply::json(QJsonObject{{"equipped", QJsonObject{}}});
    const DemoWallets::Wallet& wallet = wallets->of(user);
    QJsonObject equipped;
    for (auto it = wallet.equipped.begin(); it != wallet.equipped.end(); ++it) {
      // Only ids the catalogue knows are sent, with their name and data, so a client can draw
      // another person's items without loading the catalogue.
      if (const DemoCosmetic* c = cosmeticWithId(it.value())) {
        equipped.insert(it.key(), QJsonObject{{"id", it.value()}, {"name", QString::fromUtf8(c->name)}, {"data", c->data}});
      }
    }
    return FakeReply::json(QJsonObject{{"equipped", equipped}});
  });
  // The checks run from the item to the wallet, and each failure returns before the balance is
  // touched. Ownership is tested ahead of the price, so a repeated purchase gives already_owned
  // rather than a second charge.
  world.onSignedIn("POST", "/cosmetics/buy", [w, wallets](const RecordedRequest& r, const QString& me) {
    const QString id = bodyText(r.jsonObject(), "item_id");
    const DemoCosmetic* c = cosmeticWithId(id);
    if (!c) return FakeReply::error("not_found", 404);
    DemoWallets::Wallet& wallet = wallets->of(me);
    if (wallet.owned.contains(id)) return FakeReply::error("already_owned", 409);
    const DemoUser* account = w->userNamed(me);
    // A name without an account counts as not premium.
    if (c->premiumOnly && !(account && account->premium)) return FakeReply::error("premium_required", 409);
    // An exact balance is enough: 100 coins buy an item priced 100 and leave 0, while 99 are
    // refused, so a purchase cannot take the balance below zero.
    if (wallet.balance < c->price) return FakeReply::error("insufficient", 402);
    wallet.balance -= c->price;
    wallet.owned.insert(id);
    return FakeReply::json(QJsonObject{{"ok", true}, {"balance", double(wallet.balance)}});
  });
  world.onSignedIn("POST", "/cosmetics/equip", [wallets](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString category = bodyText(b, "category");
    const QString id = bodyText(b, "item_id");
    DemoWallets::Wallet& wallet = wallets->of(me);
    // An empty item_id takes off whatever the category holds; it is no error if nothing was worn.
    if (id.isEmpty()) {
      wallet.equipped.remove(category);
    } else {
      const DemoCosmetic* c = cosmeticWithId(id);
      // The category must be the item's own, otherwise a badge could be stored under frame. An
      // unknown id and a mismatch give the same 404.
      if (!c || category != QLatin1String(c->category)) return FakeReply::error("not_found", 404);
      if (!wallet.owned.contains(id)) return FakeReply::error("not_owned", 403);
      wallet.equipped.insert(category, id);
    }
    return FakeReply::json(QJsonObject{{"ok", true}, {"equipped", equippedIds(wallet)}});
  });
  world.onSignedIn("POST", "/cosmetics/daily", [wallets](const RecordedRequest&, const QString& me) {
    DemoWallets::Wallet& wallet = wallets->of(me);
    const qint64 now = Clock::instance().nowMs();
    // A refused claim changes nothing and tells when the next one is due.
    if (!dailyDue(wallet, now)) {
      return FakeReply::json(QJsonObject{{"error", "already_claimed"},
                                         {"next_daily_at", isoAt(wallet.lastDailyMs + DemoWallets::kDailyEveryMs)}},
                             429);
    }
    // A claim within a day of the next one being due keeps the streak.
    const bool keeps = wallet.lastDailyMs >= 0 && now - wallet.lastDailyMs < 2 * DemoWallets::kDailyEveryMs;
    // With kDailyEveryMs at 24 hours, a claim 47 hours after the last raises a streak of 3 to 4,
    // and one at 48 hours starts again at 1. The test above needs the old lastDailyMs, so it has
    // to run before that is overwritten below.
    wallet.streak = keeps ? wallet.streak + 1 : 1;
    wallet.longestStreak = std::max(wallet.longestStreak, wallet.streak);
    wallet.lastDailyMs = now;
    // Streak 1 pays 50, streak 3 pays 50 + 10 * 2 = 70, and from streak 7 on the bonus stays at
    // 60, for 110 coins.
    const qint64 coins = kDailyCoins + kStreakBonus * std::min<qint64>(wallet.streak - 1, 6);
    wallets->grant(me, coins);
    // The balance is read after grant(), which has to come first for the reply to include the
    // reward.
    return FakeReply::json(QJsonObject{{"ok", true},
                                       {"balance", double(wallet.balance)},
                                       {"reward", double(coins)},
                                       {"streak", double(wallet.streak)},
                                       {"next_daily_at", isoAt(now + DemoWallets::kDailyEveryMs)}});
  });
}

}  // namespace

const DemoRegistration kStoreDemoRegistration("store", &installStoreDemo);

}  // namespace tavrune::devservice
