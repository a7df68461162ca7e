/*
 * Keeps one coin wallet store per service, found again by its object name, and looks wallets up by
 * lower-cased user name.
 */
#include "demo_wallets.h"

namespace tavrune::devservice {

DemoWallets::DemoWallets(testing::FakeService& service) : QObject(&service) {
  setObjectName(QStringLiteral("demo-wallets"));
}

DemoWallets& DemoWallets::of(testing::FakeService& service) {
  if (auto* w = service.findChild<DemoWallets*>(QStringLiteral("demo-wallets"), Qt::FindDirectChildrenOnly)) return *w;
  return *new DemoWallets(service);
}

DemoWallets::Wallet& DemoWallets::of(const QString& user) { return wallets_[user.toLower()]; }

qint64 DemoWallets::grant(const QString& user, qint64 coins) {
  Wallet& w = of(user);
  if (coins > 0) w.earned += coins;
  // The balance stops at zero: 500 coins with -700 granted leaves 0, not -200.
  w.balance = std::max<qint64>(0, w.balance + coins);
  return w.balance;
}

}  // namespace tavrune::devservice
