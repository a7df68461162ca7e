// Demo routes of sign-in: accounts kept in memory (the demo user, a second
// user that needs a one-time code, a banned user), registration, e-mail
// verification, password recovery, "/me" for every known session, the
// captcha demand after repeated failures, and ban appeals.
#include "demo_data.h"

#include <QJsonObject>
#include <QMap>

#include <cstdio>
#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Fixed demo secrets, printed at start so the dialogs can be tried by hand.
const QString kTotpCode = QStringLiteral("246810");
const QString kBackupCode = QStringLiteral("BACKUP-2026");
const QString kVerifyCode = QStringLiteral("123456");
const QString kResetCode = QStringLiteral("654321");
const QString kCaptchaSitekey = QStringLiteral("demo-sitekey");
const QString kCaptchaToken = QStringLiteral("demo-captcha-ok");
constexpr int kFailuresBeforeCaptcha = 3;

struct DemoAccountRecord {
  QString username;
  QString password;
  QString email;
  QString token;
  QString totp;  // empty: no second factor
  bool emailVerified = true;
  bool banned = false;
  QString banReason;
};

struct AuthState {
  QMap<QString, DemoAccountRecord> accounts;  // lower-cased name -> account
  QMap<QString, int> failures;                // lower-cased name -> failed sign-ins in a row
  int issued = 0;

  DemoAccountRecord* byName(const QString& name) {
    auto it = accounts.find(name.trimmed().toLower());
    return it == accounts.end() ? nullptr : &*it;
  }
  DemoAccountRecord* byToken(const QString& authorization) {
    if (!authorization.startsWith(QLatin1String("Bearer "))) return nullptr;
    const QString token = authorization.mid(7);
    for (auto& a : accounts)
      if (!token.isEmpty() && a.token == token) return &a;
    return nullptr;
  }
  DemoAccountRecord* byEmail(const QString& email) {
    for (auto& a : accounts)
      if (!email.isEmpty() && a.email.compare(email, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
  }
};

QJsonObject signedIn(const DemoAccountRecord& a) {
  return QJsonObject{{"username", a.username}, {"token", a.token}, {"emailVerified", a.emailVerified}};
}

FakeReply banned(const DemoAccountRecord& a) {
  return FakeReply::json(QJsonObject{{"error", "banned"}, {"banned", true}, {"banReason", a.banReason}}, 403);
}

FakeReply login(AuthState& s, const RecordedRequest& r) {
  const QJsonObject body = r.jsonObject();
  const QString name = body.value("username").toString();
  const QString key = name.trimmed().toLower();
  if (s.failures.value(key) >= kFailuresBeforeCaptcha && body.value("turnstile").toString() != kCaptchaToken) {
    return FakeReply::json(QJsonObject{{"error", "captcha_required"}, {"sitekey", kCaptchaSitekey}}, 429);
  }
  DemoAccountRecord* a = s.byName(name);
  if (!a || a->password != body.value("password").toString()) {
    s.failures[key] += 1;
    return FakeReply::error(QStringLiteral("Invalid username or password"), 401);
  }
  if (a->banned) return banned(*a);
  if (!a->totp.isEmpty()) {
    const QString code = body.value("totp").toString().trimmed();
    if (code.isEmpty()) return FakeReply::json(QJsonObject{{"totpRequired", true}}, 401);
    if (code != a->totp && code != kBackupCode) {
      s.failures[key] += 1;
      return FakeReply::error(QStringLiteral("Invalid code"), 401);
    }
  }
  s.failures.remove(key);
  return FakeReply::json(signedIn(*a));
}

FakeReply registerAccount(AuthState& s, const RecordedRequest& r) {
  const QJsonObject body = r.jsonObject();
  const QString name = body.value("username").toString().trimmed();
  const QString email = body.value("email").toString().trimmed();
  if (!body.value("acceptPolicy").toBool() || !body.value("ageConfirmed").toBool()) {
    return FakeReply::error(QStringLiteral("consent required"), 400);
  }
  if (email.endsWith(QLatin1String("@mailinator.com"), Qt::CaseInsensitive)) {
    return FakeReply::error(QStringLiteral("disposable_email"), 403);
  }
  if (name.size() < 3 || body.value("password").toString().size() < 6 || !email.contains('@')) {
    return FakeReply::error(QStringLiteral("Invalid registration"), 400);
  }
  if (s.byName(name) || s.byEmail(email)) return FakeReply::error(QStringLiteral("Username or e-mail taken"), 409);
  DemoAccountRecord a;
  a.username = name;
  a.password = body.value("password").toString();
  a.email = email;
  a.token = QStringLiteral("demo-token-%1-%2").arg(name.toLower()).arg(++s.issued);
  a.emailVerified = false;
  s.accounts.insert(name.toLower(), a);
  return FakeReply::json(signedIn(a));
}

void installAuthDemo(testing::FakeService& service, const DemoAccount& account) {
  auto state = std::make_shared<AuthState>();
  DemoAccountRecord demo;
  demo.username = account.username;
  demo.password = account.password;
  demo.email = QStringLiteral("demo@example.com");
  demo.token = account.token;
  state->accounts.insert(demo.username.toLower(), demo);
  DemoAccountRecord twoFactor;
  twoFactor.username = QStringLiteral("demo2fa");
  twoFactor.password = account.password;
  twoFactor.email = QStringLiteral("demo2fa@example.com");
  twoFactor.token = QStringLiteral("demo2fa-session-token");
  twoFactor.totp = kTotpCode;
  state->accounts.insert(twoFactor.username, twoFactor);
  DemoAccountRecord banned;
  banned.username = QStringLiteral("demobanned");
  banned.password = account.password;
  banned.email = QStringLiteral("banned@example.com");
  banned.token = QStringLiteral("demobanned-session-token");
  banned.banned = true;
  banned.banReason = QStringLiteral("Spam in public channels");
  state->accounts.insert(banned.username, banned);

  service.on("POST", "/login", [state](const RecordedRequest& r) { return login(*state, r); });
  service.on("POST", "/register", [state](const RecordedRequest& r) { return registerAccount(*state, r); });
  service.on("GET", "/me", [state](const RecordedRequest& r) {
    const DemoAccountRecord* a = state->byToken(r.header("authorization"));
    if (!a || a->banned) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(QJsonObject{{"username", a->username},
                                       {"emailVerified", a->emailVerified},
                                       {"premium", false},
                                       {"email", a->email}});
  });
  service.on("POST", "/auth/verify", [state](const RecordedRequest& r) {
    DemoAccountRecord* a = state->byToken(r.header("authorization"));
    if (!a) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    if (r.jsonObject().value("code").toString().trimmed() != kVerifyCode) {
      return FakeReply::error(QStringLiteral("Invalid code"), 400);
    }
    a->emailVerified = true;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/auth/resend", [state](const RecordedRequest& r) {
    if (!state->byToken(r.header("authorization"))) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // Answers alike for known and unknown addresses.
  service.on("POST", "/auth/forgot", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("POST", "/auth/reset", [state](const RecordedRequest& r) {
    const QJsonObject body = r.jsonObject();
    DemoAccountRecord* a = state->byEmail(body.value("email").toString().trimmed());
    if (!a || body.value("code").toString() != kResetCode || body.value("newPassword").toString().isEmpty()) {
      return FakeReply::error(QStringLiteral("Invalid code"), 400);
    }
    a->password = body.value("newPassword").toString();
    state->failures.remove(a->username.toLower());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/appeal", [](const RecordedRequest& r) {
    const QJsonObject body = r.jsonObject();
    if (body.value("username").toString().trimmed().isEmpty() || body.value("message").toString().trimmed().isEmpty()) {
      return FakeReply::error(QStringLiteral("username and message are required"), 400);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  std::printf("Second factor: user \"demo2fa\", password \"%s\", code %s (backup %s)\n",
              qPrintable(account.password), qPrintable(kTotpCode), qPrintable(kBackupCode));
  std::printf("Banned: user \"demobanned\", password \"%s\"\n", qPrintable(account.password));
  std::printf("E-mail code %s, reset code %s; after %d failed sign-ins paste captcha token \"%s\"\n",
              qPrintable(kVerifyCode), qPrintable(kResetCode), kFailuresBeforeCaptcha, qPrintable(kCaptchaToken));
}

const DemoRegistration kAuthDemoRegistration("auth", &installAuthDemo);

}  // namespace

}  // namespace tavrune::devservice
