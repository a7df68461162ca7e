#pragma once

#include "support/fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <stdexcept>

namespace tavrune::devservice {

struct DemoAccount {
  QString username = QStringLiteral("demo");
  QString password = QStringLiteral("demo-pass-2026");
  QString token = QStringLiteral("demo-session-token");
  // Messages in the demo channel #general; the large form (10,000) is for
  // the message list's benchmarks and memory figure.
  int channelMessages = 300;
};

// The second plain account, a friend of the first and a member of its
// guild, so two people can try everything together.
inline DemoAccount secondDemoAccount(const DemoAccount& first) {
  DemoAccount second = first;
  second.username = first.username + QLatin1Char('2');
  second.token = first.token + QStringLiteral("-2");
  return second;
}

using DemoInstaller = void (*)(testing::FakeService& service, const DemoAccount& account);

// Each feature's demo routes register themselves from their own file:
//   static const DemoRegistration reg("guilds", &installGuildDemo);
struct DemoRegistration {
  DemoRegistration(const char* name, DemoInstaller installer);
};

// Two feature files registered the same method and path.
struct DemoRouteClash : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Makes `service` the full stand-in service: the demo users and every
// registered feature's routes and data, all of it belonging to this service.
// Throws DemoRouteClash naming both files when two register one route.
void installDemoData(testing::FakeService& service, const DemoAccount& account);

inline QString bodyText(const QJsonObject& body, const char* key) { return body.value(QLatin1String(key)).toString(); }

}  // namespace tavrune::devservice
