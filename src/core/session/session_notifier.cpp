/*
 * Moves the session between loading, signed in and signed out, and keeps its fields in step with
 * the stored preferences and the providers. restore() checks the stored token over the network,
 * while signIn() and signOut() act at once and raise generation_, which makes a pending restore()
 * drop its answer. Each path emits changed() last, so listeners read the finished state.
 */
#include "core/session/session_notifier.h"

#include "core/app_kernel/prefs.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/session/session_sync.h"

#include <QPointer>

namespace tavrune {

SessionNotifier::SessionNotifier(TokenValidator validator, QObject* parent)
    : QObject(parent), validator_(std::move(validator)) {}

bool SessionNotifier::signedIn() const { return !loading_ && sessionValueSet(username_) && sessionValueSet(token_); }

void SessionNotifier::setTokenValidator(TokenValidator validator) { validator_ = std::move(validator); }

QCoro::Task<> SessionNotifier::restore() {
  const std::optional<QString> token = SecureTokenStore::currentToken();
  const std::optional<QString> user = Prefs::currentUser();
  // Half a session counts as none: a token without a user name, or the reverse, ends loading
  // without any request.
  if (!sessionValueSet(token) || !sessionValueSet(user)) {
    loading_ = false;
    Q_EMIT changed();
    co_return;
  }

  // Both are taken before the wait. The pointer tells whether this object was destroyed meanwhile,
  // the number whether a newer transition took place.
  QPointer<SessionNotifier> self(this);
  const quint64 generation = generation_;
  int status = 0;
  try {
    // Two statements on purpose: GCC 12 miscompiles a conditional inside co_await.
    QCoro::Task<int> check = validator_ ? validator_(*token) : validateTokenOnSharedClient(*token);
    status = co_await std::move(check);
  } catch (const std::exception& e) {
    AppLogger::instance().w(QStringLiteral("Session check failed: ") + maskSecrets(QString::fromUtf8(e.what())));
    status = 0;  // unknown: keep the session, as for an unreachable service
  } catch (...) {
    status = 0;
  }
  if (!self) co_return;
  // A sign-in or sign-out while we waited is newer than this answer.
  if (generation != generation_) co_return;

  // Any other status, 0 and 500 included, falls through and keeps the session, so being offline
  // does not sign the user out.
  if (status == 401) {
    Prefs::clearCurrent();
    loading_ = false;
    Q_EMIT changed();
    co_return;
  }
  username_ = user;
  token_ = token;
  loading_ = false;
  syncSessionProviders(user, token);
  Q_EMIT changed();
}

void SessionNotifier::signIn(const QString& username, const QString& token) {
  // A restore() that began at generation 0 finds 1 when it resumes and returns without touching
  // the new session.
  ++generation_;
  Prefs::saveSession(username, token);
  syncSessionProviders(username, token);
  username_ = username;
  token_ = token;
  loading_ = false;
  Q_EMIT changed();
}

void SessionNotifier::signOut() {
  ++generation_;
  // The hooks run before the token leaves the store and the providers, so requests they start can
  // still carry it. Clearing first would break stopping a hosted game.
  if (onLogoutAnalytics) onLogoutAnalytics();
  if (onEndLiveSession) onEndLiveSession();
  Prefs::clearCurrent();
  syncSessionProviders(std::nullopt, std::nullopt);
  username_.reset();
  token_.reset();
  loading_ = false;
  Q_EMIT changed();
}

void SessionNotifier::resetHooksForTesting() {
  onEndLiveSession = nullptr;
  onLogoutAnalytics = nullptr;
}

SessionNotifier& session() {
  // Never deleted, so no destructor runs at process exit and the reference stays valid until the
  // end.
  static auto* notifier = new SessionNotifier();
  return *notifier;
}

QCoro::Task<int> validateTokenOnSharedClient(QString token) {
  // The coroutine frame holds this pointer, so the client outlives the request even if the
  // container lets go of it.
  std::shared_ptr<HttpClient> client = appContainer().read(dioProvider);
  RequestOptions options;
  // The token in question, which need not be the session's; the client
  // leaves an explicit header alone.
  options.headers.insert("Authorization", "Bearer " + token.toUtf8());
  // Only TransportError becomes 0 here. Another exception travels to the awaiting caller, and
  // restore() turns it into 0 as well.
  try {
    const HttpResponse response = co_await client->get(QStringLiteral("/me"), {}, options);
    co_return response.status;
  } catch (const TransportError&) {
    co_return 0;
  }
}

}  // namespace tavrune
