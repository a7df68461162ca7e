/*
 * Answers channel calls from a fixed table: a listed method completes with an empty QVariant, and
 * the rest fail with NativeChannelError.
 */
#include "core/platform/native_channel_portable.h"

#include <QHash>
#include <QStringList>

namespace tavrune {

namespace {

const QHash<QString, QSet<QString>>& noOpMethods() {
  // Keyed by channel first, because the same method name can occur under several: "setEnabled" is
  // listed for both overlay channels.
  static const QHash<QString, QSet<QString>> methods = {
      {kPttChannel,
       {QStringLiteral("setBinding"), QStringLiteral("clearBinding"), QStringLiteral("cancelRecord"),
        QStringLiteral("setHotkeys"), QStringLiteral("stopHooks")}},
      {kAppIdentityChannel, {QStringLiteral("reassert")}},
      {kTaskbarChannel, {QStringLiteral("setBadge")}},
      {kOverlayChannel, {QStringLiteral("setEnabled"), QStringLiteral("setPosition"), QStringLiteral("update")}},
      {kPointerOverlayChannel,
       {QStringLiteral("setEnabled"), QStringLiteral("setBounds"), QStringLiteral("setPointers")}},
  };
  return methods;
}

}  // namespace

bool PortableNativeChannel::isNoOp(const QString& channel, const QString& method) {
  // An unknown channel yields an empty set here, so its methods are not no-ops.
  return noOpMethods().value(channel).contains(method);
}

QCoro::Task<QVariant> PortableNativeChannel::invoke(QString method, QVariant argument) {
  if (isNoOp(name_, method)) co_return QVariant();
  // Thrown inside a coroutine, so the caller meets the error where it awaits the task.
  throw NativeChannelError(QStringLiteral("not_implemented"),
                           QStringLiteral("%1 on %2 has no native host here").arg(method, name_));
}

}  // namespace tavrune
