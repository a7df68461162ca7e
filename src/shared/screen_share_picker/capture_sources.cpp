/*
 * Lists the screens and, on Windows, the windows of other programs, each with a thumbnail taken on
 * the spot. sources walks Qt's screens first, then has EnumWindows call collectWindow, which
 * appends to the same list through the WindowList passed as its parameter.
 */
#include "shared/screen_share_picker/capture_sources.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tavrune {

namespace {

// Window 0 means the whole screen. The shot keeps its shape inside `size`: 1000x1000 into 176x99
// gives 99x99. A failed grab gives a null image.
QImage thumbnailOf(QScreen* screen, WId window, QSize size) {
  const QPixmap shot = screen->grabWindow(window);
  if (shot.isNull()) return {};
  return shot.toImage().scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

#ifdef Q_OS_WIN
struct WindowList {
  QList<CaptureSource>* out;
  QSize size;
  DWORD ownProcess;
};

BOOL CALLBACK collectWindow(HWND hwnd, LPARAM param) {
  auto* list = reinterpret_cast<WindowList*>(param);
  // Returning TRUE lets the enumeration go on, so it only skips this window. Hidden, minimised and
  // owned windows are left out.
  if (!IsWindowVisible(hwnd) || IsIconic(hwnd) || GetWindow(hwnd, GW_OWNER)) return TRUE;
  if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == list->ownProcess) return TRUE;  // our own windows are not offered
  wchar_t title[512];
  const int length = GetWindowTextW(hwnd, title, 512);
  // Windows without a title are skipped; a long title is cut to 511 characters, as the buffer also
  // holds the terminator.
  if (length <= 0) return TRUE;
  CaptureSource source;
  source.id = QStringLiteral("window:%1").arg(quintptr(hwnd));
  source.name = QString::fromWCharArray(title, length);
  source.type = CaptureSource::Type::window;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    source.thumbnail = thumbnailOf(screen, WId(hwnd), list->size);
  }
  list->out->append(source);
  return TRUE;
}
#endif

class PlatformCaptureSources final : public CaptureSourceLister {
 public:
  QList<CaptureSource> sources(QSize thumbnailSize) override {
    QList<CaptureSource> out;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
      CaptureSource source;
      // The id counts from 0 and the fallback name from 1, so a nameless first screen is
      // `screen:0`, shown as "1".
      source.id = QStringLiteral("screen:%1").arg(i);
      source.name = screens[i]->name().isEmpty() ? QStringLiteral("%1").arg(i + 1) : screens[i]->name();
      source.type = CaptureSource::Type::screen;
      source.thumbnail = thumbnailOf(screens[i], 0, thumbnailSize);
      out.append(source);
    }
#ifdef Q_OS_WIN
    WindowList list{&out, thumbnailSize, GetCurrentProcessId()};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&list));
#endif
    return out;
  }
};

}  // namespace

std::unique_ptr<CaptureSourceLister> platformCaptureSources() { return std::make_unique<PlatformCaptureSources>(); }

}  // namespace tavrune
