/*
 * Drives a CrashReporter through simulated app starts and checks what reaches the fake service and
 * what stays in preferences or in the crash folder. A new reporter initialised on the same
 * preferences stands for the next start, so state passes between runs through crash_running,
 * crash_breadcrumbs and crash_queue. Live errors go out through report, failed ones wait in the
 * queue, and a later init flushes them in order. Flushes and dump uploads can finish after init
 * returns, so tests spin until the log, queue or folder shows the outcome. Time limits are tested
 * on a virtual clock.
 */
#include "core/app_kernel/memory_preferences_store.h"
#include "core/crash/crash_native_io.h"
#include "core/crash/crash_reporter.h"
#include "core/logging/app_logger.h"
#include "core/time/clock.h"
#include "core/update/app_version.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;
using tavrune::testing::spinUntil;

namespace {

// Reporters are locals of the tests, so they are destroyed before the service and clock held here.
// The clock is declared first and therefore goes last.
class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The logger is one instance for the whole process and feeds the breadcrumbs, so it is cleared
    // before each test.
    AppLogger::instance().clear();
    service.on("POST", "/client/error", FakeReply::json(QJsonObject{{"ok", true}}));
  }

  std::unique_ptr<CrashReporter> makeReporter() { return std::make_unique<CrashReporter>(QUrl(service.baseUrl())); }

  // Reads the stored queue rather than the reporter's memory. A missing key counts as empty, so
  // callers cannot tell a removed queue from an emptied one.
  QStringList queue() const { return prefs->getStringList(QStringLiteral("crash_queue")).value_or(QStringList()); }

  ScopedVirtualClock clock;
  FakeService service;
  std::shared_ptr<MemoryPreferencesStore> prefs = std::make_shared<MemoryPreferencesStore>();
};

}  // namespace

// Ids are masked so that errors differing only in them compare equal. Outer blanks are trimmed,
// and "#" needs at least four hex digits in either case: "#ffff" is masked, "#123" is kept.
TEST(NormalizeCrashLine, HidesObjectIds) {
  EXPECT_EQ(normalizeCrashLine(QStringLiteral("  Null check on minified:aB3x at #0a1b2c3d  ")),
            QStringLiteral("Null check on minified:<obj> at #<id>"));
  EXPECT_EQ(normalizeCrashLine(QStringLiteral("Item #123 failed")), QStringLiteral("Item #123 failed"))
      << "fewer than four hex digits are kept";
  EXPECT_EQ(normalizeCrashLine(QStringLiteral("#ffff and #FFFF0")), QStringLiteral("#<id> and #<id>"));
}

TEST_F(CrashReporterTest, AnUncleanPreviousRunIsReportedOnceWithItsBreadcrumbs) {
  // A flag still true at start means the last run never reached markCleanShutdown. It has to be in
  // the store before init, which reads it and then sets it again for the present run.
  prefs->setBool(QStringLiteral("crash_running"), true);
  prefs->setStringList(QStringLiteral("crash_breadcrumbs"), {QStringLiteral("09:00:00 INFO last words")});
  prefs->setString(QStringLiteral("curUser"), QStringLiteral("demo"));
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/client/error") == 1 && queue().isEmpty(); }));
  const QJsonObject body = service.last("POST", "/client/error")->jsonObject();
  EXPECT_EQ(body.value("source").toString(), QStringLiteral("hard-crash"));
  EXPECT_EQ(body.value("message").toString(),
            QStringLiteral("Application did not shut down cleanly (possible native crash)"));
  EXPECT_EQ(body.value("stack").toString(), QString());
  EXPECT_EQ(body.value("breadcrumbs").toString(), QStringLiteral("09:00:00 INFO last words"));
  EXPECT_EQ(body.value("username").toString(), QStringLiteral("demo"));
  EXPECT_EQ(body.value("appVersion").toString(), QStringLiteral("1.0.0+1"));
  EXPECT_TRUE(prefs->getBool(QStringLiteral("crash_running")).value_or(false));

  await(reporter->markCleanShutdown());
  // The fallback is the failing answer, so a missing key does not pass for a cleared flag.
  EXPECT_FALSE(prefs->getBool(QStringLiteral("crash_running")).value_or(true));
  auto next = makeReporter();
  await(next->init(prefs));
  // Gives a wrongly started report the chance to go out before the count is taken. The log was not
  // cleared, so 1 is still the report of the first start.
  QCoreApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/client/error"), 1) << "a clean quit reports nothing at the next start";
}

TEST_F(CrashReporterTest, TheSameErrorIsSentOncePerThirtySeconds) {
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  for (int i = 0; i < 10; ++i) {
    // The ten messages run from "#abcdef00" to "#abcdef09" and all normalise to "Bad state at
    // #<id>", so only the first is sent.
    await(reporter->report(QStringLiteral("Bad state at #%1").arg(0xabcdef00 + i, 0, 16),
                           QStringLiteral("\n  #0 main (app.cpp:12)"), QStringLiteral("uncaught")));
  }
  EXPECT_EQ(service.count("POST", "/client/error"), 1) << "errors differing only in ids share one fingerprint";
  EXPECT_EQ(service.last("POST", "/client/error")->jsonObject().value("stack").toString(),
            QStringLiteral("\n  #0 main (app.cpp:12)"));
  clock->advance(29'000);
  await(reporter->report(QStringLiteral("Bad state at #ffff0000"), QStringLiteral("\n  #0 main (app.cpp:12)"),
                         QStringLiteral("uncaught")));
  EXPECT_EQ(service.count("POST", "/client/error"), 1);
  // Now 31 seconds after the report that was sent. The one suppressed at 29 seconds must not
  // restart the window, or this one would come just 2 seconds into it and be dropped too.
  clock->advance(2'000);
  await(reporter->report(QStringLiteral("Bad state at #ffff0000"), QStringLiteral("\n  #0 main (app.cpp:12)"),
                         QStringLiteral("uncaught")));
  EXPECT_EQ(service.count("POST", "/client/error"), 2);
  // A different message has its own fingerprint and goes out at once, with no stack given.
  await(reporter->report(QStringLiteral("Another error"), std::nullopt, QStringLiteral("ui-toolkit")));
  EXPECT_EQ(service.count("POST", "/client/error"), 3);
}

TEST_F(CrashReporterTest, FailedReportsWaitInAQueueOfThirty) {
  service.on("POST", "/client/error", FakeReply::error("down", 500));
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  // Plain numbers without "#" are not masked, so these are forty different errors and none is held
  // back as a repeat. With room for thirty, numbers 0 to 9 are pushed out and 10 to 39 remain.
  for (int i = 0; i < 40; ++i) {
    await(reporter->report(QStringLiteral("error number %1").arg(i), std::nullopt, QStringLiteral("uncaught")));
  }
  const QStringList q = queue();
  ASSERT_EQ(q.size(), 30);
  EXPECT_EQ(QJsonDocument::fromJson(q.first().toUtf8()).object().value("message").toString(),
            QStringLiteral("error number 10"));
  EXPECT_EQ(QJsonDocument::fromJson(q.last().toUtf8()).object().value("message").toString(),
            QStringLiteral("error number 39"));

  // Next start after a clean quit: the service is back; entries are sent in
  // order, junk dropped.
  await(reporter->markCleanShutdown());
  service.on("POST", "/client/error", FakeReply::json(QJsonObject{}));
  // The log still holds the forty failed posts, which would spoil the count of resent entries.
  service.clearLog();
  QStringList withJunk = q.mid(0, 2);
  // The junk sits between two good entries, so the flush has to step over it to reach "error
  // number 11". The queue must still end up empty, so the junk is not kept for later.
  withJunk.insert(1, QStringLiteral("not json"));
  prefs->setStringList(QStringLiteral("crash_queue"), withJunk);
  auto next = makeReporter();
  await(next->init(prefs));
  ASSERT_TRUE(spinUntil([&] { return queue().isEmpty(); }));
  const auto sent = service.requestsTo("POST", "/client/error");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].jsonObject().value("message").toString(), QStringLiteral("error number 10"));
  EXPECT_EQ(sent[1].jsonObject().value("message").toString(), QStringLiteral("error number 11"));
}

TEST_F(CrashReporterTest, AReportQueuedDuringTheFlushSurvivesIt) {
  // A full queue from the last run: the flush waits on its first entry while
  // a live report fails and is queued (capping away the oldest entry).
  QStringList stored;
  // Thirty entries fill the queue exactly, so one more report must push out the oldest.
  for (int i = 0; i < 30; ++i) {
    stored << QString::fromUtf8(QJsonDocument(QJsonObject{{"message", QStringLiteral("queued %1").arg(i)}}).toJson());
  }
  prefs->setStringList(QStringLiteral("crash_queue"), stored);
  int queuedSeen = 0;
  // Replies depend on the message: a live report fails with 503, the first queued entry is held
  // open, and later queued entries succeed. That keeps the flush in the middle of its work for as
  // long as the test needs.
  service.on("POST", "/client/error", [&](const tavrune::testing::RecordedRequest& r) {
    if (!r.jsonObject().value("message").toString().startsWith(QLatin1String("queued"))) {
      return FakeReply::error("down", 503);
    }
    return ++queuedSeen == 1 ? FakeReply::held() : FakeReply::json(QJsonObject{});
  });
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  // The live report may start only once the flush is really waiting, otherwise the two would not
  // overlap.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  await(reporter->report(QStringLiteral("live while flushing"), std::nullopt, QStringLiteral("uncaught")));
  // Still thirty: "queued 0" made room, leaving "queued 1" to "queued 29" and the live report.
  ASSERT_EQ(queue().size(), 30);

  service.releaseHeld(FakeReply::json(QJsonObject{}));
  // All thirty stored entries are sent, including "queued 0", which had already left the stored
  // queue. The flush must then remove only what it sent; writing back its own older list would
  // lose the live report.
  ASSERT_TRUE(spinUntil([&] { return queuedSeen == 30; }));
  ASSERT_TRUE(spinUntil([&] { return queue().size() == 1; }));
  EXPECT_EQ(QJsonDocument::fromJson(queue().first().toUtf8()).object().value("message").toString(),
            QStringLiteral("live while flushing"));
}

TEST_F(CrashReporterTest, BreadcrumbsMirrorTheLogFoldingRepeats) {
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  auto& log = AppLogger::instance();
  log.i(QStringLiteral("joined voice"));
  clock->advance(5'000);
  log.i(QStringLiteral("joined voice"));
  log.i(QStringLiteral("joined voice"));
  log.w(QStringLiteral("request failed: Authorization: Bearer abc.def.ghi"));
  log.d(QString(300, QLatin1Char('x')));
  log.i(QStringLiteral("two\nlines"));
  const QStringList crumbs = reporter->breadcrumbs();
  // Six log calls give four crumbs, because the three equal lines in a row fold into one.
  ASSERT_EQ(crumbs.size(), 4);
  EXPECT_TRUE(crumbs[0].endsWith(QStringLiteral(" INFO joined voice (x3)"))) << crumbs[0].toStdString();
  // The clock has moved only by the 5 seconds between the first and second line, so going back
  // that far gives the time of the first. Crumbs show local time.
  const QString firstTime = Clock::instance().now().addMSecs(-5'000).toLocalTime().toString("HH:mm:ss");
  EXPECT_TRUE(crumbs[0].startsWith(firstTime)) << "a folded line keeps the time of its first";
  EXPECT_FALSE(crumbs[1].contains(QStringLiteral("abc.def.ghi"))) << "secrets never reach a report";
  EXPECT_EQ(crumbs[2].size(), 9 + 200) << "time, a space, then at most 200 characters";
  EXPECT_TRUE(crumbs[3].endsWith(QStringLiteral("two lines")));

  // Four crumbs plus thirty new lines would make 34; the oldest go first, leaving the newest 25.
  for (int i = 0; i < 30; ++i) log.i(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(reporter->breadcrumbs().size(), 25);
  EXPECT_TRUE(reporter->breadcrumbs().last().endsWith(QStringLiteral("line 29")));
}

TEST_F(CrashReporterTest, BreadcrumbsAreStoredAtMostEveryTwoSeconds) {
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  auto stored = [&] { return prefs->getStringList(QStringLiteral("crash_breadcrumbs")).value_or(QStringList()); };
  AppLogger::instance().i(QStringLiteral("first"));
  EXPECT_EQ(stored().size(), 1);
  AppLogger::instance().i(QStringLiteral("second"));
  EXPECT_EQ(stored().size(), 1);
  // The first line was stored at once and the second only kept in memory. Just past two seconds,
  // the third line causes a write of the full list, so the second is saved with it and the size
  // jumps from 1 to 3.
  clock->advance(2'001);
  AppLogger::instance().i(QStringLiteral("third"));
  EXPECT_EQ(stored().size(), 3);
}

TEST_F(CrashReporterTest, WithoutAStoreLiveReportsStillGoOut) {
  auto reporter = makeReporter();
  // Without preferences there is no flag, queue or stored breadcrumbs, yet sending must work and
  // markCleanShutdown must accept having nothing to write to.
  await(reporter->init(nullptr));
  await(reporter->report(QStringLiteral("boom"), std::nullopt, QStringLiteral("uncaught")));
  EXPECT_EQ(service.count("POST", "/client/error"), 1);
  EXPECT_NO_THROW(await(reporter->markCleanShutdown()));
}

namespace {

// A crash folder under a LOCALAPPDATA of the test's own.
class CrashFolderTest : public CrashReporterTest {
 protected:
  void SetUp() override {
    CrashReporterTest::SetUp();
    saved_ = qgetenv("LOCALAPPDATA");
    // The crash folder is derived from this variable, so it must point to the temporary directory
    // before a reporter is initialised. TearDown puts the old value back for the tests that
    // follow.
    qputenv("LOCALAPPDATA", root.path().toUtf8());
    folder = QDir(root.path()).filePath(QStringLiteral("Tavrune/crashes"));
    service.on("POST", "/client/error/minidump", FakeReply::json(QJsonObject{{"ok", true}}));
  }
  void TearDown() override { qputenv("LOCALAPPDATA", saved_); }

  void writeFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  bool exists(const QString& name) const { return QFile::exists(QDir(folder).filePath(name)); }

  QTemporaryDir root;
  QString folder;
  QByteArray saved_;
};

}  // namespace

TEST_F(CrashFolderTest, DumpsMatchingThePatternAreUploadedThenDeleted) {
  prefs->setString(QStringLiteral("curUser"), QStringLiteral("demo"));
  // Only this file fits both conditions, a name of the form number-number.dmp and some content.
  // The empty "18-1.dmp" fits by name but is neither uploaded nor deleted.
  writeFile(QStringLiteral("17-42.dmp"), "MDMP dump body");
  writeFile(QStringLiteral("crash.dmp"), "MDMP not ours");
  writeFile(QStringLiteral("18-1.dmp"), QByteArray());
  writeFile(QStringLiteral("19-2.dmp.tmp"), "MDMP half written");
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  // Deletion follows the upload, so once the file is gone the request is already in the log.
  ASSERT_TRUE(spinUntil([&] { return !exists(QStringLiteral("17-42.dmp")); }));
  const auto uploads = service.requestsTo("POST", "/client/error/minidump");
  ASSERT_EQ(uploads.size(), 1);
  const QByteArray body = uploads[0].body;
  // The ts field is the first number of the file name, 17 from "17-42.dmp".
  EXPECT_TRUE(body.contains("name=\"ts\"\r\n\r\n17\r\n"));
  EXPECT_TRUE(body.contains("name=\"username\"\r\n\r\ndemo\r\n"));
  EXPECT_TRUE(body.contains("name=\"appVersion\"\r\n\r\n1.0.0+1\r\n"));
  EXPECT_TRUE(body.contains("name=\"dump\"; filename=\"17-42.dmp\""));
  EXPECT_TRUE(body.contains("MDMP dump body"));
  EXPECT_TRUE(exists(QStringLiteral("crash.dmp")));
  EXPECT_TRUE(exists(QStringLiteral("18-1.dmp")));
  EXPECT_TRUE(exists(QStringLiteral("19-2.dmp.tmp")));

  QFile session(QDir(folder).filePath(QStringLiteral("session.json")));
  ASSERT_TRUE(session.open(QIODevice::ReadOnly));
  const QJsonObject s = QJsonDocument::fromJson(session.readAll()).object();
  EXPECT_EQ(s.value("app_version").toString(), QStringLiteral("1.0.0+1"));
  EXPECT_EQ(s.value("username").toString(), QStringLiteral("demo"));
  EXPECT_EQ(s.value("os").toString(), appOsText());
  EXPECT_FALSE(s.value("started_at").toString().isEmpty());
}

TEST_F(CrashFolderTest, AFailedUploadKeepsTheDumpForTheNextStart) {
  service.on("POST", "/client/error/minidump", FakeReply::error("busy", 503));
  writeFile(QStringLiteral("20-1.dmp"), "MDMP");
  auto reporter = makeReporter();
  await(reporter->init(prefs));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/client/error/minidump") == 1; }));
  // The request has been seen but its reply may not have been handled yet; this gives a wrong
  // deletion the chance to happen before the check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(exists(QStringLiteral("20-1.dmp")));
}

TEST(CrashNativeIo, NoLocalAppDataMeansNoCrashFolder) {
  const QByteArray saved = qgetenv("LOCALAPPDATA");
  qunsetenv("LOCALAPPDATA");
  EXPECT_FALSE(crashFolder().has_value());
  // An absent folder is passed straight on and gives an empty list, so callers need no check of
  // their own.
  EXPECT_TRUE(collectMinidumps(crashFolder()).isEmpty());
  if (!saved.isEmpty()) qputenv("LOCALAPPDATA", saved);
}
