/*
 * Takes an update from feed to running installer: parsing the feed, choosing a release, checking
 * the Ed25519 signature, writing the file and starting it. A local fake service supplies feed and
 * installer, a key made for each test signs the bytes, and a recording installer stands in for
 * launching a program. The fixture redirects the temporary folder, so leftovers can be found by
 * listing it. The updater's event texts show how far each attempt got.
 */
#include "core/logging/app_logger.h"
#include "core/update/feed_platform_updater.h"
#include "core/update/installer_signature.h"
#include "core/update/update_feed.h"
#include "core/update/update_installer.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;

namespace {

// An Ed25519 key of the test's own, standing in for the release key.
class TestSigningKey {
 public:
  // The context is needed just to generate the key and frees itself. The key outlives it in key_.
  TestSigningKey() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                     &EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(ctx.get());
    EVP_PKEY_keygen(ctx.get(), &key_);
  }
  ~TestSigningKey() { EVP_PKEY_free(key_); }

  // Gives the raw 32 bytes in base64, the form setUpdatePublicKey takes, rather than an encoded
  // key structure.
  QString publicKeyBase64() const {
    unsigned char raw[32];
    size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(size)).toBase64());
  }
  QString sign(const QByteArray& data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 hashes the message itself. For the same reason the data
    // has to be signed in one call instead of being fed in pieces.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_);
    // An Ed25519 signature has a fixed size of 64 bytes.
    unsigned char signature[64];
    size_t size = sizeof signature;
    EVP_DigestSign(ctx.get(), signature, &size, reinterpret_cast<const unsigned char*>(data.constData()),
                   size_t(data.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(signature), int(size)).toBase64());
  }

 private:
  // Starts as null because key generation allocates a new key when it finds a null pointer here.
  EVP_PKEY* key_ = nullptr;
};

class RecordingInstaller : public UpdateInstaller {
 public:
  explicit RecordingInstaller(QStringList* started, bool available = true, bool starts = true)
      : started_(started), available_(available), starts_(starts) {}
  bool available() const override { return available_; }
  bool start(const QString& path) override {
    // The path is recorded before the answer is given, so a start that fails still counts as an
    // attempt.
    started_->append(path);
    return starts_;
  }

 private:
  QStringList* started_;
  bool available_;
  bool starts_;
};

// The three texts are filled in by a single arg call, so a percent sign inside an address or
// signature is not taken for a placeholder. The length attribute is the same for every feed and
// does not follow the installer's real size.
QByteArray feedWith(const QString& version, const QString& url, const QString& signature) {
  return QStringLiteral(
             "<?xml version=\"1.0\"?><rss xmlns:t=\"urn:tavrune:update\"><channel><item><title>Tavrune</title>"
             "<enclosure url=\"%1\" t:version=\"%2\" t:signature=\"%3\" length=\"4\" type=\"application/octet-stream\"/>"
             "</item></channel></rss>")
      .arg(url, version, signature)
      .toUtf8();
}

// Every file under the temporary folder the updater writes into.
QStringList filesUnder(const QString& root) {
  QStringList files;
  // Subdirectories are searched as well, since the updater may create a folder of its own.
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

class FeedUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::instance().clear();
    oldTmp_ = qgetenv("TMPDIR");
    // Qt takes its temporary path from this variable on Unix, which brings the updater's files
    // under tmp.
    qputenv("TMPDIR", tmp.path().toUtf8());
    // From here on a signature counts when it was made with this test's key instead of the release
    // key.
    setUpdatePublicKey(key.publicKeyBase64());
    updater.setFeedUrl(service.baseUrl() + QStringLiteral("/download/appcast.xml"));
    // The fake service speaks plain http on the local machine, which the updater refuses unless
    // told otherwise.
    updater.allowLoopbackHttpForTesting(true);
    QObject::connect(&updater, &PlatformUpdater::event, &updater, [this](const QString& e) { events << e; });
  }
  void TearDown() override {
    // An empty text brings the built-in key back for later tests.
    setUpdatePublicKey(QString());
    qputenv("TMPDIR", oldTmp_);
  }

  QString installerUrl() const { return service.baseUrl() + QStringLiteral("/files/Tavrune-Setup.exe"); }
  // Calling it again replaces both replies, which lets a table of cases offer a new feed each
  // time.
  void serve(const QByteArray& feed) {
    service.on("GET", "/download/appcast.xml", FakeReply::raw(feed, 200, "application/xml"));
    service.on("GET", "/files/Tavrune-Setup.exe", FakeReply::raw(installer, 200, "application/octet-stream"));
  }

  QTemporaryDir tmp;
  QByteArray oldTmp_;
  TestSigningKey key;
  FakeService service;
  // Declared before the updater, whose installer holds a pointer to it. Members are destroyed in
  // reverse order, so the list outlives that pointer.
  QStringList started;
  FeedPlatformUpdater updater{std::make_unique<RecordingInstaller>(&started)};
  QStringList events;
  // The literal macro takes its length from the array, so the zero byte in the middle does not cut
  // the content short.
  const QByteArray installer = QByteArrayLiteral("MZ\x90\x00 installer bytes");
};

}  // namespace

TEST(UpdateFeed, ReadsEnclosuresAndPicksTheNewestNewerOne) {
  const QByteArray xml =
      "<rss xmlns:t=\"urn:x\"><channel>"
      "<item><enclosure url=\"https://dl/a.exe\" t:version=\"1.0.0+1\" t:signature=\"c2ln\"/></item>"
      "<item><enclosure url=\"https://dl/b.exe\" t:version=\"1.0.2\" t:signature=\"c2ln\" length=\"9\"/></item>"
      "<item><enclosure url=\"https://dl/c.exe\" t:version=\"1.0.1+5\"/></item>"
      "<item><enclosure t:version=\"9.0.0\"/></item>"
      "</channel></rss>";
  const auto items = parseUpdateFeed(xml);
  // Had the entry without an address been kept, its version 9.0.0 would have won below. The
  // 1.0.1+5 entry stays in the list although it has no signature.
  ASSERT_EQ(items.size(), 3) << "an enclosure without an address is no release";
  EXPECT_EQ(items[1].length, 9);
  EXPECT_EQ(items[1].signature, QStringLiteral("c2ln"));
  // 1.0.2 beats 1.0.1+5 because the patch number is compared before the build number.
  const auto newest = newestUpdate(items);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->url, QStringLiteral("https://dl/b.exe"));
  EXPECT_FALSE(newestUpdate({items[0]})) << "the running version is no update";
  // Broken XML gives an empty list instead of an exception or a partial result.
  EXPECT_TRUE(parseUpdateFeed("<rss><channel><item>").isEmpty());
}

TEST(InstallerSignature, AcceptsOnlyTheSignedBytesUnderTheKey) {
  TestSigningKey key;
  TestSigningKey other;
  const QByteArray data = "installer";
  const QString signature = key.sign(data);
  struct Case {
    const char* what;
    QByteArray data;
    QString signature;
    QString publicKey;
    bool valid;
  };
  QString flipped = signature;
  // Swaps one character for another base64 letter that is sure to differ. The text still decodes
  // to 64 bytes, so the refusal comes from the signature check and not from decoding.
  flipped[3] = flipped[3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  // Each refused row differs from the valid first one in a single argument. The short key decodes
  // to 3 bytes where 32 are needed.
  const QList<Case> cases = {
      {"signed bytes", data, signature, key.publicKeyBase64(), true},
      {"changed bytes", "installer!", signature, key.publicKeyBase64(), false},
      {"another key", data, signature, other.publicKeyBase64(), false},
      {"altered signature", data, flipped, key.publicKeyBase64(), false},
      {"no signature", data, QString(), key.publicKeyBase64(), false},
      {"not base64", data, QStringLiteral("***"), key.publicKeyBase64(), false},
      {"short key", data, signature, QStringLiteral("AAAA"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(verifyInstallerSignature(c.data, c.signature, c.publicKey), c.valid) << c.what;
}

TEST(InstallerSignature, TheBuiltInKeyIsADefaultThatASettingReplaces) {
  const QString builtIn = updatePublicKey();
  // 32 bytes is the size of a raw Ed25519 public key.
  EXPECT_EQ(QByteArray::fromBase64(builtIn.toLatin1()).size(), 32);
  setUpdatePublicKey(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  EXPECT_NE(updatePublicKey(), builtIn);
  // The setting is shared by the whole process, so this also undoes the change for the tests that
  // follow.
  setUpdatePublicKey(QString());
  EXPECT_EQ(updatePublicKey(), builtIn);
}

TEST_F(FeedUpdaterTest, AVerifiedInstallerIsWrittenAnnouncedAndStarted) {
  serve(feedWith(QStringLiteral("1.0.1"), installerUrl(), key.sign(installer)));
  // The spy has to exist before the check, since it counts signals from its creation on.
  QSignalSpy rejected(&updater, &PlatformUpdater::installerRejected);
  await(updater.checkInBackground());
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started[0], updater.lastInstallerPath());
  // The file keeps the name from the feed's address.
  EXPECT_TRUE(started[0].endsWith(QLatin1String("/Tavrune-Setup.exe")));
  QFile file(started[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), installer);
  // The quit event comes last, after the installer has started; every earlier step has to succeed
  // first.
  EXPECT_EQ(events, (QStringList{"checking-for-update", "update-available", "update-downloaded",
                                 "before-quit-for-update"}));
  EXPECT_EQ(rejected.count(), 0);
}

TEST_F(FeedUpdaterTest, RefusedInstallersAreNeverStartedOrKept) {
  TestSigningKey stranger;
  struct Case {
    const char* what;
    QString url;
    QString signature;
    bool allowLoopbackHttp;
    // How often the installer is fetched. Signature faults can be found only with the bytes at
    // hand, hence 1; an unacceptable address is refused before any request, hence 0.
    int downloads;
  };
  const QList<Case> cases = {
      {"signed by another key", installerUrl(), stranger.sign(installer), true, 1},
      {"signature of other bytes", installerUrl(), key.sign("something else"), true, 1},
      {"no signature", installerUrl(), QString(), true, 1},
      {"plain http", installerUrl(), key.sign(installer), false, 0},
      {"http off the loopback", QStringLiteral("http://downloads.example/Tavrune-Setup.exe"), key.sign(installer), true,
       0},
      {"another scheme", QStringLiteral("ftp://127.0.0.1/Tavrune-Setup.exe"), key.sign(installer), true, 0},
  };
  for (const Case& c : cases) {
    // The request log and the events are shared by all rows, and the counts below are meant per
    // row.
    service.clearLog();
    events.clear();
    serve(feedWith(QStringLiteral("1.0.1"), c.url, c.signature));
    updater.allowLoopbackHttpForTesting(c.allowLoopbackHttp);
    QSignalSpy rejected(&updater, &PlatformUpdater::installerRejected);
    // A refusal does not throw out of a background check; it is told through the rejected signal
    // and the error event.
    await(updater.checkInBackground());
    // This list is not cleared between rows, so one wrongful start would also fail the rows after
    // it.
    EXPECT_TRUE(started.isEmpty()) << c.what;
    EXPECT_EQ(rejected.count(), 1) << c.what;
    EXPECT_FALSE(events.contains(QStringLiteral("before-quit-for-update"))) << c.what;
    EXPECT_EQ(events.last(), QStringLiteral("error")) << c.what;
    EXPECT_EQ(service.count("GET", "/files/Tavrune-Setup.exe"), c.downloads) << c.what;
    // Covers the rows that did download: bytes that fail the signature check must not stay on
    // disk.
    EXPECT_TRUE(filesUnder(tmp.path()).isEmpty()) << c.what << ": " << filesUnder(tmp.path()).join(", ").toStdString();
  }
}

TEST_F(FeedUpdaterTest, NothingNewerMeansNoDownload) {
  // The signature is valid, so the version alone is what stops the download.
  serve(feedWith(QStringLiteral("1.0.1-beta"), installerUrl(), key.sign(installer)));
  await(updater.checkInBackground());
  EXPECT_EQ(events, (QStringList{"checking-for-update", "update-not-available"}))
      << "1.0.1-beta counts as older than the running 1.0.0+1";
  EXPECT_EQ(service.count("GET", "/files/Tavrune-Setup.exe"), 0);
}

TEST_F(FeedUpdaterTest, AnUnreadableFeedFailsTheManualCheck) {
  service.on("GET", "/download/appcast.xml", FakeReply::error("gone", 404));
  // A manual check passes the failure on to its caller as an exception, besides the error event.
  EXPECT_THROW(await(updater.checkWithUi()), std::exception);
  EXPECT_EQ(events.last(), QStringLiteral("error"));
  EXPECT_TRUE(started.isEmpty());
}

TEST_F(FeedUpdaterTest, AnInstallerThatDoesNotStartKeepsTheAppAndFailsTheManualCheck) {
  serve(feedWith(QStringLiteral("1.0.1"), installerUrl(), key.sign(installer)));
  // This installer is available but its start answers false. It shares the started list with the
  // fixture, while its events go to a list of their own.
  FeedPlatformUpdater failing{std::make_unique<RecordingInstaller>(&started, true, false)};
  failing.setFeedUrl(updater.feedUrl());
  failing.allowLoopbackHttpForTesting(true);
  QStringList seen;
  QObject::connect(&failing, &PlatformUpdater::event, &failing, [&seen](const QString& e) { seen << e; });
  EXPECT_THROW(await(failing.checkWithUi()), std::exception);
  // The download and signature were fine and the start was tried, which places the failure in the
  // last step. Without a quit event the app keeps running.
  EXPECT_EQ(started.size(), 1);
  EXPECT_FALSE(seen.contains(QStringLiteral("before-quit-for-update"))) << seen.join(", ").toStdString();
  EXPECT_EQ(seen.last(), QStringLiteral("error"));
}

TEST_F(FeedUpdaterTest, WhereNoInstallerRunsTheManualCheckFailsSoTheButtonOpensThePage) {
  serve(feedWith(QStringLiteral("1.0.1"), installerUrl(), key.sign(installer)));
  // Not available, though a start would succeed, so an empty list shows that availability is asked
  // first.
  FeedPlatformUpdater here{std::make_unique<RecordingInstaller>(&started, false, true)};
  here.setFeedUrl(updater.feedUrl());
  here.allowLoopbackHttpForTesting(true);
  EXPECT_THROW(await(here.checkWithUi()), std::exception);
  EXPECT_TRUE(started.isEmpty());
}
