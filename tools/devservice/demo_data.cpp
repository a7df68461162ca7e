#include "demo_data.h"

#include <vector>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::RecordedRequest;

namespace {
std::vector<std::pair<const char*, DemoInstaller>>& registry() {
  static std::vector<std::pair<const char*, DemoInstaller>> installers;
  return installers;
}
}  // namespace

DemoRegistration::DemoRegistration(const char* name, DemoInstaller installer) {
  registry().emplace_back(name, installer);
}

void installDemoData(testing::FakeService& service, const DemoAccount& account) {
  const QString bearer = QStringLiteral("Bearer ") + account.token;
  auto authorized = [bearer](const RecordedRequest& r) { return r.header("authorization") == bearer; };

  service.on("GET", "/client/version", FakeReply::json(QJsonObject{{"version", TAVRUNE_VERSION}}));
  service.on("GET", "/me", [authorized, account](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(QJsonObject{{"username", account.username}, {"emailVerified", true}, {"premium", false}});
  });
  // Features install last so their fuller routes replace these basic ones.
  for (const auto& [name, installer] : registry()) installer(service, account);
}

}  // namespace tavrune::devservice
