#pragma once

#include "core/router/route_match.h"

#include <QString>

#include <optional>

namespace tavrune {

class SessionNotifier;

// The three session fields the redirect reads.
struct SessionState {
  bool loading = true;
  std::optional<QString> username;
  std::optional<QString> token;

  static SessionState of(const SessionNotifier& session);
  bool signedIn() const;
};

// One redirect step, then the route match. Also seeds the pending codes from
// the launch URL and keeps an invite code from an invite location, as the
// redirect does before every navigation. A location that is not a path of the
// table (or is not a plain path at all: a scheme, a host) redirects to "/".
RouteMatch resolve(const QString& location, const SessionState& state);

// The route of a location without the redirect rules; "/" for a location
// outside the table.
RouteMatch matchLocation(const QString& location, const SessionState& state);

}  // namespace tavrune
