#include "features/chat/chat/presentation/controllers/forward_and_remind.h"

#include "features/community/guilds/domain/entities/guild.h"

namespace tavrune {

QList<ForwardTarget> forwardTargets(const QList<Guild>& guilds) {
  QList<ForwardTarget> out;
  for (const Guild& guild : guilds) {
    for (const GuildChannel& channel : guild.channels()) {
      if (channel.kind() != QLatin1String("text") && channel.kind() != QLatin1String("announcement")) continue;
      out.append({channel.id(), guild.name() + QStringLiteral(" \u203A #") + channel.name()});
    }
  }
  return out;
}

const QList<ReminderChoice>& reminderChoices() {
  static const QList<ReminderChoice> choices{
      {QStringLiteral("remind_in_20m"), QStringLiteral("timer"), 1'200},
      {QStringLiteral("remind_in_1h"), QStringLiteral("timer"), 3'600},
      {QStringLiteral("remind_in_3h"), QStringLiteral("timer"), 10'800},
      {QStringLiteral("remind_tomorrow"), QStringLiteral("wb_sunny"), 86'400},
      {QStringLiteral("remind_custom"), QStringLiteral("edit_calendar"), 0},
  };
  return choices;
}

QDateTime futureOrSoon(const QDateTime& picked, const QDateTime& now) {
  QDateTime at = picked;
  at.setTime(QTime(picked.time().hour(), picked.time().minute()));
  return at > now ? at : now.addSecs(60);
}

}  // namespace tavrune
