// A new user's first minutes: an account made on the login page, a guild
// joined with its invite code, which opens at its first channel, and its
// voice channel joined, whose tile then counts whom the room shows.
#include "journeys/journey_fixture.h"

#include "core/router/router.h"
#include "core/voice_session/voice_session.h"
#include "demo_voice_rooms.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using tavrune::VoiceMember;
using tavrune::VoiceSession;
using tavrune::journeys::JourneyClient;

class FirstSessionJourney : public tavrune::journeys::Journey {};

// The label named `name` inside the widget named `within`, or null.
QLabel* labelIn(const QString& within, const QString& name) {
  QWidget* box = JourneyClient::find(within);
  return box ? box->findChild<QLabel*>(name) : nullptr;
}

}  // namespace

TEST_F(FirstSessionJourney, SignUpJoinByInviteAndTheVoiceTileCountsTheUser) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("registerTab"));
  auto* name = JourneyClient::waitFor<QLineEdit>(QStringLiteral("usernameField"));
  ASSERT_NE(name, nullptr) << "no login page";
  JourneyClient::type(name, QStringLiteral("yeni_kullanici"));
  auto* email = JourneyClient::waitFor<QLineEdit>(QStringLiteral("emailField"));
  ASSERT_NE(email, nullptr) << "no e-mail field in the register form";
  JourneyClient::type(email, QStringLiteral("yeni@example.org"));
  auto* password = JourneyClient::find<QLineEdit>(QStringLiteral("passwordField"));
  ASSERT_NE(password, nullptr);
  JourneyClient::type(password, QStringLiteral("gizli-sifre-9"));
  JourneyClient::clickOn(QStringLiteral("acceptPolicyBox"));
  JourneyClient::clickOn(QStringLiteral("ageBox"));
  JourneyClient::clickOn(QStringLiteral("loginSubmit"));
  ASSERT_TRUE(client.settleReceived("POST", "/register"));
  // The new account proves its e-mail with the code the stand-in mailed.
  auto* verify = JourneyClient::waitFor<QLineEdit>(QStringLiteral("verifyCode"));
  ASSERT_NE(verify, nullptr) << "no e-mail check after signing up";
  JourneyClient::type(verify, QStringLiteral("123456"));
  JourneyClient::clickOn(QStringLiteral("verifySubmit"));
  ASSERT_TRUE(client.settleReceived("POST", "/auth/verify"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr)
      << "the new account did not reach the home frame but " << tavrune::appRouter().location().toStdString();
  client.settleRequests();

  // Joined by its code, the guild opens at its first channel.
  JourneyClient::clickOn(QStringLiteral("rail_add_server"));
  JourneyClient::clickOn(QStringLiteral("add_server_join_code"));
  auto* code = JourneyClient::waitFor<QLineEdit>(QStringLiteral("text_prompt_field"));
  ASSERT_NE(code, nullptr) << "no invite prompt";
  JourneyClient::type(code, QStringLiteral("SQUARE2026"));
  JourneyClient::clickOn(QStringLiteral("text_prompt_ok"));
  ASSERT_TRUE(client.settleReceived("POST", "/guilds/join"));
  EXPECT_TRUE(JourneyClient::settle([] { return tavrune::appRouter().location() == QLatin1String("/channels/g-open/c-open-chat"); }))
      << "the frame stayed at " << tavrune::appRouter().location().toStdString();
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("rail_guild_g-open")), nullptr) << "the joined guild is not on the rail";
  client.settleRequests();

  // Before anyone is in it, the voice tile counts nobody.
  QLabel* count = labelIn(QStringLiteral("channel_tile_c-open-voice"), QStringLiteral("voice_count"));
  ASSERT_NE(count, nullptr) << "no count on the voice tile";
  EXPECT_EQ(count->text(), "0/20");

  // The guild's owner comes into the voice channel from her own client: the
  // tile counts her as it happens, without the user doing anything, since
  // the service tells the guild's members.
  tavrune::devservice::DemoVoiceRooms::of(client.service()).enter(QStringLiteral("c-open-voice"), QStringLiteral("ayse"));
  EXPECT_TRUE(JourneyClient::settle([] {
    QLabel* c = labelIn(QStringLiteral("channel_tile_c-open-voice"), QStringLiteral("voice_count"));
    return c && c->isVisible() && c->text() == QLatin1String("1/20");
  })) << "the tile does not count the member who came in";

  JourneyClient::clickOn(QStringLiteral("channel_tile_c-open-voice"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().statusKey() == QLatin1String("connected"); }))
      << VoiceSession::instance().status().toStdString();
  // The tile counts whom the room shows, the user among them, and lists
  // each of them below.
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().members().size() == 3; }))
      << "the room shows " << VoiceSession::instance().members().size() << " members";
  EXPECT_TRUE(JourneyClient::settle([] {
    QLabel* c = labelIn(QStringLiteral("channel_tile_c-open-voice"), QStringLiteral("voice_count"));
    return c && c->isVisible() && c->text() == QLatin1String("3/20");
  })) << "the voice tile does not count the room as it shows";
  const auto listed = [](const QString& name) {
    QWidget* tile = JourneyClient::find(QStringLiteral("channel_tile_c-open-voice"));
    if (!tile) return false;
    for (QWidget* row : tile->findChildren<QWidget*>(QStringLiteral("participant_row"))) {
      for (QLabel* l : row->findChildren<QLabel*>()) {
        if (row->isVisible() && l->text().contains(name, Qt::CaseInsensitive)) return true;
      }
    }
    return false;
  };
  for (const VoiceMember& m : VoiceSession::instance().members()) {
    EXPECT_TRUE(JourneyClient::settle([&] { return listed(m.name); })) << m.name.toStdString() << " is not listed under the voice tile";
  }
  EXPECT_TRUE(listed(QStringLiteral("yeni_kullanici"))) << "the user is not listed under the voice tile";
  JourneyClient::clickOn(QStringLiteral("voiceBarDisconnect"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  // Left, the user goes from the tile; the owner, who came by herself, stays.
  EXPECT_TRUE(JourneyClient::settle([] {
    QLabel* c = labelIn(QStringLiteral("channel_tile_c-open-voice"), QStringLiteral("voice_count"));
    return c && c->isVisible() && c->text() == QLatin1String("1/20");
  })) << "the tile still counts whoever left";
}
