// Demo routes for the signed-in user's account security: e-mail, password
// and user-name changes, the authenticator second factor with backup codes,
// deletion, the data export and the public profile, for every account. A
// new password holds for sign-in too until the service restarts; a new user
// name is only confirmed (the account keeps its name everywhere else).

#include "demo_world.h"

#include <QHash>

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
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
  bool twoFactor = false;
  bool setupStarted = false;
  int codeRound = 0;

  QJsonArray newBackupCodes() {
    ++codeRound;
    QJsonArray codes;
    for (int i = 1; i <= 8; ++i) codes.append(QStringLiteral("demo-%1%2").arg(codeRound).arg(i, 4, 10, QLatin1Char('0')));
    return codes;
  }
};

FakeReply refused(const char* error, int status) { return FakeReply::error(QString::fromUtf8(error), status); }

void installAccountDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto states = std::make_shared<QHash<QString, std::shared_ptr<AccountState>>>();

  // Signed-in POST with a JSON body, with the caller's account and state.
  using Handler = std::function<FakeReply(DemoUser&, AccountState&, const QJsonObject&)>;
  auto post = [w, states](const QString& path, Handler handler) {
    w->onSignedIn("POST", path, [w, states, handler](const RecordedRequest& r, const QString& me) {
      std::shared_ptr<AccountState>& s = (*states)[me.toLower()];
      if (!s) {
        s = std::make_shared<AccountState>();
        s->username = me;
      }
      return handler(*w->userNamed(me), *s, r.jsonObject());
    });
  };

  post("/account/email", [](DemoUser& u, AccountState&, const QJsonObject& b) {
    if (bodyText(b, "password") != u.password) return refused("wrong password", 403);
    if (!bodyText(b, "newEmail").contains(QLatin1Char('@'))) return refused("a valid email is required", 400);
    u.email = bodyText(b, "newEmail");
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  post("/account/password", [](DemoUser& u, AccountState&, const QJsonObject& b) {
    if (bodyText(b, "oldPassword") != u.password) return refused("wrong password", 400);
    if (bodyText(b, "newPassword").size() < 8) return refused("password too short", 400);
    u.password = bodyText(b, "newPassword");
    return FakeReply::json(QJsonObject{{"ok", true}, {"token", u.token}});
  });
  post("/account/username", [](DemoUser& u, AccountState& s, const QJsonObject& b) {
    const QString name = bodyText(b, "username").trimmed();
    if (name.size() < 3) return refused("invalid username", 400);
    if (name.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0) return refused("username already taken", 409);
    s.username = name;
    return FakeReply::json(QJsonObject{{"username", name}, {"token", u.token}});
  });

  post("/account/2fa/setup", [](DemoUser&, AccountState& s, const QJsonObject&) {
    if (s.twoFactor) return refused("two-factor already enabled", 409);
    s.setupStarted = true;
    const QString uri =
        QStringLiteral("otpauth://totp/Tavrune:%1?secret=%2&issuer=Tavrune").arg(s.username, kDemoSecret);
    return FakeReply::json(QJsonObject{{"secret", kDemoSecret}, {"uri", uri}});
  });
  post("/account/2fa/enable", [](DemoUser&, AccountState& s, const QJsonObject& b) {
    if (!s.setupStarted || bodyText(b, "code") != kDemoOtp) return refused("invalid code", 400);
    s.twoFactor = true;
    s.setupStarted = false;
    return FakeReply::json(QJsonObject{{"backupCodes", s.newBackupCodes()}});
  });
  post("/account/2fa/disable", [](DemoUser& u, AccountState& s, const QJsonObject& b) {
    if (!s.twoFactor) return refused("two-factor is not enabled", 400);
    if (bodyText(b, "password") != u.password) return refused("wrong password", 403);
    if (bodyText(b, "code") != kDemoOtp) return refused("invalid code", 400);
    s.twoFactor = false;
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  post("/account/2fa/backup", [](DemoUser& u, AccountState& s, const QJsonObject& b) {
    if (!s.twoFactor) return refused("two-factor is not enabled", 400);
    if (bodyText(b, "password") != u.password) return refused("wrong password", 403);
    return FakeReply::json(QJsonObject{{"backupCodes", s.newBackupCodes()}});
  });

  // The demo account stays: deletion is confirmed and changes nothing.
  post("/account/delete", [](DemoUser& u, AccountState& s, const QJsonObject& b) {
    return bodyText(b, "password") == u.password ? FakeReply::json(QJsonObject{{"ok", true}})
                                             : refused("wrong password", 403);
  });
  // The public profile: others read it through "/users/profile", and every
  // client's identity cache takes the new picture and colour.
  w->onSignedIn("POST", "/account/profile", [w](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    QJsonObject& profile = w->profileOf(me);
    for (const char* key : {"statusText", "bio", "pronouns", "avatarColor", "avatarUrl", "bannerUrl"}) {
      if (b.contains(QLatin1String(key))) profile.insert(QLatin1String(key), b.value(QLatin1String(key)));
    }
    w->pushToAll("USER_UPDATE", {}, QJsonObject{{"user", me}, {"avatar", profile.value("avatarUrl")},
                                                {"color", profile.value("avatarColor")}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  w->onSignedIn("GET", "/account/export", [w, states](const RecordedRequest&, const QString& me) {
    const DemoUser* u = w->userNamed(me);
    const std::shared_ptr<AccountState> s = states->value(me.toLower());
    const QJsonObject data{{"username", s ? s->username : me},
                           {"email", u->email},
                           {"twoFactor", s && s->twoFactor},
                           {"profile", w->profileOf(me)},
                           {"guilds", QJsonArray{"g-demo"}}};
    return FakeReply::raw(QJsonDocument(data).toJson(QJsonDocument::Indented), 200, "text/plain; charset=utf-8");
  });
  std::printf("Authenticator set-up in settings: code %s\n", qPrintable(kDemoOtp));
}

const DemoRegistration kAccountDemoRegistration("account", &installAccountDemo);

}  // namespace

}  // namespace tavrune::devservice
