#include "features/home/shell/shell_providers.h"
#include "core/di/kept_value.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"
#include "core/voice_session/voice_session.h"
#include "features/home/shell/data/datasources/shell_remote_data_source.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"

namespace tavrune {

const Provider<ShellRemoteDataSource> shellRemoteDataSourceProvider =
    providerOf<ShellRemoteDataSource>("shellRemoteDataSourceProvider", dioProvider);

namespace {

struct HomeShellSlot {
  QString key;
  std::shared_ptr<HomeShellController> controller;
};

HomeShellSlot& homeShellSlot() {
  static HomeShellSlot slot;
  return slot;
}

}  // namespace

ShellPorts& appShellPorts() {
  static ShellPorts ports;
  return ports;
}

std::shared_ptr<HomeShellController> homeShellFor(const QString& username, const QString& token) {
  HomeShellSlot& slot = homeShellSlot();
  const QString key = username + QLatin1Char(':') + token;
  if (slot.controller && slot.key == key) return slot.controller;
  HomeShellController::Deps deps;
  deps.ports = appShellPorts();
  // Without a container (a view built on its own) the frame shows its empty
  // state and loads nothing.
  if (hasAppContainer()) {
    ProviderContainer& container = appContainer();
    deps.container = &container;
    deps.gateway = keptValue(container, gatewayClientProvider);
    deps.identity = keptValue(container, identityStoreProvider);
  }
  slot.controller.reset();
  slot.key = key;
  const bool withSession = deps.container != nullptr;
  slot.controller = std::make_shared<HomeShellController>(username, token, std::move(deps));
  // The rail's voice marks follow the voice session.
  if (withSession) {
    QObject::connect(keptValue(appContainer(), voiceSessionProvider), &VoiceSession::changed, slot.controller.get(),
                     &HomeShellController::onVoiceChanged);
  }
  slot.controller->start();
  return slot.controller;
}

void releaseHomeShell() {
  HomeShellSlot& slot = homeShellSlot();
  slot.controller.reset();
  slot.key.clear();
}

}  // namespace tavrune
