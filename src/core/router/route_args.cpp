/*
 * Reads page arguments from a resolved match, and the current token and user from their stores.
 * The OrNone functions do the reading; the plain forms only turn none into empty text.
 */
#include "core/router/route_args.h"

#include "core/app_kernel/prefs.h"
#include "core/secure_token_store/secure_token_store.h"

namespace tavrune {

std::optional<qint64> messageIdArg(const RouteMatch& match) {
  const auto text = match.optionalQuery(QStringLiteral("msg"));
  if (!text) return std::nullopt;
  bool ok = false;
  // The flag tells a real 0 from a failure: "12x" and a number beyond 64 bits both give none.
  const qint64 id = text->toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

bool manageArg(const RouteMatch& match) { return match.queryText(QStringLiteral("manage")) == QLatin1String("1"); }

QString legalKindArg(const RouteMatch& match) {
  // These two routes fix the kind themselves, so no parameter is read for them.
  if (match.id == RouteId::Terms) return QStringLiteral("terms");
  if (match.id == RouteId::Privacy) return QStringLiteral("privacy");
  const QString kind = match.param(QStringLiteral("kind"));
  return kind.isEmpty() ? QStringLiteral("privacy") : kind;
}

std::optional<QString> pageTokenOrNone() { return SecureTokenStore::currentToken(); }

std::optional<QString> pageUserOrNone() {
  const auto user = Prefs::currentUser();
  // An empty stored name counts as no user.
  if (!user || user->isEmpty()) return std::nullopt;
  return user;
}

QString pageToken() { return pageTokenOrNone().value_or(QString()); }

QString pageUser() { return pageUserOrNone().value_or(QString()); }

}  // namespace tavrune
