#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// One daily or weekly goal. The service decides progress, completion, who
// may claim it and what it pays; the client only shows it.
struct QuestItem {
  QString id;
  QString period = QStringLiteral("daily");
  qint64 goal = 0;
  qint64 progress = 0;
  qint64 reward = 0;
  bool premiumOnly = false;
  bool completed = false;
  bool claimed = false;

  bool operator==(const QuestItem&) const = default;
  bool isWeekly() const { return period == QLatin1String("weekly"); }
  // Progress over the goal within 0..1; 0 for a goal below 1.
  double fraction() const;
  // A number field that is not a number makes the read fail (JsonTypeError).
  static QuestItem fromJson(const QJsonObject& json);
};

struct QuestBoard {
  bool premium = false;
  QList<QuestItem> quests;  // reply order

  bool operator==(const QuestBoard&) const = default;
  // Every period but "weekly" counts as daily; both keep the board's order.
  QList<QuestItem> daily() const;
  QList<QuestItem> weekly() const;
  QuestBoard withQuests(QList<QuestItem> q) const { return QuestBoard{premium, std::move(q)}; }
  // Every quest with this id marked claimed, all else unchanged.
  QuestBoard claimed(const QString& id) const;
  // Items that are not objects are skipped; a "quests" that is neither a
  // list nor missing makes the read fail (JsonTypeError).
  static QuestBoard fromJson(const QJsonObject& json);
};

}  // namespace tavrune
