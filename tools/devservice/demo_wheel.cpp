// The prize wheel: eight slices, one a limited badge with its stock; the
// spin is decided here, every prize goes into the account's one wallet (the
// store's), and a spin waits out its cool-down on the process clock. A user
// flagged for abuse is refused (403); "POST /wheel/test/flag" flags or clears
// the caller, to try that by hand.
#include "demo_wheel.h"

#include "demo_wallets.h"
#include "demo_world.h"

#include <QDateTime>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;
using testing::WheelStandIn;

// Keeps the service's wheel for as long as the service lives.
class DemoWheelHolder : public QObject {
 public:
  explicit DemoWheelHolder(testing::FakeService& service) : QObject(&service) {
    setObjectName(QStringLiteral("demo-wheel"));
  }
  WheelStandIn wheel;
};

void installWheelDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWallets* wallets = &DemoWallets::of(service);
  WheelStandIn* wheel = &demoWheel(service);
  wheel->seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  wheel->setWallet([wallets](const QString& user, qint64 coins) { return wallets->grant(user, coins); },
                   [wallets](const QString& user, const QString& itemId) {
                     DemoWallets::Wallet& w = wallets->of(user);
                     w.owned.insert(itemId);
                     return w.balance;
                   });
  world.onSignedIn("GET", "/wheel", [wheel](const RecordedRequest&, const QString& me) {
    return FakeReply::json(wheel->wheelFor(me));
  });
  world.onSignedIn("POST", "/wheel/spin", [wheel](const RecordedRequest&, const QString& me) { return wheel->spin(me); });
  world.onSignedIn("POST", "/wheel/test/flag", [wheel](const RecordedRequest& r, const QString& me) {
    const bool flagged = r.jsonObject().value("flagged").toBool(true);
    wheel->flag(me, flagged);
    return FakeReply::json(QJsonObject{{"ok", true}, {"flagged", flagged}});
  });
}

}  // namespace

WheelStandIn& demoWheel(testing::FakeService& service) {
  if (auto* held = service.findChild<DemoWheelHolder*>(QStringLiteral("demo-wheel"), Qt::FindDirectChildrenOnly)) {
    return held->wheel;
  }
  return (new DemoWheelHolder(service))->wheel;
}

const DemoRegistration kWheelDemoRegistration("wheel", &installWheelDemo);

}  // namespace tavrune::devservice
