/*
 * Collects installers as static objects register them, then runs them all on one service, tagging
 * each one's routes with its name so that a clash can be reported once all are in.
 */
#include "demo_data.h"

#include "demo_world.h"

#include <vector>

namespace tavrune::devservice {

namespace {
// A local static exists from its first use, so registrations from other files work in whatever
// order their statics are built.
std::vector<std::pair<const char*, DemoInstaller>>& registry() {
  static std::vector<std::pair<const char*, DemoInstaller>> installers;
  return installers;
}
}  // namespace

DemoRegistration::DemoRegistration(const char* name, DemoInstaller installer) {
  registry().emplace_back(name, installer);
}

void installDemoData(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld::of(service).setPrimary(account);
  for (const auto& [name, installer] : registry()) {
    service.setRouteOwner(QString::fromLatin1(name));
    installer(service, account);
  }
  service.setRouteOwner(QString());
  const QStringList clashes = service.routeClashes();
  if (!clashes.isEmpty()) throw DemoRouteClash(clashes.join(QStringLiteral("; ")).toStdString());
}

}  // namespace tavrune::devservice
