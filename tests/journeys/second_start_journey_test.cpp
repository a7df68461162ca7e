#include "journeys/journey_fixture.h"

#include "core/router/router.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

using tavrune::appRouter;
using tavrune::journeys::JourneyClient;

// The program started again, as a clicked link starts it: the installed
// binary with the link on its command line, in the same session and profile
// (the journey's private folders). It has to give the link to the running
// client and leave; the running client answers from its event loop, so this
// one waits on it and never blocks.
int startAgainWith(const QString& link) {
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start(QStringLiteral(TAVRUNE_CLIENT_BINARY), {link});
  if (!second.waitForStarted()) return -1;
  const bool ended = JourneyClient::settle([&second] { return second.state() == QProcess::NotRunning; });
  if (!ended) {
    second.kill();
    second.waitForFinished();
    return -2;
  }
  return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
}

constexpr const char* kInviteLink = "tavrune://open?invite=SQUARE2026";

// The invite page joins at once and then opens the guild it joined.
void expectTheInviteJoined(JourneyClient& client) {
  ASSERT_TRUE(client.settleReceived(QStringLiteral("POST"), QStringLiteral("/guilds/join")))
      << "the running client never took the invite";
  const std::optional<tavrune::testing::RecordedRequest> join = client.service().last("POST", "/guilds/join");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->jsonObject().value(QStringLiteral("inviteCode")).toString(), QStringLiteral("SQUARE2026"));
  ASSERT_TRUE(JourneyClient::settle([] { return appRouter().location().startsWith(QStringLiteral("/channels/")); }))
      << "the joined guild did not open: " << appRouter().location().toStdString();
  // The frame that stood before shows the new guild as one of its own.
  const QString guildId = appRouter().location().section(QLatin1Char('/'), 2, 2);
  EXPECT_NE(client.waitFor(QStringLiteral("rail_guild_") + guildId), nullptr) << "the joined guild is not in the rail";
  auto* title = client.waitFor<QLabel>(QStringLiteral("channel_panel_title"));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(JourneyClient::settle([title] { return title->text() == QStringLiteral("Open Square"); }))
      << title->text().toStdString();
}

class SecondStartJourney : public tavrune::journeys::SignedInJourney {};

// Signed in: the link goes to the window already open, which opens the
// invite at once, and the second start is gone.
TEST_F(SecondStartJourney, ASecondStartHandsItsInviteToTheRunningClientAndLeaves) {
  if (stopped()) return;
  EXPECT_EQ(startAgainWith(QString::fromLatin1(kInviteLink)), 0) << "the second start did not hand over and leave";
  expectTheInviteJoined(client);
}

class SecondStartBeforeSignInJourney : public tavrune::journeys::Journey {};

// Not signed in yet: the invite waits on the sign-in page and opens once the
// user has signed in, as a start with the link does.
TEST_F(SecondStartBeforeSignInJourney, AnInviteHandedOverBeforeSignInOpensAfterIt) {
  if (stopped()) return;
  ASSERT_NE(client.waitFor(QStringLiteral("usernameField")), nullptr);
  EXPECT_EQ(startAgainWith(QString::fromLatin1(kInviteLink)), 0);
  client.settleRequests();
  EXPECT_NE(client.find(QStringLiteral("usernameField")), nullptr) << "the invite must wait for the sign-in";
  EXPECT_EQ(client.received(QStringLiteral("POST"), QStringLiteral("/guilds/join")), 0);
  // signIn() waits for the home frame, which the invite replaces at once.
  auto* name = client.waitFor<QLineEdit>(QStringLiteral("usernameField"));
  auto* password = client.find<QLineEdit>(QStringLiteral("passwordField"));
  ASSERT_TRUE(name && password);
  JourneyClient::type(name, client.account().username);
  JourneyClient::type(password, client.account().password);
  QTest::keyClick(password, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived(QStringLiteral("POST"), QStringLiteral("/login")));
  expectTheInviteJoined(client);
}

}  // namespace
