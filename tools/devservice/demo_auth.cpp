// Demo routes of sign-in: accounts kept in memory (the demo user, a second
// user that needs a one-time code, a banned user), registration, e-mail
// verification, password recovery, "/me" for every known session, the
// captcha demand after repeated failures, and ban appeals.
#include "demo_world.h"

#include <QJsonObject>
#include <QMap>

#include <cstdio>
#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Fixed demo secrets, printed at start so the dialogs can be tried by hand.
const QString kBackupCode = QStringLiteral("BACKUP-2026");
const QString kVerifyCode = QStringLiteral("123456");
const QString kResetCode = QStringLiteral("654321");
const QString kCaptchaSitekey = QStringLiteral("demo-sitekey");
const QString kCaptchaToken = QStringLiteral("demo-captcha-ok");
constexpr int kFailuresBeforeCaptcha = 3;

// Failed sign-ins in a row, by lower-cased name.
struct AuthFailures {
  QMap<QString, int> byName;
  int issued = 0;
};

QJsonObject signedIn(const DemoUser& a) {
  return QJsonObject{{"username", a.username}, {"token", a.token}, {"emailVerified", a.emailVerified}};
}

FakeReply banned(const DemoUser& a) {
  return FakeReply::json(QJsonObject{{"error", "banned"}, {"banned", true}, {"banReason", a.banReason}}, 403);
}

FakeReply login(DemoWorld& world, AuthFailures& s, const RecordedRequest& r) {
  const QJsonObject body = r.jsonObject();
  const QString name = body.value("username").toString();
  const QString key = name.trimmed().toLower();
  if (s.byName.value(key) >= kFailuresBeforeCaptcha && body.value("turnstile").toString() != kCaptchaToken) {
    return FakeReply::json(QJsonObject{{"error", "captcha_required"}, {"sitekey", kCaptchaSitekey}}, 429);
  }
  DemoUser* a = world.userNamed(name);
  if (!a || a->password != body.value("password").toString()) {
    s.byName[key] += 1;
    return FakeReply::error(QStringLiteral("Invalid username or password"), 401);
  }
  if (a->banned) return banned(*a);
  if (!a->totp.isEmpty()) {
    const QString code = body.value("totp").toString().trimmed();
    if (code.isEmpty()) return FakeReply::json(QJsonObject{{"totpRequired", true}}, 401);
    if (code != a->totp && code != kBackupCode) {
      s.byName[key] += 1;
      return FakeReply::error(QStringLiteral("Invalid code"), 401);
    }
  }
  s.byName.remove(key);
  return FakeReply::json(signedIn(*a));
}

FakeReply registerAccount(DemoWorld& world, AuthFailures& s, const RecordedRequest& r) {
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
  if (world.userNamed(name) || world.userWithEmail(email)) return FakeReply::error(QStringLiteral("Username or e-mail taken"), 409);
  DemoUser a;
  a.username = name;
  a.password = body.value("password").toString();
  a.email = email;
  a.token = QStringLiteral("demo-token-%1-%2").arg(name.toLower()).arg(++s.issued);
  a.emailVerified = false;
  world.addUser(a);
  return FakeReply::json(signedIn(a));
}

void installAuthDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  auto state = std::make_shared<AuthFailures>();

  service.on("POST", "/login", [&world, state](const RecordedRequest& r) { return login(world, *state, r); });
  service.on("POST", "/register", [&world, state](const RecordedRequest& r) { return registerAccount(world, *state, r); });
  service.on("GET", "/me", [&world, state](const RecordedRequest& r) {
    const DemoUser* a = world.userNamed(world.caller(r));
    if (!a) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    // The picture and colour saved with the profile come back with the
    // account, so a restarted client draws the user as they left it.
    const QJsonObject& profile = world.profileOf(a->username);
    return FakeReply::json(QJsonObject{{"username", a->username},
                                       {"emailVerified", a->emailVerified},
                                       {"premium", a->premium},
                                       {"email", a->email},
                                       {"avatarUrl", profile.value("avatarUrl").toString()},
                                       {"avatarColor", profile.value("avatarColor").toString()}});
  });
  service.on("POST", "/auth/verify", [&world](const RecordedRequest& r) {
    DemoUser* a = world.userNamed(world.caller(r));
    if (!a) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    if (r.jsonObject().value("code").toString().trimmed() != kVerifyCode) {
      return FakeReply::error(QStringLiteral("Invalid code"), 400);
    }
    a->emailVerified = true;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/auth/resend", [&world, state](const RecordedRequest& r) {
    if (!world.userNamed(world.caller(r))) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // Answers alike for known and unknown addresses.
  service.on("POST", "/auth/forgot", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("POST", "/auth/reset", [&world, state](const RecordedRequest& r) {
    const QJsonObject body = r.jsonObject();
    DemoUser* a = world.userWithEmail(body.value("email").toString().trimmed());
    if (!a || body.value("code").toString() != kResetCode || body.value("newPassword").toString().isEmpty()) {
      return FakeReply::error(QStringLiteral("Invalid code"), 400);
    }
    a->password = body.value("newPassword").toString();
    state->byName.remove(a->username.toLower());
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
              qPrintable(account.password), qPrintable(world.userNamed("demo2fa")->totp), qPrintable(kBackupCode));
  std::printf("Banned: user \"demobanned\", password \"%s\"\n", qPrintable(account.password));
  std::printf("E-mail code %s, reset code %s; after %d failed sign-ins paste captcha token \"%s\"\n",
              qPrintable(kVerifyCode), qPrintable(kResetCode), kFailuresBeforeCaptcha, qPrintable(kCaptchaToken));
}

const DemoRegistration kAuthDemoRegistration("auth", &installAuthDemo);

}  // namespace

}  // namespace tavrune::devservice
