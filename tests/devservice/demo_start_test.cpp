// Starting the stand-in service: one registration per method and path, and
// every service its own world.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using tavrune::testing::FakeReply;
using tavrune::testing::FakeService;

TEST(DemoStartTest, ARouteRegisteredTwiceStopsTheStartNamingBothPlaces) {
  FakeService service;
  // The clash message is expected to quote this owner for GET /saved, next to chat_lists, which
  // registers the same route while the demo data is installed. The owner is set before the route
  // so that the name belongs to this registration.
  service.setRouteOwner(QStringLiteral("an extra file"));
  service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
  try {
    installDemoData(service, DemoAccount{});
    // Reached only when installDemoData returns without throwing, so a clash that goes unnoticed
    // fails the test instead of passing it.
    FAIL() << "the start went on";
  } catch (const DemoRouteClash& clash) {
    const QString what = QString::fromUtf8(clash.what());
    EXPECT_TRUE(what.contains("GET /saved")) << what.toStdString();
    EXPECT_TRUE(what.contains("an extra file")) << what.toStdString();
    EXPECT_TRUE(what.contains("chat_lists")) << what.toStdString();
  }
}

TEST(DemoStartTest, TheDemoFilesRegisterEachRouteOnce) {
  FakeService service;
  // The two checks differ: the first fails if a clash is thrown, the second if one is merely
  // recorded in the service's list.
  EXPECT_NO_THROW(installDemoData(service, DemoAccount{}));
  EXPECT_TRUE(service.routeClashes().isEmpty()) << service.routeClashes().join("; ").toStdString();
}

TEST(DemoStartTest, TwoServicesInOneProcessKeepTheirOwnState) {
  FakeService one;
  FakeService two;
  installDemoData(one, DemoAccount{});
  installDemoData(two, DemoAccount{});
  // Both clients use the same token and differ only in the service they talk to, so a note or
  // message seen through inTwo could only come from state the services share.
  DemoHttp inOne(one, DemoAccount{}.token);
  DemoHttp inTwo(two, DemoAccount{}.token);
  inOne.post("/notes", QJsonObject{{"user", "ayse"}, {"note", "yalnız birinde"}});
  inOne.post("/messages", QJsonObject{{"channel", "c-general"}, {"text", "yalnız birinde"}, {"nonce", "x"}});
  EXPECT_EQ(inOne.get("/notes").object().value("notes").toArray().size(), 1);
  EXPECT_TRUE(inTwo.get("/notes").object().value("notes").toArray().isEmpty());
  const QJsonArray page = inTwo.get("/messages", QUrlQuery{{"channel", "c-general"}}).object().value("messages").toArray();
  // c-general has messages of its own after installDemoData, so the test compares the last text
  // instead of expecting an empty page. last() needs a non-empty array.
  EXPECT_NE(page.last().toObject().value("text").toString(), "yalnız birinde");
}

}  // namespace

}  // namespace tavrune::devservice
