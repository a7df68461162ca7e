#pragma once

#include "support/fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tavrune::devservice {

struct DemoAccount {
  QString username = QStringLiteral("demo");
  QString password = QStringLiteral("demo-pass-2026");
  QString token = QStringLiteral("demo-session-token");
};

using DemoInstaller = void (*)(testing::FakeService& service, const DemoAccount& account);

// Each feature's demo routes register themselves from their own file:
//   static const DemoRegistration reg("guilds", &installGuildDemo);
struct DemoRegistration {
  DemoRegistration(const char* name, DemoInstaller installer);
};

// Seeds the stand-in service with the demo user and every registered
// feature's demo data.
void installDemoData(testing::FakeService& service, const DemoAccount& account);

// Sends one gateway event to the latest client connection; false without one.
bool pushDemoEvent(const QString& t, const QString& c, const QJsonObject& d);

// A text field of a request body ("" when missing or not a text).
// Direct and group messages whose text holds `query` (the social demo's
// histories), as GET "/messages/search" with scope "dm" answers them.
QJsonArray searchDemoDirectMessages(const QString& query);

inline QString bodyText(const QJsonObject& body, const char* key) { return body.value(QLatin1String(key)).toString(); }

}  // namespace tavrune::devservice
