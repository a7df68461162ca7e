#pragma once

#include <QtGlobal>

namespace tavrune::testing {
class FakeService;
}

namespace tavrune::devservice {

// Moves the meetings' clock of `service` on by `seconds`, as if that much
// time had passed there: a meeting planned for then has started. The rest of
// the stand-in keeps the real time.
void advanceMeetingTime(testing::FakeService& service, qint64 seconds);

}  // namespace tavrune::devservice
