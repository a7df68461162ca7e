#include "demo_data.h"

#include <QJsonArray>

#include <vector>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::RecordedRequest;

namespace {

QJsonObject demoGuild() {
  const QJsonArray channels{
      QJsonObject{{"id", "c-general"}, {"name", "general"}, {"type", "text"}, {"position", 0}},
      QJsonObject{{"id", "c-news"}, {"name", "news"}, {"type", "announcement"}, {"position", 1}},
      QJsonObject{{"id", "c-ideas"}, {"name", "ideas"}, {"type", "forum"}, {"position", 2}},
      QJsonObject{{"id", "c-lounge"}, {"name", "Lounge"}, {"type", "voice"}, {"position", 3}, {"maxUsers", 20}},
  };
  return QJsonObject{{"id", "g-demo"},       {"name", "Tavrune Demo"}, {"owner", "demo"},
                     {"role", "owner"},      {"memberCount", 3},       {"channels", channels},
                     {"inviteCode", "DEMO2026"}};
}

}  // namespace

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
  for (const auto& [name, installer] : registry()) installer(service, account);

  const QString bearer = QStringLiteral("Bearer ") + account.token;
  auto authorized = [bearer](const RecordedRequest& r) { return r.header("authorization") == bearer; };

  service.on("GET", "/client/version", FakeReply::json(QJsonObject{{"version", TAVRUNE_VERSION}}));
  service.on("GET", "/me", [authorized, account](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(QJsonObject{{"username", account.username}, {"emailVerified", true}, {"premium", false}});
  });
  service.on("GET", "/guilds", [authorized](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(QJsonObject{{"guilds", QJsonArray{demoGuild()}}});
  });
}

}  // namespace tavrune::devservice
