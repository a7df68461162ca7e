/*
 * Drives the account controller against a scripted HTTP service and checks both the request that
 * goes out and the value each reply is folded into. A test sets a reply for a method and path,
 * awaits one controller call and compares the result. The request check expects exactly one
 * recorded request, so the log is cleared before a call whenever earlier ones were made. Failures
 * come from error statuses, a refused connection and a time-out fired by moving the clock. One
 * test also asks the repository directly, to see the failure details that the controller reduces
 * to an empty text or false.
 */
#include "core/logging/app_logger.h"
#include "features/account/account/account_providers.h"
#include "features/account/account/presentation/controllers/account_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class AccountControllerTest : public GuildAdminEnv {
 protected:
  // Reads the provider anew for each call, so a call made after the base URL changes does not go
  // through a controller kept from before.
  std::shared_ptr<AccountController> controller() { return read(accountControllerProvider); }

  // Every request the service saw carried this method, path and JSON body.
  void expectSent(const QString& path, const QJsonValue& body) {
    // Stops the helper when the count is wrong, so first() is never called on an empty list. The
    // body is compared as a whole, so an extra or missing field fails as well.
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest& r = service.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.header("authorization"), "Bearer tok");
    EXPECT_EQ(r.json, body) << r.body.toStdString();
  }

  // Runs `call` against a held reply and fires the client's time-out.
  template <typename T>
  T afterTimeout(const QString& path, std::function<QCoro::Task<T>()> call) {
    // The reply is held back so that only the client's own time-out can end the call.
    service.on("POST", path, FakeReply::held());
    std::optional<T> result;
    auto task = launch([&]() -> QCoro::Task<> { result = co_await call(); });
    // The request must have arrived before the clock moves, or the time-out might not be running
    // yet. These checks are EXPECTs because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    // The clock counts in milliseconds, so this is 30 seconds.
    clock->advance(30'000);
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    service.releaseHeld();
    // A call that never finished gives a default value here, but the wait above has then already
    // failed the test.
    return result.value_or(T{});
  }
};

}  // namespace

TEST_F(AccountControllerTest, PasswordAndUsernameChangesFoldToReplyAndStatus) {
  // The same replies serve both calls. A success keeps its JSON as sent and reports 200 even for a
  // 201. A refusal keeps its status but is reduced to an "error" text, which is empty when the
  // body is missing, is not JSON or holds something other than a text.
  struct Case {
    const char* name;
    FakeReply reply;
    QJsonObject json;
    int status;
  };
  const QList<Case> cases{
      {"200 with a token", FakeReply::json(QJsonObject{{"ok", true}, {"token", "t2"}}),
       QJsonObject{{"ok", true}, {"token", "t2"}}, 200},
      {"201 counts as 200", FakeReply::json(QJsonObject{{"token", "t3"}}, 201), QJsonObject{{"token", "t3"}}, 200},
      {"400 with an error text", FakeReply::error("wrong password", 400), QJsonObject{{"error", "wrong password"}},
       400},
      {"409 without a body", FakeReply::empty(409), QJsonObject{{"error", ""}}, 409},
      {"500 with html", FakeReply::raw("<html>down</html>", 500), QJsonObject{{"error", ""}}, 500},
      {"403 whose error is not a text", FakeReply::json(QJsonObject{{"error", 7}}, 403), QJsonObject{{"error", ""}},
       403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting a reply again for the same path replaces the one from the previous case.
    service.on("POST", "/account/password", c.reply);
    service.clearLog();
    const AccountReply pw = await(controller()->changePassword("eski-Parola1", "yeni-Parola2"));
    EXPECT_EQ(pw.json, c.json);
    EXPECT_EQ(pw.status, c.status);
    expectSent("/account/password", QJsonObject{{"oldPassword", "eski-Parola1"}, {"newPassword", "yeni-Parola2"}});

    service.on("POST", "/account/username", c.reply);
    service.clearLog();
    const AccountReply name = await(controller()->changeUsername("yeni_ad"));
    EXPECT_EQ(name.json, c.json);
    EXPECT_EQ(name.status, c.status);
    expectSent("/account/username", QJsonObject{{"username", "yeni_ad"}});
  }
}

TEST_F(AccountControllerTest, TransportFailuresAreNeverSuccess) {
  // The time-out has to come first, because it needs the request to reach the service. After the
  // base URL changes below, no later call in this test gets there.
  const AccountReply timedOut =
      afterTimeout<AccountReply>("/account/password", [this] { return controller()->changePassword("a", "b"); });
  // The service never answered, so the 408 comes from the client side.
  EXPECT_EQ(timedOut.status, 408);

  useBaseUrl(refusedUrl());
  const AccountReply refused = await(controller()->changePassword("a", "b"));
  // Status 0 means there was no HTTP reply at all. The error text is filled in, unlike that of a
  // refusal without a body.
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.json.value("error").toString().isEmpty());
  EXPECT_EQ(await(controller()->setup2fa()).status, 0);
  EXPECT_FALSE(await(controller()->enable2fa("123456")).ok);
  const TwoFactorDisabled disabled = await(controller()->disable2fa("123456", "pw"));
  EXPECT_FALSE(disabled.ok);
  ASSERT_TRUE(disabled.error);
  EXPECT_FALSE(disabled.error->isEmpty());
  EXPECT_TRUE(await(controller()->regenBackupCodes("pw")).error.has_value());
  const auto email = await(controller()->changeEmail("a@example.com", "pw"));
  // This call returns its error, and no value means success, so a failed connection must yield a
  // value.
  ASSERT_TRUE(email);
  EXPECT_FALSE(email->isEmpty());
  EXPECT_FALSE(await(controller()->deleteAccount("pw")));
  // The export has no error channel of its own here: a failure reads as an empty text.
  EXPECT_EQ(await(controller()->exportData()), "");
  EXPECT_FALSE(await(controller()->updateProfile(QJsonObject{{"bio", "x"}})));
}

TEST_F(AccountControllerTest, SecondFactorSetUpEnableDisableAndBackupCodes) {
  service.on("POST", "/account/2fa/setup",
             FakeReply::json(QJsonObject{{"secret", "JBSWY3DP"}, {"uri", "otpauth://totp/Tavrune:demo?secret=JBSWY3DP"}}));
  TwoFactorSetup setup = await(controller()->setup2fa());
  EXPECT_EQ(setup.secret, "JBSWY3DP");
  EXPECT_EQ(setup.status, 200);
  EXPECT_EQ(setup.uri, "otpauth://totp/Tavrune:demo?secret=JBSWY3DP");
  // Setup has nothing to send, yet its body is an empty JSON object.
  expectSent("/account/2fa/setup", QJsonObject{});

  // A missing address does not turn a 200 into a failure; it comes back as an empty text. Callers
  // tell the refusal below from it by the status.
  service.on("POST", "/account/2fa/setup", FakeReply::json(QJsonObject{{"secret", "S"}}));
  setup = await(controller()->setup2fa());
  EXPECT_EQ(setup.uri, "");
  EXPECT_EQ(setup.status, 200);
  service.on("POST", "/account/2fa/setup", FakeReply::error("already enabled", 409));
  setup = await(controller()->setup2fa());
  EXPECT_EQ(setup.secret, "");
  EXPECT_EQ(setup.uri, "");
  EXPECT_EQ(setup.status, 409);

  // Three setup requests are in the log by now, and the check after the next call allows only one.
  service.clearLog();
  service.on("POST", "/account/2fa/enable",
             FakeReply::json(QJsonObject{{"backupCodes", QJsonArray{"aaaa-1111", 22223333, "cccc-3333"}}}));
  TwoFactorEnabled enabled = await(controller()->enable2fa("123456"));
  EXPECT_TRUE(enabled.ok);
  EXPECT_EQ(enabled.codes, (QStringList{"aaaa-1111", "22223333", "cccc-3333"}));
  expectSent("/account/2fa/enable", QJsonObject{{"code", "123456"}});
  // Success follows from the status alone, so a reply without codes still counts as enabled, with
  // an empty list.
  service.on("POST", "/account/2fa/enable", FakeReply::json(QJsonObject{}));
  enabled = await(controller()->enable2fa("123456"));
  EXPECT_TRUE(enabled.ok);
  EXPECT_TRUE(enabled.codes.isEmpty());
  service.on("POST", "/account/2fa/enable",
             FakeReply::json(QJsonObject{{"backupCodes", QJsonArray{"x"}}, {"error", "invalid code"}}, 400));
  enabled = await(controller()->enable2fa("000000"));
  EXPECT_FALSE(enabled.ok);
  EXPECT_TRUE(enabled.codes.isEmpty());

  service.clearLog();
  service.on("POST", "/account/2fa/disable", FakeReply::json(QJsonObject{{"ok", true}}));
  // The code comes first and the password second in the call. The order of the keys in the
  // expected object does not matter to the comparison.
  TwoFactorDisabled disabled = await(controller()->disable2fa("654321", "parola"));
  EXPECT_TRUE(disabled.ok);
  EXPECT_FALSE(disabled.error);
  expectSent("/account/2fa/disable", QJsonObject{{"password", "parola"}, {"code", "654321"}});
  service.on("POST", "/account/2fa/disable", FakeReply::error("invalid_code", 400));
  disabled = await(controller()->disable2fa("654321", "parola"));
  EXPECT_FALSE(disabled.ok);
  EXPECT_EQ(disabled.error, std::optional<QString>("invalid_code"));
  service.on("POST", "/account/2fa/disable", FakeReply::empty(401));
  disabled = await(controller()->disable2fa("654321", "parola"));
  EXPECT_FALSE(disabled.ok);
  // The error is present but empty. A caller that tested only for a non-empty text would take this
  // refusal for a success.
  EXPECT_EQ(disabled.error, std::optional<QString>(""));

  service.clearLog();
  service.on("POST", "/account/2fa/backup", FakeReply::json(QJsonObject{{"backupCodes", QJsonArray{"n1", "n2"}}}));
  BackupCodes codes = await(controller()->regenBackupCodes("parola"));
  EXPECT_EQ(codes.codes, (QStringList{"n1", "n2"}));
  EXPECT_FALSE(codes.error);
  expectSent("/account/2fa/backup", QJsonObject{{"password", "parola"}});
  service.on("POST", "/account/2fa/backup", FakeReply::error("wrong password", 403));
  // Only the reply decides here; a refusal gives the service's text and no codes.
  codes = await(controller()->regenBackupCodes("yanlış"));
  EXPECT_TRUE(codes.codes.isEmpty());
  EXPECT_EQ(codes.error, std::optional<QString>("wrong password"));
}

TEST_F(AccountControllerTest, EmailChangeAndDeletionReportTheRefusal) {
  // One expectation covers both calls: the email change returns it as it stands, and the deletion
  // must return true exactly when it holds no value.
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<QString> emailResult;  // none: success
  };
  const QList<Case> cases{
      {"200", FakeReply::json(QJsonObject{{"ok", true}}), std::nullopt},
      {"204", FakeReply::empty(204), std::nullopt},
      {"403 without a body is a failure with the empty text", FakeReply::empty(403), QString("")},
      {"409 with an error text", FakeReply::error("email already in use", 409), QString("email already in use")},
      {"400 whose error is not a text", FakeReply::json(QJsonObject{{"error", QJsonArray{}}}, 400), QString("")},
      {"500 with html", FakeReply::raw("<html/>", 500), QString("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/account/email", c.reply);
    service.clearLog();
    // An optional holding an empty text is not equal to an empty optional, so the 403 without a
    // body still counts as a failure.
    EXPECT_EQ(await(controller()->changeEmail("yeni@example.com", "parola")), c.emailResult);
    expectSent("/account/email", QJsonObject{{"newEmail", "yeni@example.com"}, {"password", "parola"}});

    service.on("POST", "/account/delete", c.reply);
    service.clearLog();
    EXPECT_EQ(await(controller()->deleteAccount("parola")), !c.emailResult.has_value());
    expectSent("/account/delete", QJsonObject{{"password", "parola"}});
  }
}

TEST_F(AccountControllerTest, ExportAndProfile) {
  // Only a 200 yields text. A 201 gives nothing here, although the password change takes it as a
  // success.
  struct ExportCase {
    const char* name;
    FakeReply reply;
    QString text;
  };
  const QList<ExportCase> exports{
      {"200 text", FakeReply::raw("{\"username\":\"demo\",\"bio\":\"çay\"}", 200, "text/plain"),
       QString::fromUtf8("{\"username\":\"demo\",\"bio\":\"çay\"}")},
      {"200 empty", FakeReply::raw("", 200), ""},
      {"204", FakeReply::empty(204), ""},
      {"201 is not 200", FakeReply::raw("data", 201), ""},
      {"403", FakeReply::error("no access", 403), ""},
  };
  for (const ExportCase& c : exports) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/account/export", c.reply);
    EXPECT_EQ(await(controller()->exportData()), c.text);
  }
  service.on("GET", "/account/export", FakeReply::error("no access", 403));
  // An empty file and a 403 look alike through the controller. The repository keeps them apart
  // with a failure of the server kind.
  const Result<QString> failed = await(read(accountRepositoryProvider)->exportData());
  ASSERT_TRUE(failed.isLeft());
  EXPECT_TRUE(failed.failure().isServer());

  // The fields go out exactly as given. The empty banner address must be sent as an empty text and
  // not left out.
  const QJsonObject profile{{"avatarColor", "#5865F2"}, {"avatarUrl", "/files/a.png"}, {"bannerUrl", ""},
                            {"statusText", "burada"},   {"bio", "merhaba"},           {"pronouns", "o"}};
  service.on("POST", "/account/profile", FakeReply::empty(204));
  service.clearLog();
  EXPECT_TRUE(await(controller()->updateProfile(profile)));
  expectSent("/account/profile", profile);
  service.on("POST", "/account/profile", FakeReply::error("bio too long", 400));
  EXPECT_FALSE(await(controller()->updateProfile(profile)));
  // The controller says only false. The repository's failure keeps the status 400, while its
  // message stays empty although the reply had a text.
  const VoidResult refused = await(read(accountRepositoryProvider)->updateProfile(profile));
  ASSERT_TRUE(refused.isLeft());
  EXPECT_EQ(refused.failure().message, "");
  EXPECT_EQ(refused.failure().statusCode, std::optional<int>(400));
  // A default bool is false as well, so the proof that the call really ended is the wait inside
  // the helper.
  EXPECT_FALSE(afterTimeout<bool>("/account/profile", [&] { return controller()->updateProfile(profile); }));
}

TEST_F(AccountControllerTest, SecretsNeverReachTheLog) {
  // The client logs addresses, never bodies; the names that carry secrets
  // are masked should any text with them be logged.
  for (const char* name : {"password", "oldPassword", "newPassword", "code", "secret", "backupCodes", "token"}) {
    EXPECT_TRUE(isSecretKey(QLatin1String(name))) << name;
  }
  service.on("POST", "/account/2fa/setup",
             FakeReply::json(QJsonObject{{"secret", "SECRETSEED"}, {"uri", "otpauth://x?secret=SECRETSEED"}}));
  service.on("POST", "/account/2fa/enable", FakeReply::json(QJsonObject{{"backupCodes", QJsonArray{"BKP-CODE-1"}}}));
  service.on("POST", "/account/password", FakeReply::json(QJsonObject{{"token", "NEW-TOKEN-9"}}));
  // The results are ignored, since only what the calls leave in the log matters. Each secret has a
  // value of its own, so a failing line shows which call it came from.
  await(controller()->changePassword("OLD-PASS-1", "NEW-PASS-2"));
  await(controller()->changeEmail("a@example.com", "MAIL-PASS-3"));
  await(controller()->setup2fa());
  await(controller()->enable2fa("OTP-481516"));
  await(controller()->disable2fa("OTP-234200", "DIS-PASS-4"));
  await(controller()->regenBackupCodes("BKP-PASS-5"));
  await(controller()->deleteAccount("DEL-PASS-6"));
  // Without any logged line the search below would pass without checking anything.
  ASSERT_FALSE(log.lines().isEmpty());
  for (const QString& line : log.formattedLines()) {
    // The list covers secrets sent in requests and secrets received in replies. "Bearer" stands
    // for the authorization header that goes with the requests.
    for (const char* secret : {"OLD-PASS-1", "NEW-PASS-2", "MAIL-PASS-3", "SECRETSEED", "BKP-CODE-1", "NEW-TOKEN-9",
                               "OTP-481516", "OTP-234200", "DIS-PASS-4", "BKP-PASS-5", "DEL-PASS-6", "Bearer"}) {
      EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }
  }
}
