/*
 * Checks the upload size limit of each plan, the message that goes with it, the bearer header, and
 * reading a file from disk against a limit. The plan flag and the string table are process-wide,
 * so the fixture sets both before a test and resets them afterwards. readUploadFile takes its
 * limit as an argument, which lets the disk tests choose one without switching plans.
 */
#include "core/uploads/upload_limits.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/uploads/upload_file.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

class UploadLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::premium = false;
    // The premium hint has no German text. The German check runs with premium on, where the
    // message leaves the hint out, so the gap does not show.
    L10n::setTableForTesting({
        {"file_too_large", QJsonObject{{"en", "File too large"}, {"de", "Datei zu groß"}}},
        {"premium_bigger_files", QJsonObject{{"en", "Premium lets you upload bigger files"}}},
    });
    L10n::setLang(QStringLiteral("en"));
  }
  void TearDown() override {
    AppSettings::premium = false;
    L10n::resetForTesting();
  }

  // A sparse file of `size` bytes: nothing is written, so size costs nothing.
  QString sparseFile(const QString& name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(f.resize(size));
    return path;
  }

  QTemporaryDir dir;
};

}  // namespace

TEST_F(UploadLimits, PlanDecidesTheLimitAndTheMessage) {
  // 10 * 1024 * 1024 = 10,485,760 bytes. The limit itself still passes and one byte more does not;
  // premium has ten times as much.
  EXPECT_EQ(uploadLimitBytes(), 10'485'760);
  EXPECT_FALSE(exceedsUploadLimit(10'485'760));
  EXPECT_TRUE(exceedsUploadLimit(10'485'761));
  EXPECT_EQ(uploadLimitMsg(), "File too large (10 MB) • Premium lets you upload bigger files");

  AppSettings::premium = true;
  EXPECT_EQ(uploadLimitBytes(), 104'857'600);
  EXPECT_FALSE(exceedsUploadLimit(104'857'600));
  EXPECT_TRUE(exceedsUploadLimit(104'857'601));
  EXPECT_EQ(uploadLimitMsg(), "File too large (100 MB)");

  L10n::setLang(QStringLiteral("de"));
  EXPECT_EQ(uploadLimitMsg(), "Datei zu groß (100 MB)");
}

TEST_F(UploadLimits, AuthHeadersCarryOnlyTheBearerToken) {
  const auto headers = uploadAuthHeaders(QStringLiteral("s3cr3t"));
  ASSERT_EQ(headers.size(), 1);
  EXPECT_EQ(headers.value("Authorization"), "Bearer s3cr3t");
}

TEST_F(UploadLimits, AFileIsSizedBeforeItIsRead) {
  const QString atLimit = sparseFile(QStringLiteral("at.bin"), kUploadLimitBytes);
  const UploadFile ok = readUploadFile(atLimit, kUploadLimitBytes);
  EXPECT_EQ(ok.status, UploadFile::Status::Ok);
  EXPECT_EQ(ok.bytes.size(), kUploadLimitBytes);
  EXPECT_EQ(ok.name, "at.bin");

  const UploadFile over = readUploadFile(sparseFile(QStringLiteral("over.bin"), kUploadLimitBytes + 1), kUploadLimitBytes);
  EXPECT_EQ(over.status, UploadFile::Status::TooLarge);
  // A refused file hands back no bytes, not a part cut off at the limit.
  EXPECT_TRUE(over.bytes.isEmpty());

  // 8 GiB would not fit in a QByteArray read; it must be refused by its size.
  const UploadFile huge = readUploadFile(sparseFile(QStringLiteral("huge.bin"), 8LL << 30), kPremiumUploadLimitBytes);
  EXPECT_EQ(huge.status, UploadFile::Status::TooLarge);
}

TEST_F(UploadLimits, MissingFilesAndFoldersAreUnreadable) {
  EXPECT_EQ(readUploadFile(dir.filePath(QStringLiteral("nope.png")), kUploadLimitBytes).status,
            UploadFile::Status::Unreadable);
  // A folder exists but has no content to read, so it gets the same status as a missing path.
  EXPECT_EQ(readUploadFile(dir.path(), kUploadLimitBytes).status, UploadFile::Status::Unreadable);
}
