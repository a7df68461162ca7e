/*
 * Decides which page a location leads to for a given session state. resolve parses the text, seeds
 * the pending codes, lets a launch guest link go first, then applies the session redirects and
 * finally fills the match. A redirect holds only its target, which the caller has to resolve in
 * turn. matchLocation shares the parsing and table lookup but touches no pending code and applies
 * no session rule.
 */
#include "core/router/route_resolver.h"

#include "core/router/pending_codes.h"
#include "core/router/route_table.h"
#include "core/session/session_notifier.h"

#include <QUrl>

namespace tavrune {

namespace {

const QString kRoot = QStringLiteral("/");
const QString kLogin = QStringLiteral("/login");
const QString kSplash = QStringLiteral("/splash");
const QString kInvitePrefix = QStringLiteral("/invite/");

RouteMatch redirect(const QString& target) {
  RouteMatch m;
  m.redirectTo = target;
  return m;
}

// The daily word and the meeting and game guest pages need no session.
bool isGuestPath(const QString& path) {
  return path == QLatin1String("/gunluk") || path.startsWith(QLatin1String("/j/")) ||
         path.startsWith(QLatin1String("/g/"));
}

struct Location {
  QUrl url;
  QString path;  // percent-encoded, no trailing "/" except for the root
};

// Only a plain path (and query) of this app: anything naming a scheme or a
// host is refused, so outside input cannot point the router elsewhere.
std::optional<Location> parse(const QString& text) {
  const QUrl url(text.isEmpty() ? kRoot : text, QUrl::StrictMode);
  // Both parts are tested because "//host/x" has no scheme yet names a host.
  if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) return std::nullopt;
  // Stays encoded so that "%2F" inside a segment is not taken for a separator.
  QString path = url.path(QUrl::FullyEncoded);
  if (path.isEmpty()) path = kRoot;
  if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
  if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return Location{url, path};
}

RouteMatch matchParsed(const Location& loc, const std::optional<PathMatch>& found, const SessionState& state) {
  if (!found) return redirect(kRoot);
  RouteMatch m;
  m.id = found->def->id;
  m.path = loc.path;
  m.params = found->params;
  const QString query = loc.url.query(QUrl::FullyEncoded);
  m.query = QUrlQuery(query);
  m.location = query.isEmpty() ? loc.path : loc.path + QLatin1Char('?') + query;
  m.inShell = found->def->inShell;
  m.noTransition = found->def->noTransition;
  // User "ada" with token "t1" gives "ada:t1".
  if (m.inShell) m.shellKey = state.username.value_or(QString()) + QLatin1Char(':') + state.token.value_or(QString());
  return m;
}

// The redirect target for a path, or none.
std::optional<QString> redirectFor(const QString& path, const std::optional<PathMatch>& found,
                                   const SessionState& state) {
  // Tested first, so guest pages open while the session loads or nobody is signed in, and a
  // pending invite does not pull the user away.
  if (isGuestPath(path)) return std::nullopt;
  if (path.startsWith(kInvitePrefix)) {
    // The code is stored before the session checks, so it survives the detour through splash and
    // login.
    const bool matched = found && found->def->id == RouteId::InviteAccept;
    PendingInvite::set(matched ? found->params.value(QStringLiteral("code"))
                               : QUrl::fromPercentEncoding(path.mid(kInvitePrefix.size()).toUtf8()));
  }
  // Comes before the sign-in test, so a session still loading waits on the splash page instead of
  // being sent to login.
  if (state.loading) {
    if (path != kSplash) return kSplash;
    return std::nullopt;
  }
  if (!sessionValueSet(state.username) || !sessionValueSet(state.token)) {
    if (path != kLogin) return kLogin;
    return std::nullopt;
  }
  const std::optional<QString> pending = PendingInvite::code();
  // Invite paths are exempt, or "/invite/AB-12" would redirect to itself while its code is
  // pending.
  if (pending && !path.startsWith(kInvitePrefix)) return kInvitePrefix + *pending;
  // After the invite test, so leaving login leads to a pending invite before the root.
  if (path == kLogin || path == kSplash) return kRoot;
  return std::nullopt;
}

}  // namespace

SessionState SessionState::of(const SessionNotifier& session) {
  return SessionState{session.loading(), session.username(), session.token()};
}

bool SessionState::signedIn() const { return !loading && sessionValueSet(username) && sessionValueSet(token); }

RouteMatch resolve(const QString& location, const SessionState& state) {
  const std::optional<Location> loc = parse(location);
  if (!loc) return redirect(kRoot);
  // Seeding has to precede redirectFor: a code in the path is stored later and so wins over the
  // launch URL's.
  PendingInvite::seedFromLaunchUrl();
  PendingReferral::seedFromLaunchUrl();
  // A link equal to the requested path goes on to normal matching instead of redirecting to
  // itself.
  if (std::optional<QString> guestLink = PendingGuestLink::take(); guestLink && *guestLink != loc->path) {
    return redirect(*guestLink);
  }
  const std::optional<PathMatch> found = matchPath(loc->path);
  if (auto target = redirectFor(loc->path, found, state)) return redirect(*target);
  return matchParsed(*loc, found, state);
}

// The state serves only the shell key here.
RouteMatch matchLocation(const QString& location, const SessionState& state) {
  const std::optional<Location> loc = parse(location);
  if (!loc) return redirect(kRoot);
  return matchParsed(*loc, matchPath(loc->path), state);
}

}  // namespace tavrune
