// A text frame on the realtime socket: the gateway client reads it as the
// socket hands it on and fans its event out from the event loop.
#include "fuzz_target.h"

#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"

#include <QCoreApplication>

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(gateway_frame) {
  static GatewayClient* client = [] {
    auto* c = new GatewayClient();
    QObject::connect(c, &GatewayClient::event, c, [](const GwEvent& e) { (void)e; });
    return c;
  }();
  client->handleFrame(fuzz::textOf(data, size));
  QCoreApplication::processEvents();
}
