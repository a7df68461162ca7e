// The login page's request flows: each holds the auth controller for its
// whole length (the provider is released when nobody holds it) and checks
// after every wait that the page is still there.
#include "features/account/auth/presentation/pages/login_page.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/server/server_config.h"
#include "core/session/session_notifier.h"
#include "features/account/auth/auth_providers.h"
#include "features/account/auth/presentation/controllers/auth_controller.h"
#include "features/account/auth/presentation/controllers/login_form_checks.h"
#include "features/account/auth/presentation/pages/controller_email_verifier.h"
#include "features/account/auth/presentation/widgets/ban_appeal.h"
#include "features/account/auth/presentation/widgets/consent_checks.h"
#include "features/account/auth/presentation/widgets/password_recovery.h"
#include "features/account/auth/presentation/widgets/saved_account_chips.h"
#include "features/account/auth/presentation/widgets/sign_in_prompts.h"
#include "features/admin/moderation/moderation_providers.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "shared/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>

namespace tavrune {

namespace {

QString unreachable(const std::exception& e) {
  return t(QStringLiteral("srv_unreachable")) + QStringLiteral(": ") + errorText(e);
}

bool filled(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// What a finished attempt asks for next.
struct Retry {
  std::optional<QString> totp;
  std::optional<QString> captcha;
};

}  // namespace

QCoro::Task<> LoginPage::submit(std::optional<QString> totp, std::optional<QString> captcha) {
  // Enter in the password field can fire while a request is under way.
  if (busy_) co_return;
  QPointer<LoginPage> self(this);
  LoginForm form;
  form.username = username_->text();
  form.password = password_->text();
  form.email = email_->text();
  form.acceptPolicy = consent_->policyAccepted();
  form.ageConfirmed = consent_->ageConfirmed();
  const bool reg = registerMode_;
  if (const auto key = loginFormError(form, reg)) {
    setError(t(*key));
    co_return;
  }
  if (reg && !captcha) {
    if (!sitekey_) {
      co_await loadSitekey();
      if (!self) co_return;
    }
    if (filled(sitekey_)) {
      const std::optional<QString> token = co_await askCaptcha(this, *sitekey_, QStringLiteral("captcha_register_msg"));
      if (!self || !filled(token)) co_return;
      captcha = token;
    }
  }

  setBusy(true);
  setError(QString());
  std::shared_ptr<AuthController> controller = container().read(authControllerProvider);
  std::optional<Retry> retry;
  try {
    const QString name = form.username.trimmed();
    if (reg) {
      co_await controller->registerUser(name, form.password, form.email.trimmed(), form.acceptPolicy,
                                        form.ageConfirmed, captcha);
    } else {
      co_await controller->login(name, form.password, totp, captcha);
    }
    if (!self) co_return;
    const AuthState state = controller->state();
    switch (state.status) {
      case AuthStatus::authenticated: {
        const AuthUser user = state.user.value_or(AuthUser{});
        if (reg && !user.emailVerified) {
          ControllerEmailVerifier verifier(*controller);
          co_await showEmailVerifyDialog(this, user.token, verifier);
          if (!self) co_return;
        }
        // A reply may carry the token without the name; the account is the
        // one whose name was typed (a session without a name never opens).
        session().signIn(user.username.isEmpty() ? name : user.username, user.token);
        break;
      }
      case AuthStatus::totpRequired: {
        setBusy(false);
        const std::optional<QString> code = co_await askSecondFactor(this);
        if (!self) co_return;
        if (filled(code)) {
          retry.emplace();
          retry->totp = code;
        }
        break;
      }
      case AuthStatus::captchaRequired: {
        setBusy(false);
        // Asked again after sending a token: the service refused that one.
        const bool refusedToken = filled(captcha);
        std::optional<QString> token;
        if (reg) {
          co_await loadSitekey();
          if (!self) co_return;
          if (!filled(sitekey_)) {
            setError(t(QStringLiteral("captcha_register_msg")));
            break;
          }
          token = co_await askCaptcha(this, *sitekey_, QStringLiteral("captcha_register_msg"), refusedToken);
        } else {
          token = co_await askCaptcha(this, state.captchaSitekey.value_or(QString()), QString(), refusedToken);
        }
        if (!self) co_return;
        if (filled(token)) {
          retry.emplace();
          if (!reg) retry->totp = totp;
          retry->captcha = token;
        }
        break;
      }
      case AuthStatus::error:
        setError(state.errorMessage.value_or(t(QStringLiteral("error_occurred"))));
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    if (self) setError(unreachable(e));
  }
  if (!self) co_return;
  setBusy(false);
  if (retry) co_await submit(retry->totp, retry->captcha);
}

QCoro::Task<> LoginPage::quickSignIn(QString username, QString token) {
  QPointer<LoginPage> self(this);
  std::shared_ptr<AuthController> controller = container().read(authControllerProvider);
  int status = 0;
  try {
    status = co_await controller->validateToken(token);
  } catch (const std::exception&) {
    status = 0;  // unknown: the stored token may still be good
  }
  if (!self) co_return;
  if (status == 401) {
    Prefs::logout(username);
    accounts_->refresh();
    showSnack(this, t(QStringLiteral("error_occurred")));
    co_return;
  }
  session().signIn(username, token);
}

void LoginPage::forgetAccount(const QString& username) {
  Prefs::logout(username);
  accounts_->refresh();
}

QCoro::Task<> LoginPage::externalSignIn() {
  if (!filled(clientId_) || busy_ || !services_.acquireAuthCode) co_return;
  QPointer<LoginPage> self(this);
  setBusy(true);
  setError(QString());
  showSnack(this, t(QStringLiteral("google_browser_hint")));
  std::optional<GoogleAuthCode> code;
  try {
    code = co_await services_.acquireAuthCode(*clientId_);
  } catch (const std::exception&) {
    if (!self) co_return;
    setBusy(false);
    setError(t(QStringLiteral("google_failed")));
    co_return;
  }
  if (!self) co_return;
  if (!code) {
    setBusy(false);
    setError(t(QStringLiteral("google_cancelled")));
    co_return;
  }
  std::shared_ptr<AuthController> controller = container().read(authControllerProvider);
  std::optional<GoogleFollowUp> next;
  try {
    const bool accept = registerMode_ && consent_->policyAccepted();
    const bool age = registerMode_ && consent_->ageConfirmed();
    co_await controller->loginWithGoogleDesktop(accept, age, code->code, code->codeVerifier, code->redirectUri);
    if (!self) co_return;
    next = co_await handleGoogleStatus(controller->state(), QString());
  } catch (const std::exception& e) {
    if (self) setError(unreachable(e));
  }
  if (!self) co_return;
  setBusy(false);
  if (next) co_await googleSignIn(*next);
}

QCoro::Task<> LoginPage::googleSignIn(GoogleFollowUp followUp) {
  if (busy_) co_return;
  QPointer<LoginPage> self(this);
  setBusy(true);
  setError(QString());
  std::shared_ptr<AuthController> controller = container().read(authControllerProvider);
  std::optional<GoogleFollowUp> next;
  try {
    const bool accept = followUp.acceptPolicy.value_or(registerMode_ && consent_->policyAccepted());
    const bool age = followUp.ageConfirmed.value_or(registerMode_ && consent_->ageConfirmed());
    co_await controller->loginWithGoogle(followUp.idToken, accept, age, followUp.totp);
    if (!self) co_return;
    next = co_await handleGoogleStatus(controller->state(), followUp.idToken);
  } catch (const std::exception& e) {
    if (self) setError(unreachable(e));
  }
  if (!self) co_return;
  setBusy(false);
  if (next) co_await googleSignIn(*next);
}

QCoro::Task<std::optional<LoginPage::GoogleFollowUp>> LoginPage::handleGoogleStatus(AuthState state,
                                                                                   QString fallbackIdToken) {
  QPointer<LoginPage> self(this);
  const QString idToken = state.googleIdToken.value_or(fallbackIdToken);
  switch (state.status) {
    case AuthStatus::authenticated: {
      const AuthUser user = state.user.value_or(AuthUser{});
      // Nothing was typed to stand in for a missing name: a session without
      // one cannot open, so say so rather than stay silent.
      if (user.username.isEmpty()) {
        setError(t(QStringLiteral("google_failed")));
        break;
      }
      session().signIn(user.username, user.token);
      break;
    }
    case AuthStatus::totpRequired: {
      setBusy(false);
      if (idToken.isEmpty()) {
        setError(t(QStringLiteral("google_failed")));
        break;
      }
      const std::optional<QString> code = co_await askSecondFactor(this);
      if (!self) co_return std::nullopt;
      if (!filled(code)) break;
      GoogleFollowUp withCode;
      withCode.idToken = idToken;
      withCode.totp = code;
      co_return withCode;
    }
    case AuthStatus::consentRequired: {
      setBusy(false);
      if (idToken.isEmpty()) {
        setError(t(QStringLiteral("google_failed")));
        break;
      }
      LegalLinkResolver resolveLegal = [self](const QString& kind) -> std::optional<QString> {
        if (!self) return std::nullopt;
        return self->legalLink(kind);
      };
      const bool agreed = co_await askConsent(this, std::move(resolveLegal));
      if (!self) co_return std::nullopt;
      if (!agreed) break;
      GoogleFollowUp consented;
      consented.idToken = idToken;
      consented.acceptPolicy = true;
      consented.ageConfirmed = true;
      co_return consented;
    }
    case AuthStatus::error:
      setError(state.errorMessage.value_or(t(QStringLiteral("google_failed"))));
      break;
    default:
      break;
  }
  co_return std::nullopt;
}

QCoro::Task<> LoginPage::recoverPassword() {
  QPointer<LoginPage> self(this);
  std::shared_ptr<AuthController> controller = container().read(authControllerProvider);
  const bool done = co_await runPasswordRecovery(this, email_->text().trimmed(), *controller);
  if (self && done) setError(t(QStringLiteral("reset_done")));
}

QCoro::Task<> LoginPage::appeal() {
  QPointer<LoginPage> self(this);
  std::shared_ptr<ModerationController> moderation = container().read(moderationControllerProvider);
  const std::optional<bool> sent =
      co_await runBanAppeal(this, username_->text().trimmed(), email_->text().trimmed(), *moderation);
  if (!self || !sent) co_return;
  showSnack(this, t(*sent ? QStringLiteral("appeal_sent") : QStringLiteral("error_short")));
}

std::optional<QString> LoginPage::legalLink(const QString& kind) {
  const QString base = ServerConfig::webBase();
  const QString doc = kind == QLatin1String("privacy") ? QStringLiteral("privacy") : QStringLiteral("terms");
  if (base.isEmpty()) {
    if (services_.openRoute) services_.openRoute(QStringLiteral("/legal/") + kind);
    return std::nullopt;
  }
  return base + QLatin1Char('/') + doc;
}

}  // namespace tavrune
