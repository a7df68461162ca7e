#pragma once

#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "support/api_base.h"
#include "support/fake_service.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

// The stand-in service with the demo data of `first` and the client pointed
// at it; a game test that asks for stand-in players gets them seated in every
// new room for the length of the test.
class DemoGameTest : public ::testing::Test {
 protected:
  explicit DemoGameTest(bool standIns = false) : standIns_(standIns) {}
  void SetUp() override {
    if (standIns_) qputenv("TAVRUNE_DEMO_STAND_IN_PLAYERS", "1");
    installDemoData(service, first);
    testing::pointApiAt(service.baseUrl());
  }
  void TearDown() override {
    if (standIns_) qunsetenv("TAVRUNE_DEMO_STAND_IN_PLAYERS");
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }

  ScopedVirtualClock clock;
  const DemoAccount first;
  testing::FakeService service;

 private:
  bool standIns_;
};

// The same with the stand-in players.
class DemoStandInGameTest : public DemoGameTest {
 protected:
  DemoStandInGameTest() : DemoGameTest(true) {}
};

}  // namespace tavrune::devservice
