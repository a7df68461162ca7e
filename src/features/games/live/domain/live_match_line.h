#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The matches of a GET "/matchmaking/live" reply: an absent or wrong-typed
// list is none.
QList<QJsonObject> liveMatchesOf(const std::optional<QJsonObject>& reply);

// A live match's players, each in its text form.
QStringList livePlayers(const QJsonObject& match);

// The title of a live match's row: "a  vs  b" for exactly two players,
// otherwise every name joined with ", ".
QString livePlayerLine(const QStringList& players);

}  // namespace tavrune
