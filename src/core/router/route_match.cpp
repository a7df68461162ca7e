/*
 * Looks up parameters and query values of a resolved location and compares matches. The optional
 * forms tell a missing value from an empty one, which the plain forms merge.
 */
#include "core/router/route_match.h"

namespace tavrune {

std::optional<QString> RouteMatch::optionalParam(const QString& name) const {
  const auto it = params.constFind(name);
  if (it == params.cend()) return std::nullopt;
  return *it;
}

QString RouteMatch::queryText(const QString& name) const { return optionalQuery(name).value_or(QString()); }

std::optional<QString> RouteMatch::optionalQuery(const QString& name) const {
  if (!query.hasQueryItem(name)) return std::nullopt;
  return query.queryItemValue(name, QUrl::FullyDecoded);
}

bool RouteMatch::operator==(const RouteMatch& other) const {
  // The query is left out because location carries its text: "/a?x=1" and "/a?x=2" already differ.
  return redirectTo == other.redirectTo && id == other.id && location == other.location && path == other.path &&
         params == other.params && inShell == other.inShell && noTransition == other.noTransition &&
         shellKey == other.shellKey;
}

}  // namespace tavrune
