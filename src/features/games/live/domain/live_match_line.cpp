#include "features/games/live/domain/live_match_line.h"

#include "core/json/json_read.h"

#include <QJsonArray>

namespace tavrune {

QList<QJsonObject> liveMatchesOf(const std::optional<QJsonObject>& reply) {
  return reply ? json::objects(reply->value(QStringLiteral("matches"))) : QList<QJsonObject>{};
}

QStringList livePlayers(const QJsonObject& match) {
  QStringList out;
  for (const QJsonValue& player : json::array(match.value(QStringLiteral("players")))) out.append(json::text(player));
  return out;
}

QString livePlayerLine(const QStringList& players) {
  if (players.size() == 2) return players.at(0) + QStringLiteral("  vs  ") + players.at(1);
  return players.join(QStringLiteral(", "));
}

}  // namespace tavrune
