#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

// A stored session value counts only when it is there and not empty.
inline bool sessionValueSet(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// The signed-in session the router follows. Loading lasts from creation
// until restore() ends and never comes back; signIn()/signOut() move between
// signed in and signed out. Every transition emits changed() once.
class SessionNotifier : public QObject {
  Q_OBJECT
 public:
  // Answers the HTTP status of GET "/me" for `token`, 0 on a transport error.
  using TokenValidator = std::function<QCoro::Task<int>(QString token)>;

  // Set by start-up to endLiveSession; signOut() skips the step while unset.
  static inline std::function<void()> onEndLiveSession;
  // Set by start-up: logs the analytics event "logout" and starts a flush,
  // not awaited. signOut() skips the step while unset.
  static inline std::function<void()> onLogoutAnalytics;

  // `validator` empty: GET "/me" on the shared client of appContainer.
  explicit SessionNotifier(TokenValidator validator = {}, QObject* parent = nullptr);

  bool loading() const { return loading_; }
  const std::optional<QString>& username() const { return username_; }
  // The token as it was at restore or sign-in; a refreshed token does not
  // change it (requests read sessionTokenProvider).
  const std::optional<QString>& token() const { return token_; }
  // Both user and token set and not loading: exactly what the router reads.
  bool signedIn() const;

  // Validates the stored session; only a 401 drops it.
  QCoro::Task<> restore();
  void signIn(const QString& username, const QString& token);
  void signOut();

  void setTokenValidator(TokenValidator validator);

  // Tests: the hooks back to unset.
  static void resetHooksForTesting();

 Q_SIGNALS:
  void changed();

 private:
  TokenValidator validator_;
  bool loading_ = true;
  std::optional<QString> username_;
  std::optional<QString> token_;
  // Bumped by signIn/signOut so a restore answered afterwards cannot undo them.
  quint64 generation_ = 0;
};

// The process-wide session, created on first use.
SessionNotifier& session();

// GET "/me" with the given token in place of the session's; the status, or
// 0 when no reply came.
QCoro::Task<int> validateTokenOnSharedClient(QString token);

}  // namespace tavrune
