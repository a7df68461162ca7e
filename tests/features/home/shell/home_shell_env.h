#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"
#include "features/account/auth/auth_providers.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/channel_pane.h"
#include "features/home/shell/presentation/pages/channel_panel.h"

#include "features/community/channels/presentation/channel_page_ports.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace tavrune::testing {

// A guild reply item: id, name and channels given as {id, kind, parent, unread, mentions}.
struct ChannelSpec {
  const char* id;
  const char* kind = "text";
  const char* parent = "";
  bool unread = false;
  int mentions = 0;
};

inline QJsonObject guildJson(const char* id, std::initializer_list<ChannelSpec> channels = {},
                             const char* role = "member") {
  QJsonArray list;
  for (const ChannelSpec& c : channels) {
    list.append(QJsonObject{{"id", c.id}, {"name", QString("ch-") + c.id}, {"kind", c.kind}, {"parentId", c.parent},
                            {"unread", c.unread}, {"mentions", c.mentions}});
  }
  return QJsonObject{{"id", id}, {"name", QString("Guild ") + id}, {"myRole", role}, {"channels", list}};
}

// The frame state over a loopback stand-in service, a gateway client fed
// frame by frame, in-memory preferences and virtual time. Every outside
// effect lands in a log the tests read.
class HomeShellEnv : public ::testing::Test {
 protected:
  HomeShellEnv() {
    AppSettings::resetForTesting();
    Prefs::resetForTesting();
    resetAppContainerForTests();
    // The parts other features put into the frame are installed for the
    // whole process (the app's page builders do it once): a test that built
    // the app's pages before this one must not leave them in this frame.
    setTextPageFactory({});
    setForumPageFactory({});
    setVoicePageFactory({});
    setVoiceBarFactory({});
    setBroadcastPaneParts({});
    // So are the names and looks the pages read from the process's identity
    // cache, filled by whatever member lists came before.
    IdentityStore::instance().clear();
    container = std::make_shared<ProviderContainer>();
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    container->overrideWith(dioProvider, std::make_shared<HttpClient>(
                                             options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                             HttpClient::TokenCallback{}, &log, &status));
    container->overrideWith<PreferencesStore>(sharedPreferencesProvider, prefsStore);
    setAppContainer(container);
    gateway.setApiBaseUrl(service.baseUrl());
    QObject::connect(&log, &AppLogger::entryAdded, [counts = requestCounts](const LogEntry& e) {
      if (e.message.startsWith(QLatin1String("--> "))) ++counts->started;
      if (e.message.startsWith(QLatin1String("<-- "))) ++counts->answered;
    });
    // Quiet defaults for every start-up request.
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
    service.on("GET", "/me", FakeReply::json(QJsonObject{}));
    service.on("GET", "/notifications", FakeReply::json(QJsonObject{{"notifications", QJsonArray{}}}));
    service.on("GET", "/notifications/prefs", FakeReply::json(QJsonObject{}));
    service.on("POST", "/notifications/prefs", FakeReply::json(QJsonObject{}));
    service.on("GET", "/notes", FakeReply::json(QJsonObject{{"notes", QJsonArray{}}}));
    service.on("POST", "/notes", FakeReply::json(QJsonObject{}));
    service.on("GET", "/guilds/folders", FakeReply::json(QJsonObject{{"folders", QJsonArray{}}}));
    service.on("POST", "/guilds/folders", FakeReply::json(QJsonObject{}));
    service.on("GET", "/dm/conversations", FakeReply::json(QJsonArray{}));
    service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{}));
    service.on("POST", "/presence/ping", FakeReply::json(QJsonObject{}));
    service.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", QJsonArray{}}}));
    service.on("GET", "/guilds/emojis", FakeReply::json(QJsonObject{{"emojis", QJsonArray{}}}));
    service.on("GET", "/guilds/stickers", FakeReply::json(QJsonObject{{"stickers", QJsonArray{}}}));
    service.on("GET", "/guilds/sounds", FakeReply::json(QJsonObject{{"sounds", QJsonArray{}}}));
  }
  ~HomeShellEnv() override {
    shell.reset();
    resetAppContainerForTests();
    Prefs::resetForTesting();
    AppSettings::resetForTesting();
  }

  void usePrefs(QJsonObject values) {
    prefsStore = std::make_shared<MemoryPreferencesStore>(std::move(values));
    await(Prefs::init(prefsStore));
  }

  ShellPorts recordingPorts() {
    ShellPorts p;
    p.setTaskbarBadge = [this](int n) { badges << n; };
    p.showDesktopNotice = [this](const QString& title, const QString& body) { notices << title + "|" + body; };
    p.playSoundboard = [this](const QString& url) { sounds << url; };
    p.checkForUpdate = [this] { ++updateChecks; };
    p.windowActive = [this] { return windowActive; };
    p.openChatKey = [this] { return openChatKey; };
    p.voiceChannelId = [this] { return voiceChannel; };
    p.voiceInSpecialRoom = [this] { return voiceSpecial; };
    p.voiceInMatch = [this] { return voiceSpecial; };
    p.leaveVoice = [this] { ++voiceLeaves; };
    p.signOut = [this] { ++signOuts; };
    return p;
  }

  // A started frame state at the route; waits for its start-up loads.
  HomeShellController& open(std::optional<QString> guildId = std::nullopt,
                            std::optional<QString> channelId = std::nullopt, const QString& user = "ann") {
    HomeShellController::Deps deps;
    deps.container = container.get();
    deps.gateway = &gateway;
    deps.identity = &identity;
    deps.ports = recordingPorts();
    shell = std::make_unique<HomeShellController>(user, "tok", std::move(deps));
    QObject::connect(shell.get(), &HomeShellController::navigateRequested,
                     [this](const QString& to) { navigations << to; });
    QObject::connect(shell.get(), &HomeShellController::snackRequested,
                     [this](const QString& text, int) { snacks << text; });
    shell->setRoute(guildId, channelId);
    shell->start();
    settle();
    return *shell;
  }

  // Lets loopback replies and posted events arrive: every request the client
  // has started has been answered (or is held by the test), and a further pass
  // over the event queue starts nothing new. Counted from the client's own
  // request log, so it never waits out a quiet period of wall time.
  void settle() {
    const auto quiet = [&] { return requestsAnswered() + service.heldCount() >= requestsStarted(); };
    for (;;) {
      if (!spinUntil(quiet)) return;  // a reply that never comes: the test's own checks say so
      const int started = requestsStarted();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (requestsStarted() == started && quiet()) return;
    }
  }
  int requestsStarted() const { return requestCounts->started; }
  int requestsAnswered() const { return requestCounts->answered; }

  // One event frame through the gateway's frame handler, delivered.
  void push(const QString& t, const QJsonObject& d = {}, const QString& g = {}, const QString& c = {}) {
    QJsonObject frame{{"t", t}, {"d", d}};
    if (!g.isEmpty()) frame.insert("g", g);
    if (!c.isEmpty()) frame.insert("c", c);
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  struct RequestCounts {
    int started = 0;
    int answered = 0;
  };
  std::shared_ptr<RequestCounts> requestCounts = std::make_shared<RequestCounts>();
  ServiceStatus status;
  std::shared_ptr<MemoryPreferencesStore> prefsStore = std::make_shared<MemoryPreferencesStore>();
  std::shared_ptr<ProviderContainer> container;
  GatewayClient gateway;
  IdentityStore identity{&gateway};
  std::unique_ptr<HomeShellController> shell;

  QList<int> badges;
  QStringList notices, sounds, navigations, snacks;
  int updateChecks = 0, voiceLeaves = 0, signOuts = 0;
  bool windowActive = true;
  std::optional<QString> openChatKey;
  QString voiceChannel;
  bool voiceSpecial = false;
};

}  // namespace tavrune::testing
