/*
 * Checks how cosmetics JSON becomes items, wallets and maps of equipped ids, and how the store
 * state sorts and selects from them. Parsing is lenient about ids, flags and nested objects but
 * throws when a number field holds another type. No service or widget is involved: each test feeds
 * literal JSON or hand-built items and compares the result.
 */
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include "core/network/read_list.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

}  // namespace

TEST(CosmeticsEntities, EquippedIdsTakeTheIdOfObjectsAndDropEmptyOnes) {
  struct Case {
    const char* name;
    QJsonValue input;
    QMap<QString, QString> expected;
  };
  // A value may be an object with an id or the id itself, and numbers become text, so 7 reads as
  // "7". Entries that yield no id are left out instead of being stored as blanks, and input that
  // is not an object gives an empty map.
  const QList<Case> cases = {
      {"object id number", jsonOf(R"({"badge": {"id": 7}, "x": ""})"), {{"badge", "7"}}},
      {"plain ids", jsonOf(R"({"frame": "fr-1", "namecolor": 12})"), {{"frame", "fr-1"}, {"namecolor", "12"}}},
      {"null and object without id", jsonOf(R"({"a": null, "b": {"name": "x"}})"), {}},
      {"not an object", QJsonArray{"a"}, {}},
      {"missing", QJsonValue(QJsonValue::Undefined), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseEquippedIds(c.input), c.expected);
  }
}

TEST(CosmeticsEntities, CatalogueEntriesReadLenientlyButNumbersStrictly) {
  const CosmeticItem item = CosmeticItem::fromJson(jsonOf(R"({"id": 5, "category": "frame", "price": 12.9,
      "owned": "true", "equipped": true, "premiumOnly": true, "data": [1]})"));
  EXPECT_EQ(item.id, "5");
  // 12.9 loses its fraction and is not rounded up to 13.
  EXPECT_EQ(item.price, 12);
  EXPECT_TRUE(item.data.isEmpty()) << "a data value that is not an object is an empty look";
  EXPECT_FALSE(item.owned) << "only the value true counts";
  EXPECT_TRUE(item.equipped);
  EXPECT_TRUE(item.premiumOnly);
  const CosmeticItem bare = CosmeticItem::fromJson({});
  EXPECT_EQ(bare, CosmeticItem{});

  // A number in quotes or a boolean is refused here, although a numeric id is accepted as text.
  for (const char* bad : {R"({"price": "12"})", R"({"sort": true})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CosmeticItem::fromJson(jsonOf(bad)), JsonTypeError);
  }
  EXPECT_THROW(CosmeticWallet::fromJson(jsonOf(R"({"balance": "9"})")), JsonTypeError);
  EXPECT_THROW(CosmeticWallet::fromJson(jsonOf(R"({"streak": {}})")), JsonTypeError);
  // Null counts as an absent number, and an equipped value of the wrong type is tolerated, unlike
  // a balance of the wrong type.
  EXPECT_NO_THROW(CosmeticWallet::fromJson(jsonOf(R"({"balance": null, "equipped": 3})")));
}

TEST(CosmeticsEntities, WalletReadsItsSnakeCaseKeys) {
  const CosmeticWallet w = CosmeticWallet::fromJson(jsonOf(R"({"balance": 40, "can_claim_daily": true,
      "next_daily_at": "2026-12-17T10:00:00.000Z", "streak": 3, "equipped": {"badge": {"id": "bd"}}})"));
  EXPECT_EQ(w.balance, 40);
  EXPECT_TRUE(w.canClaimDaily);
  ASSERT_TRUE(w.nextDailyAt);
  // Compared in UTC so that the result does not depend on the time zone of the machine.
  EXPECT_EQ(w.nextDailyAt->toUTC(), QDateTime(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC));
  EXPECT_EQ(w.streak, 3);
  EXPECT_EQ(w.equipped.value("badge"), "bd");
  // A date that cannot be parsed leaves the field empty and does not throw.
  EXPECT_FALSE(CosmeticWallet::fromJson(jsonOf(R"({"next_daily_at": "soon"})")).nextDailyAt);
}

TEST(CosmeticsEntities, CategoriesSortBySortAndTheFirstEquippedIsTheOneWorn) {
  StoreState s;
  const auto item = [](const char* id, const char* cat, qint64 sort, bool equipped) {
    CosmeticItem i;
    i.id = id;
    i.category = cat;
    i.sort = sort;
    i.equipped = equipped;
    return i;
  };
  // The frames arrive with sort values 3, 1 and 2, so they come out as c, d, a. Both c and d are
  // equipped, and c wins with the lower sort value.
  s.items = {item("a", "frame", 3, false), item("b", "badge", 1, true), item("c", "frame", 1, true),
             item("d", "frame", 2, true)};
  QStringList ids;
  for (const CosmeticItem& i : s.byCategory("frame")) ids << i.id;
  EXPECT_EQ(ids, QStringList({"c", "d", "a"}));
  ASSERT_TRUE(s.equippedIn("frame"));
  EXPECT_EQ(s.equippedIn("frame")->id, "c");
  EXPECT_FALSE(s.equippedIn("banner"));
}
