#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// The guild war leaderboard as one load of GET "/guildwar" reads it.
struct GuildWarBoard {
  QList<QJsonObject> rows;  // "rank", "name", "wins", "points", "mine"
  QString myGuild;          // the guild the user represents; empty for none
};

// Any status reads: a missing "rows" is an empty board, a missing "myGuild"
// no guild. A body that is not a JSON object reads as none (a failed load).
std::optional<GuildWarBoard> readGuildWarBoard(const QByteArray& body);

// One board row as shown: "#rank  name", and "wins · points".
QString guildWarRowTitle(const QJsonObject& row);
QString guildWarRowLine(const QJsonObject& row);

}  // namespace tavrune
