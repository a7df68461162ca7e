#include "app/single_instance.h"

#include "support/test_async.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavrune;

namespace {

// A private runtime and profile folder, as a user's session has, put back
// for the tests that come after.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) saved_.append({name, qgetenv(name)});
    QDir(home_.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("runtime")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toLocal8Bit());
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) qputenv(name, value);
  }

  // What a later start sends, and what the running client answers.
  static QByteArray send(const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(instanceSocketPath());
    if (!socket.waitForConnected(5000)) return "not connected";
    socket.write(bytes);
    socket.flush();
    QByteArray answer;
    tavrune::testing::spinUntil([&] {
      answer += socket.readAll();
      return socket.state() == QLocalSocket::UnconnectedState || answer.endsWith('\n');
    });
    return answer;
  }

  QTemporaryDir home_;
  QList<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(SingleInstanceTest, TheRunningClientTakesLaunchLinksAndDropsAnythingElse) {
  LaunchLinkServer server;
  ASSERT_TRUE(server.listening());
  QSignalSpy handed(&server, &LaunchLinkServer::handedOver);

  struct Case {
    const char* name;
    QByteArray bytes;
    bool taken;
    QString link;
  };
  const Case cases[] = {
      {"an invite link", "tavrune://open?invite=SQUARE2026\n", true, "tavrune://open?invite=SQUARE2026"},
      {"a meeting link of the web app", "https://tavrune.app/#/j/abc-def\n", true, "https://tavrune.app/#/j/abc-def"},
      {"a start with no link only asks for the window", "\n", true, ""},
      {"a local file is no launch link", "file:///etc/passwd\n", false, ""},
      {"nor is a plain word", "hello\n", false, ""},
      {"a line past 4 KiB", QByteArray("https://tavrune.app/?ref=") + QByteArray(5000, 'a') + '\n', false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handed.clear();
    const QByteArray answer = send(c.bytes);
    if (c.taken) {
      EXPECT_EQ(answer, "ok\n");
      ASSERT_EQ(handed.size(), 1);
      EXPECT_EQ(handed.at(0).at(0).toUrl().toString(), c.link);
    } else {
      EXPECT_EQ(answer, QByteArray());
      EXPECT_TRUE(handed.isEmpty());
    }
  }
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersAloneAndEachProfileHasItsOwn) {
  LaunchLinkServer server;
  ASSERT_TRUE(server.listening());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(instanceSocketPath()).constData(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << "others may reach the socket";
  EXPECT_TRUE(QFileInfo(instanceSocketPath()).absolutePath() == home_.filePath(QStringLiteral("runtime")));

  const QString first = instanceSocketPath();
  qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("second-profile")).toLocal8Bit());
  EXPECT_NE(instanceSocketPath(), first);
}

}  // namespace
