#pragma once

#include "journey_client.h"

#include <gtest/gtest.h>

namespace tavrune::journeys {

// A journey that begins on a freshly started client. The second journey of
// a process runs in a process of its own.
class Journey : public ::testing::Test {
 protected:
  void SetUp() override {
    // A start from a link has the link on its command line, as the program
    // gets it from the operating system: a process of its own carries it.
    const QString link = launchLink();
    const bool linkMissing = !link.isEmpty() && !QCoreApplication::arguments().contains(link);
    if (JourneyClient::startedInThisProcess() || linkMissing) {
      ranElsewhere_ = true;
      const QStringList extra = link.isEmpty() ? QStringList() : QStringList{link};
      ASSERT_EQ(client.rerunInNewProcess(false, extra), 0) << "the journey failed in its own process";
      GTEST_SKIP() << "ran in a process of its own";
    }
    client.start(install());
  }
  // A journey of the first start on a machine says so.
  virtual JourneyClient::Install install() const { return JourneyClient::Install::Used; }
  // A journey of a start from a clicked link names the link.
  virtual QString launchLink() const { return {}; }
  // Set-up went elsewhere or failed: the journey's own set-up stops.
  bool stopped() const { return ranElsewhere_ || HasFatalFailure(); }

  JourneyClient client;

 private:
  bool ranElsewhere_ = false;
};

// A journey that begins signed in on the home frame, to the demo account
// unless it names another.
class SignedInJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    if (stopped()) return;
    client.signIn(signedInAs());
  }
  virtual devservice::DemoAccount signedInAs() const { return client.account(); }

  // Opens `channelId` of `guildId` from the rail and the channel pane.
  void openChannel(const QString& guildId, const QString& channelId) {
    JourneyClient::clickOn(QStringLiteral("rail_guild_") + guildId);
    // The channel pane is built again as the guild's loads come in: the user
    // picks a channel from the pane they see once it has settled.
    client.settleRequests();
    JourneyClient::clickOn(QStringLiteral("channel_tile_") + channelId);
    client.settleRequests();
  }
};

}  // namespace tavrune::journeys
