#include "core/platform/session_bus_address.h"

#include <gtest/gtest.h>

#include <QMap>

namespace tavrune {
namespace {

struct BusCase {
  const char* name;
  QMap<QByteArray, QByteArray> env;
  bool socketThere;
  std::optional<QByteArray> expected;
};

class SessionBusAddress : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBusAddress, NamesABusOnlyWhenNoneWouldBeFound) {
  const BusCase& c = GetParam();
  QByteArrayList asked;
  const auto address = sessionBusAddressWithoutLaunch(
      [&](const char* name) { return c.env.value(name); },
      [&](const QByteArray& path) {
        asked << path;
        return c.socketThere;
      });
  EXPECT_EQ(address, c.expected);
  // The socket looked for is the runtime folder's, never another path.
  for (const QByteArray& path : asked) EXPECT_EQ(path, c.env.value("XDG_RUNTIME_DIR") + "/bus");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusAddress,
    ::testing::Values(
        BusCase{"DesktopGaveAnAddress", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}}, false,
                std::nullopt},
        BusCase{"UsualSocketExists", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, true, std::nullopt},
        BusCase{"RuntimeFolderWithoutBus", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, false,
                QByteArray("unix:path=/run/user/1000/bus")},
        BusCase{"NoRuntimeFolderAtAll", {}, false, QByteArray("unix:path=/nonexistent/tavrune-no-bus")},
        BusCase{"EmptyAddressCountsAsNone", {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", "/r"}}, false,
                QByteArray("unix:path=/r/bus")}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrune
