/*
 * Sends two fire-and-forget calls to the Windows shell channels, each awaited inside a try so that
 * a failure ends there and the caller's task completes normally.
 */
#include "core/platform/native_channel_shell.h"

#include "core/platform/native_channel.h"

#include <QVariantMap>

namespace tavrune {

QCoro::Task<> reassertAppIdentity() {
  try {
    co_await nativeChannel(kAppIdentityChannel).invoke(QStringLiteral("reassert"));
  } catch (...) {
  }
}

QCoro::Task<> setTaskbarBadge(int count) {
  const QVariantMap argument{{QStringLiteral("count"), count}};
  try {
    co_await nativeChannel(kTaskbarChannel).invoke(QStringLiteral("setBadge"), argument);
  } catch (...) {
  }
}

}  // namespace tavrune
