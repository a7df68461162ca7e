#pragma once

#include "core/router/route_id.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

struct RouteDef {
  RouteId id;
  QString pattern;  // "/channels/:guildId/:channelId"
  bool inShell = false;
  bool noTransition = false;
};

// Every route of the client, shell children included.
const QList<RouteDef>& routeTable();
const RouteDef& routeDef(RouteId id);

struct PathMatch {
  const RouteDef* def = nullptr;
  QHash<QString, QString> params;
};

// Matches a path (no query) against the table. Literal segments win over
// parameters; a parameter takes one non-empty segment other than "." or "..".
std::optional<PathMatch> matchPath(const QString& path);

// The location of the page of the meeting with that code.
QString meetingLocation(const QString& code);

}  // namespace tavrune
