#include "features/voice/broadcasts/presentation/views/secret_copy.h"

#include "core/time/clock.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavrune {

void copySecret(const QString& secret) {
  QGuiApplication::clipboard()->setText(secret);
  Clock::instance().singleShot(kSecretClipboardMs, QGuiApplication::instance(), [secret] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text() == secret) clipboard->clear();
  });
}

}  // namespace tavrune
