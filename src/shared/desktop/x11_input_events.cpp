#include "shared/desktop/x11_input_events.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
// The keyboard extension's header names a member `explicit`.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace tavrune {

namespace {

// The input extension's device events, as xcb lays them out: the generic
// event's header (event type at byte 8), the device, the time, then the
// button at byte 16.
constexpr quint16 kInputButtonPress = 4;  // XI_ButtonPress
constexpr int kDetailOffset = 16;

// A child of the application: gone with it, after it has stopped filtering.
class WheelPressFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  WheelPressFilter(quint8 inputOpcode, QObject* parent) : QObject(parent), inputOpcode_(inputOpcode) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    return type == "xcb_generic_event_t" && isWheelButtonPress(message, inputOpcode_);
  }

 private:
  quint8 inputOpcode_;
};

std::optional<quint8> inputExtensionOpcode(xcb_connection_t* connection) {
  static constexpr char kName[] = "XInputExtension";
  const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, sizeof kName - 1, kName);
  const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
      xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
  if (!reply || !reply->present) return std::nullopt;
  return reply->major_opcode;
}

void skipPointerButtonStates(xcb_connection_t* connection) {
  // Every part of the state but the pointer's buttons, for the state
  // change alone; the other events the toolkit selected stay as they are.
  constexpr quint16 kAllParts = 0x3fff;
  xcb_xkb_select_events_details_t details{};
  details.affectState = kAllParts;
  details.stateDetails = kAllParts & ~XCB_XKB_STATE_PART_POINTER_BUTTONS;
  xcb_xkb_select_events_aux(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0, &details);
}

bool hasKeyboardExtension(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
  return xkb && xkb->present;
}

}  // namespace

bool isWheelButtonPress(const void* event, quint8 inputOpcode) {
  const auto* generic = static_cast<const xcb_ge_generic_event_t*>(event);
  if ((generic->response_type & 0x7f) != XCB_GE_GENERIC || generic->extension != inputOpcode ||
      generic->event_type != kInputButtonPress) {
    return false;
  }
  quint32 button = 0;
  std::memcpy(&button, static_cast<const char*>(event) + kDetailOffset, sizeof button);
  return button >= 4 && button <= 7;
}

void trimX11InputEvents(QGuiApplication& app) {
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  if (const std::optional<quint8> opcode = inputExtensionOpcode(connection)) {
    app.installNativeEventFilter(new WheelPressFilter(*opcode, &app));
  }
  if (hasKeyboardExtension(connection)) skipPointerButtonStates(connection);
  xcb_flush(connection);
}

}  // namespace tavrune
