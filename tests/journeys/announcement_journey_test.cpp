#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace tavrune::journeys {

namespace {

struct ReadOnlyChannel {
  QString guildId;
  QString channelId;
};

// An announcement channel of a guild the signed-in user does not manage,
// among the guilds the rail shows.
std::optional<ReadOnlyChannel> announcementChannelOfAPlainMember() {
  for (const Guild& guild : appContainer().read(guildsControllerProvider)->currentGuilds()) {
    if (guild.canManage()) continue;
    for (const GuildChannel& channel : guild.channels()) {
      if (channel.kind() == QLatin1String("announcement")) return ReadOnlyChannel{guild.id(), channel.id()};
    }
  }
  return std::nullopt;
}

// The second demo account is a plain member of the demo guild, which has an
// announcement channel.
class AnnouncementJourney : public SignedInJourney {
 protected:
  devservice::DemoAccount signedInAs() const override { return devservice::secondDemoAccount(client.account()); }
};

}  // namespace

TEST_F(AnnouncementJourney, APlainMemberSeesTheLockNoticeInsteadOfAComposer) {
  ASSERT_TRUE(JourneyClient::settle(
      [] { return !appContainer().read(guildsControllerProvider)->currentGuilds().isEmpty(); }));
  const std::optional<ReadOnlyChannel> target = announcementChannelOfAPlainMember();
  ASSERT_TRUE(target) << "the user manages every guild with an announcement channel";
  openChannel(target->guildId, target->channelId);
  // The channel pane names its page by the conversation it shows.
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("text-") + target->channelId), nullptr) << "the channel did not open";
  ASSERT_TRUE(client.settleReceived("GET", "/messages"));
  EXPECT_EQ(client.service().last("GET", "/messages")->query.queryItemValue("channel"), target->channelId);

  auto* lock = JourneyClient::find<QLabel>(QStringLiteral("lockNotice"));
  ASSERT_NE(lock, nullptr) << "no lock notice";
  EXPECT_TRUE(lock->text().contains(t(QStringLiteral("announcement_readonly_composer"))));
  EXPECT_EQ(JourneyClient::find(QStringLiteral("composerField")), nullptr) << "a composer is open";
}

}  // namespace tavrune::journeys
