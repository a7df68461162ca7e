#include "shared/desktop/secret_clipboard.h"

#include "core/time/clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tavrune {

namespace {

struct SecretOnClipboard {
  QString text;
  QPointer<Timer> timer;
};

SecretOnClipboard& secretOnClipboard() {
  static SecretOnClipboard s;
  return s;
}

void takeSecretBack() {
  SecretOnClipboard& s = secretOnClipboard();
  QClipboard* clipboard = QGuiApplication::clipboard();
  // What the user copied since is theirs to keep.
  if (clipboard && clipboard->text() == s.text) clipboard->clear();
  s.text.fill(QLatin1Char(' '));
  s.text.clear();
}

}  // namespace

void copySecret(const QString& secret) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->setText(secret);
  SecretOnClipboard& s = secretOnClipboard();
  s.text = secret;
  // The timer belongs to the application, not to the page that copied: the
  // secret is taken back after the page has gone too. A new one each time, of
  // the clock in use now.
  delete s.timer;
  s.timer = Clock::instance().createTimer(QGuiApplication::instance());
  s.timer->setSingleShot(true);
  QObject::connect(s.timer, &Timer::timeout, s.timer, [] {
    takeSecretBack();
    if (secretOnClipboard().timer) secretOnClipboard().timer->deleteLater();
  });
  s.timer->start(kSecretClipboardMs);
}

}  // namespace tavrune
