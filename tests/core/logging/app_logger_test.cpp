/*
 * Checks the application log and the masking of secrets in text. The log tests write entries and
 * then read back the kept lines and the emitted signals, covering the limit on kept lines and the
 * minimum level. The masking tests run pairs of input and expected output through one function and
 * compare whole strings, so the untouched text around a secret has to survive exactly.
 */
#include "core/logging/app_logger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;

// Five messages, "0" to "4", go into a log of three lines: the oldest two fall out and "2", "3",
// "4" remain in order.
TEST(AppLogger, RingBufferKeepsTheLastLines) {
  AppLogger log(3);
  for (int i = 0; i < 5; ++i) log.i(QString::number(i));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.front().message, "2");
  EXPECT_EQ(lines.back().message, "4");
}

// An entry below the minimum is neither kept nor signalled: of four calls only the warning and the
// error count.
TEST(AppLogger, MinimumLevelDropsLowerEntries) {
  AppLogger log;
  QSignalSpy spy(&log, &AppLogger::entryAdded);
  log.setMinimumLevel(LogLevel::Warning);
  log.d("x");
  log.i("y");
  log.w("z");
  log.e("q");
  EXPECT_EQ(log.lines().size(), 2);
  EXPECT_EQ(spy.count(), 2);
}

TEST(MaskSecrets, HidesSecretMembersAndHeaders) {
  // The name, the spacing and the scheme word "Bearer" stay readable; only the value is replaced.
  // A text without a secret comes back unchanged.
  const std::vector<std::pair<QString, QString>> cases = {
      {R"({"username":"ada","password":"hunter2"})", R"({"username":"ada","password":"***"})"},
      {R"({"totp": "123456", "backupCode":"abcd-efgh"})", R"({"totp": "***", "backupCode":"***"})"},
      {R"({"token":"t.o.k","code_verifier":"v"})", R"({"token":"***","code_verifier":"***"})"},
      {"Authorization: Bearer abc.def", "Authorization: Bearer ***"},
      {"GET /x?token=abc&page=2", "GET /x?token=***&page=2"},
      {R"({"error":"Nope"})", R"({"error":"Nope"})"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(maskSecrets(in), want) << in.toStdString();
}

TEST(MaskSecrets, MasksByExactNameWhateverTheValueOrFormat) {
  // A masked number becomes a quoted string, so the JSON stays valid. A list shrinks to a single
  // "***", which also hides how many codes it held, while null stays null. In header lines the
  // mask ends at the line break, so the following headers are kept.
  const std::vector<std::pair<QString, QString>> cases = {
      // Numbers and lists are secrets too.
      {R"({"code":123456})", R"({"code":"***"})"},
      {R"({"otp": 42, "ok": true})", R"({"otp": "***", "ok": true})"},
      {R"({"backup_codes":["a1b2","c3d4"],"n":2})", R"({"backup_codes":["***"],"n":2})"},
      {R"({"backupCodes": [ "a1b2" ]})", R"({"backupCodes": ["***"]})"},
      {R"({"token":null})", R"({"token":null})"},
      // Header lines, whatever the scheme.
      {"x-refresh-token: eyJ.refresh", "x-refresh-token: ***"},
      {"Authorization: Basic YWRhOmh1bnRlcjI=", "Authorization: Basic ***"},
      {"Cookie: sid=abc; theme=dark", "Cookie: ***"},
      {"content-type: application/json\r\nset-cookie: sid=1\r\nx-a: b",
       "content-type: application/json\r\nset-cookie: ***\r\nx-a: b"},
      {"POST /login\nAuthorization: Bearer t.o.k\nAccept: */*", "POST /login\nAuthorization: Bearer ***\nAccept: */*"},
      // Names that merely contain a secret word stay readable.
      {R"({"countryCode":"TR","errorCode":17,"statusCode":500})", R"({"countryCode":"TR","errorCode":17,"statusCode":500})"},
      {R"({"inviteCode":"ABC-12","passwordMin":8,"tokens_left":3})", R"({"inviteCode":"ABC-12","passwordMin":8,"tokens_left":3})"},
      {"GET /x?countryCode=TR&code=991&page=2", "GET /x?countryCode=TR&code=***&page=2"},
      {"errorCode: 17", "errorCode: 17"},
      // Other spellings of the same names.
      {R"({"refresh_token":"r","Code_Verifier":"v","new-password":"p"})",
       R"({"refresh_token":"***","Code_Verifier":"***","new-password":"***"})"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(maskSecrets(in), want) << in.toStdString();
  // The name test on its own: "code" is masked above, yet names that only contain it, at the end
  // or at the start, are no secrets.
  for (const char* name : {"countryCode", "errorCode", "inviteCode", "code_name", "keybinds"}) {
    EXPECT_FALSE(isSecretKey(QLatin1String(name))) << name;
  }
}
