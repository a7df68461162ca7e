#include "core/realtime/gateway_client.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The stand-in gateway pushes an event to every client of one user.
TEST(FakeGatewayUsersTest, AnEventForAUserReachesEachOfItsClientsAndNoOneElse) {
  ScopedVirtualClock clock;
  ServiceStatus::instance().reportReachable();
  FakeService service;
  FakeGateway gateway{service};
  GatewayClient first;
  GatewayClient second;
  GatewayClient other;
  QMap<GatewayClient*, QStringList> seen;
  for (GatewayClient* c : {&first, &second, &other}) {
    c->setApiBaseUrl(service.baseUrl());
    c->setJitterSource([] { return 0; });
    QObject::connect(c, &GatewayClient::event, c, [c, &seen](const GwEvent& e) { seen[c].append(e.t); });
  }
  first.start(QStringLiteral("tok-ann"));
  second.start(QStringLiteral("tok-ann"));
  other.start(QStringLiteral("tok-bob"));
  ASSERT_TRUE(spinUntil([&] { return first.connected() && second.connected() && other.connected(); }));

  ASSERT_TRUE(gateway.sendEventTo(QStringLiteral("tok-ann"), QStringLiteral("RDUEL_UPDATE")));
  ASSERT_TRUE(gateway.sendEventTo(QStringLiteral("tok-bob"), QStringLiteral("MARK")));
  ASSERT_TRUE(spinUntil([&] {
    return seen[&first].contains("RDUEL_UPDATE") && seen[&second].contains("RDUEL_UPDATE") && seen[&other].contains("MARK");
  }));
  EXPECT_FALSE(seen[&other].contains("RDUEL_UPDATE"));
  EXPECT_FALSE(seen[&first].contains("MARK"));
  EXPECT_FALSE(gateway.sendEventTo(QStringLiteral("tok-nobody"), QStringLiteral("X")));
}

}  // namespace
