#pragma once

#include "core/router/route_match.h"

#include <QString>

#include <optional>

namespace tavrune {

// The page arguments that the route table derives from a location, so every
// page builder reads them the same way.

// Query "msg" as an integer; none when missing or not a number.
std::optional<qint64> messageIdArg(const RouteMatch& match);
// Query "manage" equals "1".
bool manageArg(const RouteMatch& match);
// "/legal/:kind" ("privacy" when empty), "/privacy" and "/terms".
QString legalKindArg(const RouteMatch& match);

// The secure store's current token and the preference "curUser", read when a
// page is built; "" when missing (the optional forms give none).
QString pageToken();
QString pageUser();
std::optional<QString> pageTokenOrNone();
std::optional<QString> pageUserOrNone();

}  // namespace tavrune
