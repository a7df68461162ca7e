#pragma once

#include "core/router/route_id.h"

#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <optional>

namespace tavrune {

// What a location resolved to: either a redirect target, or a route of the
// table with its path parameters and query values (all percent-decoded).
struct RouteMatch {
  std::optional<QString> redirectTo;

  RouteId id = RouteId::Home;
  QString location;  // path and query, as shown
  QString path;      // without the query
  QHash<QString, QString> params;
  QUrlQuery query;
  bool inShell = false;       // a child of the signed-in frame
  bool noTransition = false;  // shown without a transition animation
  // For shell children: user name + ":" + token of the session; a new
  // account or token gives a new key and so a fresh frame.
  QString shellKey;

  bool isRedirect() const { return redirectTo.has_value(); }

  // "" when missing.
  QString param(const QString& name) const { return params.value(name); }
  std::optional<QString> optionalParam(const QString& name) const;
  QString queryText(const QString& name) const;
  std::optional<QString> optionalQuery(const QString& name) const;

  bool operator==(const RouteMatch& other) const;
};

}  // namespace tavrune
