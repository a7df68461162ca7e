#include "journeys/journey_fixture.h"

#include "core/voice_session/voice_session.h"

#include <QLabel>

namespace {

using tavrune::VoiceSession;
using tavrune::journeys::JourneyClient;

class VoiceChannelJourney : public tavrune::journeys::SignedInJourney {};

}  // namespace

// A voice channel of the demo guild opens its page in the pane, which joins
// the stand-in's room: the user's own chip appears under "connected".
TEST_F(VoiceChannelJourney, OpeningAVoiceChannelJoinsItsRoom) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("voice-c-lounge")), nullptr) << "no voice page in the pane";
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().statusKey() == QLatin1String("connected"); }))
      << VoiceSession::instance().status().toStdString();
  EXPECT_EQ(VoiceSession::instance().channelId(), "c-lounge");
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voiceChip_demo")) != nullptr; }));
  auto* header = qobject_cast<QLabel*>(JourneyClient::find(QStringLiteral("voiceMemberHeader")));
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->text().endsWith(VoiceSession::instance().status()));

  // The channel panel's voice bar shows the room; its disconnect ends it,
  // and the pane leaves the voice page for the guild.
  QWidget* bar = JourneyClient::waitFor(QStringLiteral("voiceBar"));
  ASSERT_NE(bar, nullptr) << "no voice bar in the channel panel";
  ASSERT_TRUE(JourneyClient::settle([bar] { return bar->isVisible(); }));
  JourneyClient::click(bar->findChild<QWidget*>(QStringLiteral("voiceBarDisconnect")));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId().isEmpty(); }));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voice-c-lounge")) == nullptr; }))
      << "the voice page stayed after the room ended";
}
