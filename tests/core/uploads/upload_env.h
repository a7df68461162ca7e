#pragma once

#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"

#include "support/fake_service.h"

#include <gtest/gtest.h>

namespace tavrune::testing {

// The API base URL points at a FakeService; time is virtual so the upload
// time-out is driven, not waited for.
class UploadEnv : public ::testing::Test {
 protected:
  UploadEnv() {
    AppSettings::premium = false;
    ServerConfig::setAddresses({service.baseUrl(), service.baseUrl() + "/files", service.baseUrl()});
  }
  ~UploadEnv() override {
    AppSettings::premium = false;
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }

  ScopedVirtualClock clock;
  FakeService service;
};

}  // namespace tavrune::testing
