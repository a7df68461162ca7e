#include "core/logging/app_logger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(AppLogger, RingBufferKeepsTheLastLines) {
  AppLogger log(3);
  for (int i = 0; i < 5; ++i) log.i(QString::number(i));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.front().message, "2");
  EXPECT_EQ(lines.back().message, "4");
}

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
