#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tavrune {

// The application's side of its desktop host: the main window (minimum
// size, closing hides it), the tray icon and its menu, desktop
// notifications, focus and full screen. Closing quits instead of hiding when
// the desktop offers no tray, so the user is never left without a way back.
class DesktopShell : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 820;
  static constexpr int kMinHeight = 560;

  explicit DesktopShell(QObject* parent = nullptr);
  ~DesktopShell() override;

  static DesktopShell& instance();

  // Prepares the window and starts, without waiting, the notifier set-up,
  // the identity reassertion and the tray.
  QCoro::Task<> initDesktopShell(QWidget* window);

  QWidget* window() const { return window_; }
  bool preventClose() const { return preventClose_; }
  // The tray icon once set up (null without a tray).
  QSystemTrayIcon* tray() const { return tray_; }
  QMenu* trayMenu() const { return menu_; }
  // Waits for the tray set-up started by initDesktopShell (tests).
  QCoro::Task<> trayReady();

  void showAndFocus();
  // Never fails; an empty body shows a single space.
  QCoro::Task<> desktopNotify(QString title, QString body);
  bool isWindowFocused() const;
  void setDesktopFullScreen(bool on);
  // The whole file; fails as the read fails.
  static QByteArray readAudioClipBytes(const QString& path);
  // The clipboard's image as PNG, or none.
  static std::optional<QByteArray> readClipboardImage();

  // Event handlers (public for tests).
  void onWindowClose();
  void onTrayLeftPress();
  void onTrayMenuItemClick(const QString& key);

  // How the orderly quit ends the window and the process (tests replace it).
  std::function<void()> destroyWindow;

  // Whether the desktop offers a tray (tests force it).
  std::function<bool()> trayAvailable;

 Q_SIGNALS:
  void traySetUpDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> initTrayAndNotifier();
  void setUpTray();
  void retranslateTray();
  void quit();
  void defaultDestroyWindow();

  QPointer<QWidget> window_;
  bool preventClose_ = false;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* showAction_ = nullptr;
  QAction* quitAction_ = nullptr;
  bool trayDone_ = false;
};

}  // namespace tavrune
