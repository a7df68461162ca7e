#pragma once

#include "core/app_kernel/l10n.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"

#include "support/fake_gateway.h"
#include "support/service_client_env.h"

#include <QHash>
#include <QJsonObject>

#include <memory>

namespace tavrune::testing {

// The stand-in's REST routes and gateway, with a live gateway client the
// broadcast code listens to.
class BroadcastEnv : public ServiceClientEnv {
 protected:
  BroadcastEnv() {
    L10n::resetForTesting();
    container->overrideWith(gatewayClientProvider, gateway);
    gateway->setApiBaseUrl(service.baseUrl());
    QObject::connect(gateway.get(), &GatewayClient::event, &eventCounter,
                     [this](const GwEvent& event) { delivered[event.t] += 1; });
  }
  ~BroadcastEnv() override { gateway->stop(); }

  void startGateway() {
    gateway->start(QStringLiteral("tok"));
    ASSERT_TRUE(spinUntil([&] { return gateway->connected() && delivered.value(QStringLiteral("__ready")) > 0; }));
  }

  // Pushes one event and waits until the client has handed it on.
  void pushEvent(const QString& t, const QJsonObject& d, const QString& g = {}) {
    const int before = delivered.value(t);
    ASSERT_TRUE(fakeGateway.sendEvent(t, g, {}, d));
    ASSERT_TRUE(spinUntil([&] { return delivered.value(t) > before; }));
  }
  // A reconnect as the client sees it.
  void pushReady() {
    const int before = delivered.value(QStringLiteral("__ready"));
    ASSERT_TRUE(fakeGateway.sendReady());
    ASSERT_TRUE(spinUntil([&] { return delivered.value(QStringLiteral("__ready")) > before; }));
  }

  std::shared_ptr<GatewayClient> gateway = std::make_shared<GatewayClient>();
  QObject eventCounter;
  QHash<QString, int> delivered;
  FakeGateway fakeGateway{service};
};

}  // namespace tavrune::testing
