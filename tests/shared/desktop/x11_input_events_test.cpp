#include "shared/desktop/x11_input_events.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <cstring>

using namespace tavrune;

namespace {

constexpr quint8 kInputExtension = 131;

// An event as xcb hands it over: its first 32 bytes as the server sent them,
// then the sequence xcb adds, then a device event's further fields.
std::array<unsigned char, 80> inputEvent(quint8 responseType, quint8 extension, quint16 eventType, quint32 detail) {
  std::array<unsigned char, 80> bytes{};
  bytes[0] = responseType;
  bytes[1] = extension;
  std::memcpy(bytes.data() + 8, &eventType, sizeof eventType);
  std::memcpy(bytes.data() + 16, &detail, sizeof detail);
  return bytes;
}

struct EventCase {
  const char* name;
  std::array<unsigned char, 80> bytes;
  bool wheelPress;
};

TEST(X11InputEventsTest, OnlyTheInputExtensionsWheelPressesAreLeftOut) {
  const EventCase cases[] = {
      {"wheel up", inputEvent(35, kInputExtension, 4, 4), true},
      {"wheel down", inputEvent(35, kInputExtension, 4, 5), true},
      {"wheel left", inputEvent(35, kInputExtension, 4, 6), true},
      {"wheel right", inputEvent(35, kInputExtension, 4, 7), true},
      // Scrolling happens on these.
      {"wheel release", inputEvent(35, kInputExtension, 5, 4), false},
      {"wheel motion", inputEvent(35, kInputExtension, 6, 4), false},
      {"left button press", inputEvent(35, kInputExtension, 4, 1), false},
      {"right button press", inputEvent(35, kInputExtension, 4, 3), false},
      {"back button press", inputEvent(35, kInputExtension, 4, 8), false},
      // Another extension's generic event with the same numbers.
      {"another extension", inputEvent(35, kInputExtension + 1, 4, 4), false},
      // The core protocol's press: the toolkit scrolls on it without the extension.
      {"core wheel press", inputEvent(4, 0, 0, 0), false},
      {"sent generic event", inputEvent(35 | 0x80, kInputExtension, 4, 5), true},
  };
  for (const EventCase& c : cases) {
    EXPECT_EQ(isWheelButtonPress(c.bytes.data(), kInputExtension), c.wheelPress) << c.name;
  }
}

TEST(X11InputEventsTest, OffX11NoEventIsLeftOut) {
  // The tests run on the offscreen platform, which has no X connection.
  trimX11InputEvents(*qGuiApp);
  auto bytes = inputEvent(35, kInputExtension, 4, 4);
  qintptr result = 0;
  EXPECT_FALSE(QCoreApplication::eventDispatcher()->filterNativeEvent("xcb_generic_event_t", bytes.data(), &result));
}

}  // namespace
