#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The categories the store offers, in tab order. Items of other categories
// are kept but get no tab.
const QStringList& storeCategories();

// One catalogue entry.
struct CosmeticItem {
  QString id;
  QString category;
  QString name;
  qint64 price = 0;
  QJsonObject data;  // how the item looks
  qint64 sort = 0;
  bool owned = false;
  bool equipped = false;
  bool premiumOnly = false;

  bool operator==(const CosmeticItem&) const = default;
  // A "price" or "sort" that is neither a number nor null makes the whole
  // catalogue unreadable (JsonTypeError).
  static CosmeticItem fromJson(const QJsonObject& json);
};

// category -> item id. An object value stands for its "id"; empty ids drop.
QMap<QString, QString> parseEquippedIds(const QJsonValue& value);

// An ISO-8601 time from any value's text form; none when it does not parse.
std::optional<QDateTime> parseCosmeticTime(const QJsonValue& value);

struct CosmeticWallet {
  qint64 balance = 0;
  bool canClaimDaily = false;
  std::optional<QDateTime> nextDailyAt;
  qint64 streak = 0;
  QMap<QString, QString> equipped;

  bool operator==(const CosmeticWallet&) const = default;
  static CosmeticWallet fromJson(const QJsonObject& json);
};

// What another user wears in one category.
struct EquippedCosmetic {
  QJsonObject data;
  bool operator==(const EquippedCosmetic&) const = default;
};
using UserCosmetics = QMap<QString, EquippedCosmetic>;

struct StoreState {
  CosmeticWallet wallet;
  QList<CosmeticItem> items;  // catalogue order

  bool operator==(const StoreState&) const = default;
  // The category's items by ascending "sort" (equal sorts keep catalogue order).
  QList<CosmeticItem> byCategory(const QString& category) const;
  std::optional<CosmeticItem> equippedIn(const QString& category) const;
  StoreState copyWith(CosmeticWallet w) const { return StoreState{std::move(w), items}; }
};

struct EquipItemParams {
  QString category;
  QString itemId;  // empty: take the category off
  bool operator==(const EquipItemParams&) const = default;
};

// A number field of a reply: missing or null is `missing`, a number is
// truncated, anything else makes the read fail (JsonTypeError).
qint64 cosmeticNumber(const QJsonObject& json, const char* key, qint64 missing = 0);

}  // namespace tavrune
