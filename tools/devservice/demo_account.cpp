// Demo routes for the signed-in user's account security: e-mail, password
// and user-name changes, the authenticator second factor with backup codes,
// deletion, the data export and the profile. The password checked here is
// the demo account's; a change holds for these routes until the service
// restarts (sign-in itself is not served from this file).

#include "demo_data.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

// The authenticator code the demo accepts.
const QString kDemoOtp = QStringLiteral("123456");
const QString kDemoSecret = QStringLiteral("JBSWY3DPEHPK3PXP");

struct AccountState {
  QString username;
  QString password;
  QString email = QStringLiteral("demo@tavrune.invalid");
  bool twoFactor = false;
  bool setupStarted = false;
  int codeRound = 0;
  QJsonObject profile;

  QJsonArray newBackupCodes() {
    ++codeRound;
    QJsonArray codes;
    for (int i = 1; i <= 8; ++i) codes.append(QStringLiteral("demo-%1%2").arg(codeRound).arg(i, 4, 10, QLatin1Char('0')));
    return codes;
  }
};

FakeReply refused(const char* error, int status) { return FakeReply::error(QString::fromUtf8(error), status); }

void installAccountDemo(FakeService& service, const DemoAccount& account) {
  auto s = std::make_shared<AccountState>();
  s->username = account.username;
  s->password = account.password;
  const QString bearer = QStringLiteral("Bearer ") + account.token;

  // Signed-in POST with a JSON body.
  auto post = [&service, bearer](const QString& path, std::function<FakeReply(const QJsonObject&)> handler) {
    service.on("POST", path, [bearer, handler](const RecordedRequest& r) {
      if (r.header("authorization") != bearer) return refused("unauthorized", 401);
      return handler(r.jsonObject());
    });
  };

  post("/account/email", [s](const QJsonObject& b) {
    if (bodyText(b, "password") != s->password) return refused("wrong password", 403);
    if (!bodyText(b, "newEmail").contains(QLatin1Char('@'))) return refused("a valid email is required", 400);
    s->email = bodyText(b, "newEmail");
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  post("/account/password", [s, token = account.token](const QJsonObject& b) {
    if (bodyText(b, "oldPassword") != s->password) return refused("wrong password", 400);
    if (bodyText(b, "newPassword").size() < 8) return refused("password too short", 400);
    s->password = bodyText(b, "newPassword");
    return FakeReply::json(QJsonObject{{"ok", true}, {"token", token}});
  });
  post("/account/username", [s, token = account.token](const QJsonObject& b) {
    const QString name = bodyText(b, "username").trimmed();
    if (name.size() < 3) return refused("invalid username", 400);
    if (name.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0) return refused("username already taken", 409);
    s->username = name;
    return FakeReply::json(QJsonObject{{"username", name}, {"token", token}});
  });

  post("/account/2fa/setup", [s](const QJsonObject&) {
    if (s->twoFactor) return refused("two-factor already enabled", 409);
    s->setupStarted = true;
    const QString uri =
        QStringLiteral("otpauth://totp/Tavrune:%1?secret=%2&issuer=Tavrune").arg(s->username, kDemoSecret);
    return FakeReply::json(QJsonObject{{"secret", kDemoSecret}, {"uri", uri}});
  });
  post("/account/2fa/enable", [s](const QJsonObject& b) {
    if (!s->setupStarted || bodyText(b, "code") != kDemoOtp) return refused("invalid code", 400);
    s->twoFactor = true;
    s->setupStarted = false;
    return FakeReply::json(QJsonObject{{"backupCodes", s->newBackupCodes()}});
  });
  post("/account/2fa/disable", [s](const QJsonObject& b) {
    if (!s->twoFactor) return refused("two-factor is not enabled", 400);
    if (bodyText(b, "password") != s->password) return refused("wrong password", 403);
    if (bodyText(b, "code") != kDemoOtp) return refused("invalid code", 400);
    s->twoFactor = false;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  post("/account/2fa/backup", [s](const QJsonObject& b) {
    if (!s->twoFactor) return refused("two-factor is not enabled", 400);
    if (bodyText(b, "password") != s->password) return refused("wrong password", 403);
    return FakeReply::json(QJsonObject{{"backupCodes", s->newBackupCodes()}});
  });

  // The demo account stays: deletion is confirmed and changes nothing.
  post("/account/delete", [s](const QJsonObject& b) {
    return bodyText(b, "password") == s->password ? FakeReply::json(QJsonObject{{"ok", true}})
                                             : refused("wrong password", 403);
  });
  post("/account/profile", [s](const QJsonObject& b) {
    for (auto it = b.begin(); it != b.end(); ++it) s->profile.insert(it.key(), it.value());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  service.on("GET", "/account/export", [s, bearer](const RecordedRequest& r) {
    if (r.header("authorization") != bearer) return refused("unauthorized", 401);
    const QJsonObject data{{"username", s->username},
                           {"email", s->email},
                           {"twoFactor", s->twoFactor},
                           {"profile", s->profile},
                           {"guilds", QJsonArray{"g-demo"}}};
    return FakeReply::raw(QJsonDocument(data).toJson(QJsonDocument::Indented), 200, "text/plain; charset=utf-8");
  });
}

const DemoRegistration kAccountDemoRegistration("account", &installAccountDemo);

}  // namespace

}  // namespace tavrune::devservice
