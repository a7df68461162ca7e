#include "features/store/quests/domain/entities/quests_reads.h"

#include "core/json/json_read.h"
#include "core/network/read_list.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <algorithm>

namespace tavrune {

double QuestItem::fraction() const {
  if (goal < 1) return 0.0;
  return std::clamp(double(progress) / double(goal), 0.0, 1.0);
}

QuestItem QuestItem::fromJson(const QJsonObject& json) {
  QuestItem q;
  q.id = json::text(json.value(QStringLiteral("id")));
  q.period = json::textOr(json.value(QStringLiteral("period")), QStringLiteral("daily"));
  q.goal = cosmeticNumber(json, "goal");
  q.progress = cosmeticNumber(json, "progress");
  q.reward = cosmeticNumber(json, "reward");
  q.premiumOnly = json::isTrue(json.value(QStringLiteral("premium_only")));
  q.completed = json::isTrue(json.value(QStringLiteral("completed")));
  q.claimed = json::isTrue(json.value(QStringLiteral("claimed")));
  return q;
}

QList<QuestItem> QuestBoard::daily() const {
  QList<QuestItem> out;
  std::copy_if(quests.begin(), quests.end(), std::back_inserter(out), [](const QuestItem& q) { return !q.isWeekly(); });
  return out;
}

QList<QuestItem> QuestBoard::weekly() const {
  QList<QuestItem> out;
  std::copy_if(quests.begin(), quests.end(), std::back_inserter(out), [](const QuestItem& q) { return q.isWeekly(); });
  return out;
}

QuestBoard QuestBoard::claimed(const QString& id) const {
  QList<QuestItem> next = quests;
  for (QuestItem& q : next) {
    if (q.id == id) q.claimed = true;
  }
  return withQuests(std::move(next));
}

QuestBoard QuestBoard::fromJson(const QJsonObject& json) {
  QuestBoard board;
  board.premium = json::isTrue(json.value(QStringLiteral("premium")));
  const QJsonValue list = json.value(QStringLiteral("quests"));
  if (json::present(list) && !list.isArray()) throw JsonTypeError("quests \"quests\" is not a list");
  for (const QJsonObject& item : json::objects(list)) board.quests.append(QuestItem::fromJson(item));
  return board;
}

}  // namespace tavrune
