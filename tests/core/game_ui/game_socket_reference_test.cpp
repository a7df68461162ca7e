/*
 * Drives SampleNimController against a real WebSocket server, a Python script run as a child
 * process. The script reports each connection as a line on standard output; the fixture collects
 * those lines, and the test waits for them to learn what the server received. Network and process
 * work takes real time and is awaited with spinUntil, while the retry waits run on a virtual clock
 * that the test moves by hand.
 */
#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "support/api_base.h"
#include "support/sample_nim.h"
#include "support/test_async.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Debian's interpreter, where python3-websockets installs.
const QString kSystemPython = QStringLiteral("/usr/bin/python3");

// Imports the package in a child interpreter. A missing interpreter, a crash, a non-zero exit or a
// probe that outlasts ten seconds all count as absent, so the test is skipped rather than failed.
bool pythonWebsocketsPresent() {
  if (!QFileInfo::exists(kSystemPython)) return false;
  QProcess probe;
  probe.start(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import websockets")});
  return probe.waitForFinished(10'000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

class ReferenceServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pythonWebsocketsPresent()) GTEST_SKIP() << "python3-websockets is not installed (scripts/setup installs it)";
    QObject::connect(&server, &QProcess::readyReadStandardOutput, [this] {
      while (server.canReadLine()) lines.append(QString::fromUtf8(server.readLine()).trimmed());
    });
    server.start(kSystemPython, {QStringLiteral(TAVRUNE_SOURCE_DIR "/tests/core/game_ui/reference_game_server.py")});
    ASSERT_TRUE(spinUntil([&] { return !lines.isEmpty(); }, 10'000)) << server.readAllStandardError().toStdString();
    // The script's first line gives its port: mid(5) drops "port ", so "port 8123" leaves "8123".
    ASSERT_TRUE(lines.first().startsWith(QLatin1String("port ")));
    tavrune::testing::pointApiAt(QStringLiteral("http://127.0.0.1:") + lines.first().mid(5));
  }
  void TearDown() override {
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    // TearDown runs after a skipped SetUp too, when the process was never started.
    if (server.state() != QProcess::NotRunning) {
      server.kill();
      server.waitForFinished(5'000);
    }
  }

  // Searches every line collected so far, so a line that came early still matches; the connection
  // number in the text keeps two handshakes apart.
  bool sawLine(const QString& line) {
    return spinUntil([&] { return lines.contains(line); }, 10'000);
  }

  ScopedVirtualClock clock;
  QProcess server;
  QStringList lines;
};

TEST_F(ReferenceServerTest, RetriesEveryOtherEndAndStopsOn4003And4001) {
  SampleNimController game(QStringLiteral("vc-ref"), [] { return std::optional<QString>(QStringLiteral("tok-ref")); });
  QSignalSpy changed(&game, &GameController::changed);
  game.start();
  const QString handshake = QStringLiteral("identify:vc-ref:tok-ref join");

  // A binary frame, a state, then a clean close: the state counts, the bytes
  // do not, and the close is retried.
  ASSERT_TRUE(sawLine(QStringLiteral("conn 1 ") + handshake));
  ASSERT_TRUE(spinUntil([&] { return game.socket().reconnectPending(); }, 10'000));
  EXPECT_EQ(game.state().pile, 4);
  // One signal for the state frame; neither the binary frame nor the close adds another.
  EXPECT_EQ(changed.count(), 1);
  clock->advance(GameSocket::kRetryStepMs);

  // The link dropped without a close frame, after no state: the wait grows.
  ASSERT_TRUE(sawLine(QStringLiteral("conn 2 ") + handshake));
  ASSERT_TRUE(spinUntil([&] { return game.socket().reconnectPending(); }, 10'000));
  EXPECT_EQ(game.socket().attempt(), 2);
  clock->advance(2 * GameSocket::kRetryStepMs);

  // The upgrade refused with 403.
  ASSERT_TRUE(sawLine(QStringLiteral("conn 3 refused")));
  ASSERT_TRUE(spinUntil([&] { return game.socket().reconnectPending(); }, 10'000));
  EXPECT_FALSE(game.hasError());
  EXPECT_EQ(game.socket().attempt(), 3);
  clock->advance(3 * GameSocket::kRetryStepMs);

  ASSERT_TRUE(sawLine(QStringLiteral("conn 4 ") + handshake));
  ASSERT_TRUE(spinUntil([&] { return game.hasError(); }, 10'000));
  // Connection 4 ends with a final close: no reconnect is armed, so connection 5 comes from
  // retry() and not from the clock.
  EXPECT_FALSE(game.socket().reconnectPending());
  EXPECT_EQ(game.error(), L10n::t(QStringLiteral("error_occurred")));
  EXPECT_EQ(game.state().pile, 4);  // the last snapshot survives

  game.retry();
  ASSERT_TRUE(sawLine(QStringLiteral("conn 5 ") + handshake));
  ASSERT_TRUE(spinUntil([&] { return game.hasError(); }, 10'000));
  EXPECT_FALSE(game.socket().reconnectPending());
  game.dispose();
}

}  // namespace
