#pragma once

#include "support/fake_service.h"
#include "support/wheel_stand_in.h"

namespace tavrune::devservice {

// The prize wheel of `service` (made with its routes when the demo is
// installed), for tests that fix its random source or flag a user.
testing::WheelStandIn& demoWheel(testing::FakeService& service);

}  // namespace tavrune::devservice
