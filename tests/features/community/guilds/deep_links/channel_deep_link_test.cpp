/*
 * Checks how a channel link becomes a router location, and which reason, if any, locks the message
 * composer. Opening a link parses it into a channel id and an optional message id, finds the
 * loaded guild that owns the channel, and then replaces the router's location. The fixture
 * supplies guilds through a fake service and starts at /settings, so a link that opens nothing
 * leaves that location in place. The parser and composer tests call plain functions and need no
 * fixture.
 */
#include "features/community/guilds/domain/composer_lock_reason.h"
#include "features/community/guilds/presentation/deep_links/channel_deep_link.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/settings_test_fixture.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/service_status/service_status.h"
#include "core/session/session_notifier.h"
#include "features/community/guilds/domain/entities/guild.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include "support/fake_service.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

const QJsonArray kGuilds{
    QJsonObject{{"id", "g1"},
                {"name", "Raiders"},
                {"channels", QJsonArray{QJsonObject{{"id", "c1"}, {"kind", "text"}},
                                        QJsonObject{{"id", "c2"}, {"kind", "voice"}}}}},
    QJsonObject{{"id", "g2"}, {"name", "Chess"}, {"channels", QJsonArray{QJsonObject{{"id", "c9"}, {"kind", "text"}}}}},
};

class ChannelDeepLinkTest : public SettingsTest {
 protected:
  // Order matters: the client override has to be in place before anything reads a provider, and
  // the router is built from *session, so the session comes first. TearDown lets go of them the
  // other way round.
  void SetUp() override {
    SettingsTest::SetUp();
    resetAppContainerForTests();
    container = std::make_shared<ProviderContainer>();
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    container->overrideWith(dioProvider, std::make_shared<HttpClient>(options, HttpClient::TokenReader{},
                                                                      HttpClient::TokenCallback{}, &log, &status));
    setAppContainer(container);
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    session->signIn("demo", "tok");
    router = std::make_unique<Router>(*session);
    router->go("/settings");
  }
  void TearDown() override {
    router.reset();
    session.reset();
    resetAppContainerForTests();
    SettingsTest::TearDown();
  }

  // The reply is registered first because reading the controller is what starts the load; nothing
  // else here asks for it.
  void loadGuilds() {
    service.on("GET", "/guilds", FakeReply::json(kGuilds));
    auto controller = container->read(guildsControllerProvider);
    ASSERT_TRUE(spinUntil([&] { return controller->state().hasData(); }));
  }

  bool open(const QString& link) { return openChannelDeepLink(link, *container, *router); }

  // The client is given plain pointers to log and status, so they are declared before the
  // container and outlive it.
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  std::shared_ptr<ProviderContainer> container;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
};

}  // namespace

TEST(ChannelDeepLinkParse, ReadsChannelAndOptionalNumericMessage) {
  struct Case {
    const char* link;
    std::optional<QString> channel;
    std::optional<qint64> message;
  };
  // A message part that is not a number costs only the message: abc still yields channel c1. A
  // link that lacks the leading slash, the exact word channels or an id yields nothing.
  const Case cases[] = {
      {"/channels/c1", "c1", std::nullopt},
      {"/channels/c1/", "c1", std::nullopt},
      {"/channels/c1/42", "c1", 42},
      {"/channels/c1/abc", "c1", std::nullopt},
      {"/channels//c1/7", "c1", 7},  // empty parts drop out
      {"/channels/", std::nullopt, std::nullopt},
      {"/channel/c1", std::nullopt, std::nullopt},
      {"channels/c1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const auto got = parseChannelDeepLink(QString::fromUtf8(c.link));
    EXPECT_EQ(got.has_value(), c.channel.has_value());
    if (!got || !c.channel) continue;
    EXPECT_EQ(got->channelId, *c.channel);
    EXPECT_EQ(got->messageId, c.message);
  }
}

TEST_F(ChannelDeepLinkTest, OpensTheOwningGuildsChannelReplacingTheLocation) {
  loadGuilds();
  EXPECT_TRUE(open("/channels/c9"));
  EXPECT_EQ(router->location(), "/channels/g2/c9");
  // One entry means /settings was replaced, not left underneath to go back to.
  EXPECT_EQ(router->stack().size(), 1);

  EXPECT_TRUE(open("/channels/c2/1234"));
  EXPECT_EQ(router->location(), "/channels/g1/c2?msg=1234");
  EXPECT_EQ(router->current().query.queryItemValue("msg"), "1234");

  // Also shows that msg=1234 from the link before does not linger.
  EXPECT_TRUE(open("/channels/c1/notanumber"));
  EXPECT_EQ(router->location(), "/channels/g1/c1");
}

TEST_F(ChannelDeepLinkTest, LinksOutsideTheLoadedGuildsChangeNothing) {
  loadGuilds();
  // The first two have a channel id that no loaded guild owns; the others fail earlier, on the
  // prefix or the absent id.
  for (const char* link : {"/channels/dm:alice:bob", "/channels/gone", "/channel/c1", "channels/c1", "/channels"}) {
    SCOPED_TRACE(link);
    EXPECT_FALSE(open(link));
    EXPECT_EQ(router->location(), "/settings");
  }
}

TEST_F(ChannelDeepLinkTest, NothingOpensBeforeTheGuildListHasLoaded) {
  // Holding the reply keeps the guild list without data. open() answers false at once instead of
  // waiting for it.
  service.on("GET", "/guilds", FakeReply::held());
  EXPECT_FALSE(open("/channels/c1"));
  EXPECT_EQ(router->location(), "/settings");
  service.releaseHeld(FakeReply::json(kGuilds));
}

TEST(ComposerLockReason, RulesFirstThenAnnouncementsForMembersOnly) {
  L10n::setTableForTesting({
      {"rules_must_accept", QJsonObject{{"en", "Accept the rules"}}},
      {"announcement_readonly_composer", QJsonObject{{"en", "Only admins"}}},
  });
  L10n::setLang("en");
  auto guild = [](const char* role, bool pending) {
    Guild::Fields f;
    f.id = "g1";
    f.myRole = role;
    f.screeningPending = pending;
    return Guild(f);
  };
  auto channel = [](const char* kind) {
    GuildChannel::Fields f;
    f.id = "c1";
    f.kind = kind;
    return GuildChannel(f);
  };
  struct Case {
    const char* name;
    std::optional<Guild> guild;
    const char* kind;
    std::optional<QString> reason;
  };
  // Pending rules come first and bind admins too. After that an announcement channel locks for a
  // member but not for admin or owner, and roles compare by case, so "Owner" is locked out.
  // Without a guild nothing locks, even in an announcement channel.
  const QList<Case> cases = {
      {"direct conversation", std::nullopt, "announcement", std::nullopt},
      {"member in text", guild("member", false), "text", std::nullopt},
      {"member in announcement", guild("member", false), "announcement", "Only admins"},
      {"admin in announcement", guild("admin", false), "announcement", std::nullopt},
      {"owner in announcement", guild("owner", false), "announcement", std::nullopt},
      {"Owner is not owner", guild("Owner", false), "announcement", "Only admins"},
      {"pending rules in text", guild("member", true), "text", "Accept the rules"},
      {"pending rules beat announcement", guild("member", true), "announcement", "Accept the rules"},
      {"pending rules for an admin", guild("admin", true), "announcement", "Accept the rules"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(composerLockReason(channel(c.kind), c.guild ? &*c.guild : nullptr), c.reason);
  }
  // No fixture cleans up after a plain TEST, so the text table is put back by hand.
  L10n::resetForTesting();
}
