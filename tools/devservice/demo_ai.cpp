// Demo routes of the AI workbench: each account's provider key (checked by
// its form, kept in memory, echoed back only as a hint) and the four tools,
// which answer fixed texts, or 400 "no_key" for an account without a key.

#include "demo_developers_state.h"
#include "demo_world.h"

#include <QHash>

#include <memory>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

DemoAiKeys::DemoAiKeys(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("demo-ai-keys")); }

DemoAiKeys& DemoAiKeys::of(FakeService& service) {
  if (auto* keys = service.findChild<DemoAiKeys*>(QStringLiteral("demo-ai-keys"), Qt::FindDirectChildrenOnly)) return *keys;
  return *new DemoAiKeys(&service);
}

namespace {

void installAiDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  QHash<QString, DemoAiKey>* keys = &DemoAiKeys::of(service).byUser;

  w->onSignedIn("GET", "/ai/key", [keys](const RecordedRequest&, const QString& me) {
    const auto it = keys->constFind(me.toLower());
    if (it == keys->constEnd()) return FakeReply::json(QJsonObject{{"configured", false}, {"provider", ""}, {"hint", ""}});
    return FakeReply::json(QJsonObject{{"configured", true}, {"provider", it->provider}, {"hint", it->hint}});
  });
  w->onSignedIn("POST", "/ai/key", [keys](const RecordedRequest& r, const QString& me) {
    const QString key = bodyText(r.jsonObject(), "key").trimmed();
    QString provider;
    if (key.startsWith(QLatin1String("sk-ant-"))) provider = QStringLiteral("anthropic");
    else if (key.startsWith(QLatin1String("sk-"))) provider = QStringLiteral("openai");
    if (provider.isEmpty() || key.size() < 12) return FakeReply::error("key_invalid", 400);
    keys->insert(me.toLower(), DemoAiKey{provider, QStringLiteral("…") + key.right(4)});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  w->onSignedIn("DELETE", "/ai/key", [keys](const RecordedRequest&, const QString& me) {
    keys->remove(me.toLower());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  const auto tool = [keys](QString answer) {
    return [keys, answer](const RecordedRequest&, const QString& me) {
      if (!keys->contains(me.toLower())) return FakeReply::error("no_key", 400);
      return FakeReply::json(QJsonObject{{"text", answer}});
    };
  };
  w->onSignedIn("POST", "/ai/chat", tool(QStringLiteral("Merhaba! Ben bir deneme asistanıyım.")));
  w->onSignedIn("POST", "/ai/translate", tool(QStringLiteral("Hello, world.")));
  w->onSignedIn("POST", "/ai/summary", tool(QStringLiteral("Kısaca: her şey yolunda.")));
  w->onSignedIn("POST", "/ai/coach", tool(QStringLiteral("Merkezi erken kontrol et.")));
}

const DemoRegistration kAiDemoRegistration("ai", &installAiDemo);

}  // namespace

}  // namespace tavrune::devservice
