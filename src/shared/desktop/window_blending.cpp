/*
 * Decides whether translucent windows will blend. Outside X11 the platform's name settles it; on
 * X11 the owner of the compositing manager's selection does. The answer is cached at the first
 * makeTranslucentWhereWindowsBlend call, which therefore needs the application object to exist
 * already.
 */
#include "shared/desktop/window_blending.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace tavrune {

namespace {

// The X screen the client's display names (":0.1" is screen 1).
int defaultX11Screen() {
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype dot = display.lastIndexOf('.');
  const qsizetype colon = display.lastIndexOf(':');
  // A dot before the colon belongs to the host name: "my.host:0" gives 0, while ":0.1" has its dot
  // after the colon and gives 1.
  if (dot < 0 || dot < colon) return 0;
  bool ok = false;
  const int screen = display.mid(dot + 1).toInt(&ok);
  return ok ? screen : 0;
}

// A compositing manager holds the selection "_NET_WM_CM_S<screen>" while it runs.
bool x11CompositorRuns() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(defaultX11Screen());
  // Each reply waits for the server and is allocated with malloc, so the caller has to release it
  // with free.
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr),
      &std::free);
  if (!atom) return false;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
  // Without an owner, no compositing manager is running on that screen.
  return owner && owner->owner != XCB_NONE;
}

}  // namespace

bool windowsBlendWithWhatIsBehind() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return x11CompositorRuns();
  return platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("windows") ||
         platform == QLatin1String("cocoa");
}

bool makeTranslucentWhereWindowsBlend(QWidget* window) {
  // Asked once: a compositor started or stopped later is not followed.
  static const bool blends = windowsBlendWithWhatIsBehind();
  if (window) window->setAttribute(Qt::WA_TranslucentBackground, blends);
  return blends;
}

}  // namespace tavrune
