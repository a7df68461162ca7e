// Gift codes: each buyer's codes, redeem checked against who bought a code,
// whether it was used and when it expires, and a checkout in test mode: a
// loopback payment page whose "pay" link makes the code and pushes
// GIFT_CODE_READY to the buyer.
#include "demo_world.h"

#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

struct DemoGiftCode {
  QString code;
  QString buyer;  // lower case
  int days = 30;
  QString redeemedBy;
  qint64 expiresMs = 0;  // 0: never
};

struct DemoGiftState {
  QList<DemoGiftCode> codes;
  QHash<qint64, std::pair<QString, int>> orders;  // order -> (buyer, days)
  qint64 nextOrder = 1;
  int made = 0;
};

void installGiftDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto state = std::make_shared<DemoGiftState>();
  state->codes = {{"GIFT-AYSE-2026-0001", "ayse", 30, {}, 0},
                  {"GIFT-USED-2026-0002", "ayse", 30, "mehmet", 0},
                  {"GIFT-OLD0-2025-0003", "ayse", 365, {}, 1}};
  const auto codeNamed = [state](const QString& text) -> DemoGiftCode* {
    for (DemoGiftCode& c : state->codes) {
      if (c.code.compare(text, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
  };

  world.onSignedIn("GET", "/gift/codes", [state](const RecordedRequest&, const QString& me) {
    QJsonArray codes;
    for (const DemoGiftCode& c : state->codes) {
      if (c.buyer != me.toLower()) continue;
      codes.append(QJsonObject{{"code", c.code}, {"days", c.days}, {"redeemed", !c.redeemedBy.isEmpty()}});
    }
    return FakeReply::json(QJsonObject{{"codes", codes}});
  });
  world.onSignedIn("POST", "/gift/redeem", [w, codeNamed](const RecordedRequest& r, const QString& me) {
    DemoGiftCode* c = codeNamed(bodyText(r.jsonObject(), "code").trimmed());
    if (!c) return FakeReply::error("not_found", 404);
    if (!c->redeemedBy.isEmpty()) return FakeReply::error("used", 409);
    if (c->expiresMs != 0 && c->expiresMs <= Clock::instance().nowMs()) return FakeReply::error("expired", 410);
    if (c->buyer == me.toLower()) return FakeReply::error("self", 403);
    c->redeemedBy = me.toLower();
    if (DemoUser* account = w->userNamed(me)) account->premium = true;
    return FakeReply::json(QJsonObject{{"ok", true}, {"days", c->days}});
  });
  world.onSignedIn("POST", "/gift/checkout", [w, state](const RecordedRequest& r, const QString& me) {
    const int days = r.jsonObject().value("days").toInt();
    if (days != 30 && days != 365) return FakeReply::error("bad_days", 400);
    const qint64 order = state->nextOrder++;
    state->orders.insert(order, {me.toLower(), days});
    return FakeReply::json(QJsonObject{
        {"url", QStringLiteral("%1/gift/pay?order=%2").arg(w->service().baseUrl()).arg(order)}});
  });
  // The payment page the browser opens: test mode, one link pays.
  service.on("GET", "/gift/pay", [state](const RecordedRequest& r) {
    const qint64 order = r.query.queryItemValue("order").toLongLong();
    if (!state->orders.contains(order)) return FakeReply::raw("unknown order", 404);
    const QByteArray page = QStringLiteral("<!doctype html><title>Gift</title><p>Test payment, %1 days.</p>"
                                           "<p><a href=\"/gift/pay/confirm?order=%2\">pay</a></p>")
                                .arg(state->orders.value(order).second)
                                .arg(order)
                                .toUtf8();
    return FakeReply::raw(page, 200, "text/html; charset=utf-8");
  });
  service.on("GET", "/gift/pay/confirm", [w, state](const RecordedRequest& r) {
    const qint64 order = r.query.queryItemValue("order").toLongLong();
    if (!state->orders.contains(order)) return FakeReply::raw("unknown order", 404);
    const auto [buyer, days] = state->orders.take(order);
    DemoGiftCode made;
    made.code = QStringLiteral("GIFT-%1-%2").arg(++state->made, 4, 10, QLatin1Char('0')).arg(order * 7919 % 10000, 4, 10, QLatin1Char('0'));
    made.buyer = buyer;
    made.days = days;
    state->codes.append(made);
    w->push({buyer}, "GIFT_CODE_READY", QString(), QJsonObject{{"code", made.code}, {"days", days}});
    return FakeReply::raw("<!doctype html><p>Paid. The code is in the app.</p>", 200, "text/html; charset=utf-8");
  });
}

}  // namespace

const DemoRegistration kGiftDemoRegistration("gift", &installGiftDemo);

}  // namespace tavrune::devservice
