#include "demo_data.h"
#include "devservice/demo_client.h"

#include "support/fake_service.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "support/test_async.h"

namespace tavrune::devservice {

namespace {

class DemoGiftTest : public ::testing::Test {
 protected:
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  // What the browser does with the payment page: open it, follow "pay".
  QByteArray browse(const QString& url) {
    QNetworkAccessManager net;
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(url))));
    EXPECT_TRUE(testing::spinUntil([&] { return reply->isFinished(); }));
    return reply->readAll();
  }

  testing::FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
};

}  // namespace

TEST_F(DemoGiftTest, RedeemRefusesUsedExpiredOwnAndUnknownCodes) {
  devservice_tests::DemoHttp me(service, first.token);
  for (const auto& [code, error] : {std::pair{"GIFT-USED-2026-0002", "used"}, std::pair{"GIFT-OLD0-2025-0003", "expired"},
                                    std::pair{"NOPE", "not_found"}}) {
    const devservice_tests::DemoReply r = me.post("/gift/redeem", {{"code", code}});
    EXPECT_NE(r.status, 200) << code;
    EXPECT_EQ(r.object().value("error").toString(), error) << code;
  }
  const devservice_tests::DemoReply done = me.post("/gift/redeem", {{"code", "GIFT-AYSE-2026-0001"}});
  ASSERT_EQ(done.status, 200);
  EXPECT_EQ(done.object().value("days").toInt(), 30);
  EXPECT_EQ(me.post("/gift/redeem", {{"code", "GIFT-AYSE-2026-0001"}}).object().value("error"), "used");
}

TEST_F(DemoGiftTest, PayingOnTheTestPageMakesACodeAndTellsTheBuyer) {
  devservice_tests::DemoHttp me(service, first.token);
  devservice_tests::DemoHttp other(service, second.token);
  devservice_tests::DemoGatewayClient gateway(service, first.token);
  ASSERT_TRUE(testing::spinUntil([&] { return gateway.ready(); }));
  const devservice_tests::DemoReply checkout = me.post("/gift/checkout", {{"days", 365}});
  ASSERT_EQ(checkout.status, 200);
  const QString url = checkout.object().value("url").toString();
  ASSERT_TRUE(url.startsWith(service.baseUrl())) << url.toStdString();
  const QByteArray page = browse(url);
  const QRegularExpressionMatch pay = QRegularExpression("href=\"([^\"]+)\"").match(QString::fromUtf8(page));
  ASSERT_TRUE(pay.hasMatch()) << page.constData();
  browse(service.baseUrl() + pay.captured(1));
  const std::optional<QJsonObject> ready = gateway.waitFor("GIFT_CODE_READY");
  ASSERT_TRUE(ready);
  const QJsonObject d = ready->value("d").toObject();
  EXPECT_EQ(d.value("days").toInt(), 365);
  const QString code = d.value("code").toString();
  bool listed = false;
  for (const QJsonValue& c : me.get("/gift/codes").object().value("codes").toArray()) listed |= c.toObject().value("code") == code;
  EXPECT_TRUE(listed);
  EXPECT_EQ(me.post("/gift/redeem", {{"code", code}}).object().value("error"), "self");
  EXPECT_EQ(other.post("/gift/redeem", {{"code", code}}).status, 200);
  EXPECT_EQ(browse(service.baseUrl() + pay.captured(1)), QByteArray("unknown order")) << "an order is paid once";
}

}  // namespace tavrune::devservice
