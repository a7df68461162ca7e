/*
 * Joins the main window, the tray icon and the orderly quit. initDesktopShell filters the window's
 * events and starts the tray set-up, which runs on by itself and ends with traySetUpDone. A close
 * request is then swallowed and either hides the window or, with no visible tray icon, quits. The
 * tray's quit item, the terminate signal and such a close all lead through quit to DesktopQuit,
 * which calls destroyWindow last.
 */
#include "shared/desktop/desktop_shell.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/revision_counter.h"
#include "core/logging/app_logger.h"
#include "core/platform/native_channel_shell.h"
#include "shared/desktop/desktop_quit.h"
#include "shared/desktop/notification_body.h"
#include "shared/desktop/terminate_signal.h"
#include "shared/desktop/tray_icon_image.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace tavrune {

DesktopShell::DesktopShell(QObject* parent) : QObject(parent) {
  destroyWindow = [this] { defaultDestroyWindow(); };
  trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

// The menu has no parent, and setContextMenu does not take ownership of it, so it is deleted here;
// the tray icon goes as a child of this object.
DesktopShell::~DesktopShell() { delete menu_; }

DesktopShell& DesktopShell::instance() {
  static auto* shell = new DesktopShell();
  return *shell;
}

QCoro::Task<> DesktopShell::initDesktopShell(QWidget* window) {
  window_ = window;
  window->setMinimumSize(kMinWidth, kMinHeight);
  preventClose_ = true;
  window->installEventFilter(this);
  quitOnTerminateSignal([this] { quit(); });
  // Not awaited: the set-up continues after this returns, so tray_ may still be null then.
  // trayReady waits for it.
  initTrayAndNotifier();
  co_return;
}

QCoro::Task<> DesktopShell::initTrayAndNotifier() {
  QPointer<DesktopShell> self(this);
  try {
    // Notifications go through the tray icon; they only need the app name.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrune"));
  } catch (...) {
  }
  try {
    co_await reassertAppIdentity();
  } catch (...) {
  }
  // The shell may have been destroyed during the wait above, so no member may be touched before
  // this check.
  if (!self) co_return;
  try {
    setUpTray();
  } catch (const std::exception& e) {
    AppLogger::instance().w(QStringLiteral("tray set-up failed: ") + QString::fromUtf8(e.what()));
  }
  // Set also when there is no tray or its set-up failed, or trayReady would wait forever. It comes
  // before the signal because a caller arriving later has only this flag to go by.
  trayDone_ = true;
  Q_EMIT traySetUpDone();
}

QCoro::Task<> DesktopShell::trayReady() {
  if (!trayDone_) co_await qCoro(this, &DesktopShell::traySetUpDone);
}

void DesktopShell::setUpTray() {
  // Leaving here keeps tray_ null, which onWindowClose takes as the reason to quit and
  // desktopNotify as the reason to show nothing.
  if (!trayAvailable()) {
    AppLogger::instance().i(QStringLiteral("no system tray: closing the window quits"));
    return;
  }
  auto* tray = new QSystemTrayIcon(this);
  tray->setIcon(trayIconImage());
  tray->setToolTip(QStringLiteral("Tavrune"));
  auto* menu = new QMenu();
  menu->setObjectName(QStringLiteral("tray_menu"));
  showAction_ = menu->addAction(QString());
  showAction_->setObjectName(QStringLiteral("tray_item_show"));
  QAction* separator = menu->addSeparator();
  separator->setEnabled(false);
  quitAction_ = menu->addAction(QString());
  quitAction_->setObjectName(QStringLiteral("tray_item_quit"));
  connect(showAction_, &QAction::triggered, this, [this] { onTrayMenuItemClick(QStringLiteral("show")); });
  connect(quitAction_, &QAction::triggered, this, [this] { onTrayMenuItemClick(QStringLiteral("quit")); });
  tray->setContextMenu(menu);
  menu_ = menu;
  tray_ = tray;
  // The actions were created with empty texts; this fills them in, and the connection below does
  // so again at each language revision.
  retranslateTray();
  connect(&L10n::revision(), &RevisionCounter::changed, this, [this] { retranslateTray(); });
  connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Only a plain click opens the window; a context request also arrives here, with its own
    // reason, and must leave the menu alone.
    if (reason == QSystemTrayIcon::Trigger) onTrayLeftPress();
  });
  connect(tray, &QSystemTrayIcon::messageClicked, this, &DesktopShell::showAndFocus);
  tray->show();
}

void DesktopShell::retranslateTray() {
  if (showAction_) showAction_->setText(t(QStringLiteral("tray_show")));
  if (quitAction_) quitAction_->setText(t(QStringLiteral("tray_exit")));
}

bool DesktopShell::eventFilter(QObject* watched, QEvent* event) {
  // Ignoring the event tells the window system the close was refused, and returning true keeps it
  // from the window's own handler.
  if (watched == window_ && event->type() == QEvent::Close && preventClose_) {
    event->ignore();
    onWindowClose();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void DesktopShell::onWindowClose() {
  if (!preventClose_) return;
  if (tray_ && tray_->isVisible()) {
    if (window_) window_->hide();
    return;
  }
  quit();
}

void DesktopShell::onTrayLeftPress() { showAndFocus(); }

void DesktopShell::onTrayMenuItemClick(const QString& key) {
  if (key == QLatin1String("show")) {
    showAndFocus();
  } else if (key == QLatin1String("quit")) {
    quit();
  }
}

void DesktopShell::quit() {
  DesktopQuit::teardownAndExit([this] {
    // Must come before destroyWindow: the close() in defaultDestroyWindow would otherwise be
    // caught by eventFilter and refused, and the quit it asks for would do nothing since one is
    // already running.
    preventClose_ = false;
    if (destroyWindow) destroyWindow();
  });
}

void DesktopShell::defaultDestroyWindow() {
  if (tray_) tray_->hide();
  if (window_) {
    window_->close();
    window_->deleteLater();
  }
  QCoreApplication::quit();
}

void DesktopShell::showAndFocus() {
  if (!window_) return;
  // Only for a minimized window, as showNormal would also undo a maximized or full-screen state.
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

QCoro::Task<> DesktopShell::desktopNotify(QString title, QString body) {
  try {
    if (tray_) tray_->showMessage(title, notificationBody(body));
  } catch (...) {
  }
  co_return;
}

bool DesktopShell::isWindowFocused() const { return window_ && window_->isActiveWindow(); }

void DesktopShell::setDesktopFullScreen(bool on) {
  if (!window_) return;
  if (on) {
    // Leaving is done only from full screen, so switching off twice does not shrink a maximized
    // window.
    window_->showFullScreen();
  } else if (window_->isFullScreen()) {
    window_->showNormal();
  }
}

QByteArray DesktopShell::readAudioClipBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
  return file.readAll();
}

std::optional<QByteArray> DesktopShell::readClipboardImage() {
  try {
    const QImage image = QApplication::clipboard()->image();
    // The clipboard holds no image, for example only text.
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
    return png;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace tavrune
