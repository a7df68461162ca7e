/*
 * Parses the leaderboard reply and formats its rows, with wrongly typed fields falling back to
 * empty text or zero instead of failing the load.
 */
#include "features/guildwar/domain/guild_war_board.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

std::optional<GuildWarBoard> readGuildWarBoard(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  GuildWarBoard board;
  for (const QJsonValue& v : o.value(QStringLiteral("rows")).toArray()) {
    if (v.isObject()) board.rows.append(v.toObject());
  }
  const QJsonValue mine = o.value(QStringLiteral("myGuild"));
  // Accepts a number or a string: 42 and "42" both give "42", null gives empty text.
  board.myGuild = mine.isDouble() ? QString::number(mine.toInteger()) : mine.toString();
  return board;
}

// Rank 3 with name "Wolves" gives "#3  Wolves".
QString guildWarRowTitle(const QJsonObject& row) {
  return QStringLiteral("#") + QString::number(row.value(QStringLiteral("rank")).toInt()) + QStringLiteral("  ") +
         row.value(QStringLiteral("name")).toString();
}

QString guildWarRowLine(const QJsonObject& row) {
  return QString::number(row.value(QStringLiteral("wins")).toInt()) + QStringLiteral(" · ") +
         QString::number(row.value(QStringLiteral("points")).toInt());
}

}  // namespace tavrune
