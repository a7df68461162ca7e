// Demo billing in test mode: prices, a checkout that answers a loopback
// payment page of its own ("pay (test)" or "cancel"), the customer portal as
// another such page, and refunds inside a 48-hour window on the service's
// clock. Paying or cancelling changes the account's premium flag on "/me" and
// pushes PREMIUM_UPDATE to the account. POST "/billing/test/mode" {"salesOpen",
// "unavailable"} closes sales or makes checkout answer 503.

#include "demo_world.h"

#include "core/time/clock.h"

#include <QHash>
#include <QUuid>

#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

namespace {

constexpr qint64 kBillingRefundWindowMs = 48LL * 3600 * 1000;

struct BillingDemoState {
  bool salesOpen = true;
  bool unavailable = false;
  QHash<QString, QString> checkouts;  // session -> user name (lower case)
  QHash<QString, QString> portals;
  QHash<QString, qint64> paidAt;  // user -> when the running subscription was bought
};

FakeReply billingDemoPage(const QString& title, const QString& body) {
  const QString html = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                      "<body style=\"font-family:sans-serif;max-width:480px;margin:48px auto\">"
                                      "<h2>%1</h2>%2</body></html>")
                           .arg(title.toHtmlEscaped(), body);
  return FakeReply::raw(html.toUtf8(), 200, "text/html; charset=utf-8");
}

void setBillingDemoPremium(DemoWorld& world, const QString& user, bool premium) {
  DemoUser* account = world.userNamed(user);
  if (!account) return;
  account->premium = premium;
  world.push({account->username}, QStringLiteral("PREMIUM_UPDATE"), {}, QJsonObject{{"premium", premium}});
}

void installBillingDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  FakeService* s = &service;
  auto state = std::make_shared<BillingDemoState>();

  w->onSignedIn("GET", "/billing/pricing", [state](const RecordedRequest&, const QString&) {
    return FakeReply::json(QJsonObject{{"monthly", "€4.99"}, {"annual", "€49.90"}, {"salesOpen", state->salesOpen}});
  });
  w->onSignedIn("POST", "/billing/test/mode", [state](const RecordedRequest& r, const QString&) {
    const QJsonObject b = r.jsonObject();
    if (b.contains("salesOpen")) state->salesOpen = b.value("salesOpen").toBool(true);
    if (b.contains("unavailable")) state->unavailable = b.value("unavailable").toBool(false);
    return FakeReply::json(QJsonObject{{"salesOpen", state->salesOpen}, {"unavailable", state->unavailable}});
  });
  w->onSignedIn("POST", "/billing/checkout", [state, s, w](const RecordedRequest& r, const QString& me) {
    if (state->unavailable || !state->salesOpen) return FakeReply::error("checkout unavailable", 503);
    if (r.query.queryItemValue("consent") != QLatin1String("1")) return FakeReply::error("consent required", 400);
    const QString cycle = r.query.queryItemValue("cycle");
    if (!cycle.isEmpty() && cycle != QLatin1String("month") && cycle != QLatin1String("year")) {
      return FakeReply::error("unknown cycle", 400);
    }
    const DemoUser* account = w->userNamed(me);
    if (account && account->premium) return FakeReply::error("already premium", 409);
    const QString session = QUuid::createUuid().toString(QUuid::Id128);
    state->checkouts.insert(session, me.toLower());
    return FakeReply::json(QJsonObject{{"url", s->baseUrl() + "/billing/test/checkout?session=" + session}});
  });
  service.on("GET", "/billing/test/checkout", [state](const RecordedRequest& r) {
    const QString session = r.query.queryItemValue("session");
    if (!state->checkouts.contains(session)) return billingDemoPage("Checkout (test)", "<p>This checkout has ended.</p>");
    return billingDemoPage("Checkout (test)",
                           QStringLiteral("<p>Test mode: no money moves.</p>"
                                          "<p><a href=\"/billing/test/pay?session=%1\">pay (test)</a> &nbsp; "
                                          "<a href=\"/billing/test/cancel?session=%1\">cancel</a></p>")
                               .arg(session));
  });
  service.on("GET", "/billing/test/pay", [state, w](const RecordedRequest& r) {
    const QString user = state->checkouts.take(r.query.queryItemValue("session"));
    if (user.isEmpty()) return billingDemoPage("Checkout (test)", "<p>This checkout has ended.</p>");
    state->paidAt.insert(user, Clock::instance().nowMs());
    setBillingDemoPremium(*w, user, true);
    return billingDemoPage("Paid (test)", "<p>Premium is on. You can go back to the app.</p>");
  });
  service.on("GET", "/billing/test/cancel", [state](const RecordedRequest& r) {
    state->checkouts.remove(r.query.queryItemValue("session"));
    return billingDemoPage("Checkout (test)", "<p>Cancelled. Nothing was charged.</p>");
  });
  w->onSignedIn("POST", "/billing/portal", [state, s, w](const RecordedRequest&, const QString& me) {
    const DemoUser* account = w->userNamed(me);
    if (!account || !account->premium) return FakeReply::error("no subscription", 404);
    const QString session = QUuid::createUuid().toString(QUuid::Id128);
    state->portals.insert(session, me.toLower());
    return FakeReply::json(QJsonObject{{"url", s->baseUrl() + "/billing/test/portal?session=" + session}});
  });
  service.on("GET", "/billing/test/portal", [state](const RecordedRequest& r) {
    const QString session = r.query.queryItemValue("session");
    if (!state->portals.contains(session)) return billingDemoPage("Subscription (test)", "<p>This link has ended.</p>");
    return billingDemoPage("Subscription (test)",
                           QStringLiteral("<p>Premium, renews monthly.</p>"
                                          "<p><a href=\"/billing/test/portal/cancel?session=%1\">cancel subscription</a></p>")
                               .arg(session));
  });
  service.on("GET", "/billing/test/portal/cancel", [state, w](const RecordedRequest& r) {
    const QString user = state->portals.take(r.query.queryItemValue("session"));
    if (user.isEmpty()) return billingDemoPage("Subscription (test)", "<p>This link has ended.</p>");
    state->paidAt.remove(user);
    setBillingDemoPremium(*w, user, false);
    return billingDemoPage("Subscription (test)", "<p>Premium has ended.</p>");
  });
  const auto refundable = [state, w](const QString& me) {
    const DemoUser* account = w->userNamed(me);
    const QString user = me.toLower();
    return account && account->premium && state->paidAt.contains(user) &&
           Clock::instance().nowMs() - state->paidAt.value(user) < kBillingRefundWindowMs;
  };
  w->onSignedIn("GET", "/billing/refund-eligibility", [refundable](const RecordedRequest&, const QString& me) {
    return FakeReply::json(QJsonObject{{"refundable", refundable(me)}, {"windowHours", 48}});
  });
  w->onSignedIn("POST", "/billing/refund", [state, w, refundable](const RecordedRequest&, const QString& me) {
    if (!refundable(me)) return FakeReply::error("refund window closed", 403);
    state->paidAt.remove(me.toLower());
    setBillingDemoPremium(*w, me, false);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kBillingDemoRegistration("billing", &installBillingDemo);

}  // namespace

}  // namespace tavrune::devservice
