#pragma once

#include "support/fake_service.h"

namespace tavrune::devservice {

struct DemoAccount {
  QString username = QStringLiteral("demo");
  QString password = QStringLiteral("demo-pass-2026");
  QString token = QStringLiteral("demo-session-token");
};

// Seeds the stand-in service with a demo user and a guild with channels.
// Grows with every feature.
void installDemoData(testing::FakeService& service, const DemoAccount& account);

}  // namespace tavrune::devservice
