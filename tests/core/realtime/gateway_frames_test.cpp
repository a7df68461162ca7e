/*
 * Feeds frame texts straight into GatewayClient::handleFrame() and checks what listeners receive.
 * The client updates its own state during the call but hands events over through the Qt event
 * loop, so each test flushes before it looks. That delay keeps events in arrival order even when a
 * listener feeds in another frame.
 */
#include "core/realtime/gateway_client.h"

#include "core/time/clock.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Decoding through the frame handler alone, no socket.
class GatewayFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&client, &GatewayClient::event, &client, [this](const GwEvent& e) { events.append(e); });
  }
  // Delivers what handleFrame() has queued; without it the event list stays empty.
  void flush() { QCoreApplication::processEvents(); }

  ScopedVirtualClock clock;
  GatewayClient client;
  QList<GwEvent> events;
};

TEST_F(GatewayFramesTest, MissingMembersDecodeAsEmpty) {
  struct Case { QString frame; QString t, g, c; QJsonObject d; };
  const Case cases[] = {
      {R"({"t":"MESSAGE_CREATE","c":"42","d":{}})", "MESSAGE_CREATE", "", "42", {}},
      {R"({"t":"GUILD_UPDATE","g":"7","d":{"name":"x","n":[1]}})", "GUILD_UPDATE", "7", "", {{"name", "x"}, {"n", QJsonArray{1}}}},
      {R"({})", "", "", "", {}},
      // A JSON null is an absent member, not a wrong type.
      {R"({"t":"TYPING","g":null,"c":null,"d":null})", "TYPING", "", "", {}},
  };
  for (const auto& c : cases) {
    events.clear();
    client.handleFrame(c.frame);
    flush();
    // Even {} yields one event with empty members; it is not treated as malformed.
    ASSERT_EQ(events.size(), 1) << c.frame.toStdString();
    EXPECT_EQ(events[0].t, c.t);
    EXPECT_EQ(events[0].g, c.g);
    EXPECT_EQ(events[0].c, c.c);
    EXPECT_EQ(events[0].d, c.d);
  }
}

TEST_F(GatewayFramesTest, DeliveryIsAsynchronousAndInOrder) {
  client.handleFrame(R"({"t":"A"})");
  client.handleFrame(R"({"t":"B"})");
  client.handleFrame(R"({"op":"ready"})");
  EXPECT_TRUE(events.isEmpty());
  EXPECT_TRUE(client.connected());  // state changes at once; listeners hear later
  flush();
  ASSERT_EQ(events.size(), 3);
  EXPECT_EQ(events[0].t, QStringLiteral("A"));
  EXPECT_EQ(events[1].t, QStringLiteral("B"));
  EXPECT_EQ(events[2].t, QStringLiteral("__ready"));
}

TEST_F(GatewayFramesTest, ListenerReentryKeepsOrder) {
  // A listener that feeds another frame while being told of one.
  QStringList seen;
  QObject::connect(&client, &GatewayClient::event, &client, [&](const GwEvent& e) {
    seen.append(e.t);
    // C is handled while A is being delivered and B is already waiting. Direct delivery would give
    // A, C, B; queued delivery puts C last.
    if (e.t == QLatin1String("A")) client.handleFrame(R"({"t":"C"})");
  });
  client.handleFrame(R"({"t":"A"})");
  client.handleFrame(R"({"t":"B"})");
  flush();
  // A second pass, for the event that was queued while the first was running.
  flush();
  EXPECT_EQ(seen, (QStringList{"A", "B", "C"}));
}

}  // namespace
