/*
 * Turns the service's JSON into catalogue and wallet values and answers the store's questions
 * about them. The fromJson methods share cosmeticNumber for numbers, which is strict about types,
 * while times and equipped ids that cannot be read just come out empty. StoreState then filters
 * and sorts copies of its items, so the loaded catalogue keeps its order.
 */
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"

#include <algorithm>

namespace tavrune {

const QStringList& storeCategories() {
  static const QStringList kinds{QStringLiteral("namecolor"), QStringLiteral("nameplate"), QStringLiteral("frame"),
                                 QStringLiteral("banner"), QStringLiteral("badge")};
  return kinds;
}

qint64 cosmeticNumber(const QJsonObject& json, const char* key, qint64 missing) {
  const QJsonValue v = json.value(QLatin1String(key));
  // Checked before the type, so an absent or null "streak" gives 0 by default while the string "5"
  // throws.
  if (!json::present(v)) return missing;
  if (!v.isDouble()) throw JsonTypeError(std::string("cosmetics \"") + key + "\" is not a number");
  return json::numberInt(v);
}

CosmeticItem CosmeticItem::fromJson(const QJsonObject& json) {
  CosmeticItem item;
  item.id = json::text(json.value(QStringLiteral("id")));
  item.category = json::text(json.value(QStringLiteral("category")));
  item.name = json::text(json.value(QStringLiteral("name")));
  item.price = cosmeticNumber(json, "price");
  item.data = json::object(json.value(QStringLiteral("data")));
  item.sort = cosmeticNumber(json, "sort");
  item.owned = json::isTrue(json.value(QStringLiteral("owned")));
  item.equipped = json::isTrue(json.value(QStringLiteral("equipped")));
  item.premiumOnly = json::isTrue(json.value(QStringLiteral("premiumOnly")));
  return item;
}

QMap<QString, QString> parseEquippedIds(const QJsonValue& value) {
  QMap<QString, QString> ids;
  if (!value.isObject()) return ids;
  const QJsonObject o = value.toObject();
  for (auto it = o.begin(); it != o.end(); ++it) {
    // Both reply shapes end as the same map: {"frame":{"id":"f1"},"badge":"b2","banner":""} gives
    // frame -> f1 and badge -> b2, and banner is left out.
    const QJsonValue v = it.value().isObject() ? it.value().toObject().value(QStringLiteral("id")) : it.value();
    const QString id = json::text(v);
    if (!id.isEmpty()) ids.insert(it.key(), id);
  }
  return ids;
}

std::optional<QDateTime> parseCosmeticTime(const QJsonValue& value) {
  if (!json::present(value)) return std::nullopt;
  const QDateTime t = QDateTime::fromString(json::text(value), Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t;
}

CosmeticWallet CosmeticWallet::fromJson(const QJsonObject& json) {
  CosmeticWallet w;
  w.balance = cosmeticNumber(json, "balance");
  w.canClaimDaily = json::isTrue(json.value(QStringLiteral("can_claim_daily")));
  w.nextDailyAt = parseCosmeticTime(json.value(QStringLiteral("next_daily_at")));
  w.streak = cosmeticNumber(json, "streak");
  w.equipped = parseEquippedIds(json.value(QStringLiteral("equipped")));
  return w;
}

QList<CosmeticItem> StoreState::byCategory(const QString& category) const {
  QList<CosmeticItem> out;
  for (const CosmeticItem& item : items) {
    if (item.category == category) out.append(item);
  }
  // Stability is what settles ties: sorts 2, 1, 2 for the items a, b, c give b, a, c.
  std::stable_sort(out.begin(), out.end(), [](const CosmeticItem& a, const CosmeticItem& b) { return a.sort < b.sort; });
  return out;
}

// Goes by the items' own flags and not by wallet.equipped, so whoever changes one has to change
// the other. The first match in catalogue order wins.
std::optional<CosmeticItem> StoreState::equippedIn(const QString& category) const {
  for (const CosmeticItem& item : items) {
    if (item.category == category && item.equipped) return item;
  }
  return std::nullopt;
}

}  // namespace tavrune
