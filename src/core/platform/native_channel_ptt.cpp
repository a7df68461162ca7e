/*
 * Wraps the push-to-talk channel in typed coroutines that turn failures into defaults. Outgoing
 * calls go through ptt(), and those without a useful reply share sendIgnoringReply(). Incoming
 * calls reach onIncoming(), which passes them to the two process-wide handlers. It is registered
 * by nativePttListen(), so hotkeys also stay silent until that has run.
 */
#include "core/platform/native_channel_ptt.h"

#include "core/platform/native_channel.h"
#include "core/platform/native_channel_values.h"

namespace tavrune {

namespace {

NativeChannel& ptt() { return nativeChannel(kPttChannel); }

// Sends a call whose reply nobody reads.
QCoro::Task<> sendIgnoringReply(QString method, QVariant argument = {}) {
  // The await belongs inside the try, since a failed task rethrows there.
  try {
    co_await ptt().invoke(method, argument);
  } catch (...) {
  }
}

void onIncoming(const QString& method, const QVariant& argument) {
  if (method == QLatin1String("down")) {
    // Calling an empty std::function throws, so each handler is tested first.
    if (pttHandler()) pttHandler()(true);
  } else if (method == QLatin1String("up")) {
    if (pttHandler()) pttHandler()(false);
  } else if (method == QLatin1String("hotkey")) {
    // The exact type is checked because QVariant converts freely: an id sent as the number 5 would
    // otherwise become the text "5".
    if (argument.metaType().id() != QMetaType::QVariantMap) return;
    const QVariant id = argument.toMap().value(QStringLiteral("id"));
    if (id.metaType().id() != QMetaType::QString || !hotkeyHandler()) return;
    hotkeyHandler()(id.toString());
  }
}

}  // namespace

PttHandler& pttHandler() {
  static PttHandler handler;
  return handler;
}

HotkeyHandler& hotkeyHandler() {
  static HotkeyHandler handler;
  return handler;
}

void nativePttListen(PttHandler handler) {
  // Stored before the channel is connected, so that the first edge already finds its handler.
  pttHandler() = std::move(handler);
  ptt().setIncomingHandler(&onIncoming);
}

QCoro::Task<> nativePttSetBinding(QList<qint64> keys, int mouse) {
  QVariantList keyList;
  for (qint64 k : keys) keyList.append(k);
  const QVariantMap binding{{QStringLiteral("keys"), keyList}, {QStringLiteral("mouse"), mouse}};
  co_await sendIgnoringReply(QStringLiteral("setBinding"), binding);
}

QCoro::Task<> nativePttClearBinding() { co_await sendIgnoringReply(QStringLiteral("clearBinding")); }

QCoro::Task<std::optional<QVariantMap>> nativePttRecord() {
  QVariant reply;
  try {
    reply = co_await ptt().invoke(QStringLiteral("record"));
  } catch (...) {
    co_return std::nullopt;
  }
  if (reply.metaType().id() != QMetaType::QVariantMap) co_return std::nullopt;
  const QVariantMap map = reply.toMap();
  const QVariant keys = map.value(QStringLiteral("keys"));
  // An empty key list counts as no keys. With keys [] and mouse 4 the whole map is returned; with
  // keys [] and mouse 0 the result is nullopt.
  const bool hasKeys = keys.metaType().id() == QMetaType::QVariantList && !keys.toList().isEmpty();
  const auto mouse = nativeInt(map.value(QStringLiteral("mouse")));
  if (hasKeys || (mouse && *mouse != 0)) co_return map;
  co_return std::nullopt;
}

QCoro::Task<> nativePttCancelRecord() { co_await sendIgnoringReply(QStringLiteral("cancelRecord")); }

QCoro::Task<> nativeSetHotkeys(QVariantList hotkeys) {
  const QVariantMap argument{{QStringLiteral("hotkeys"), hotkeys}};
  co_await sendIgnoringReply(QStringLiteral("setHotkeys"), argument);
}

QCoro::Task<bool> isProcessRunning(QString name) {
  // Answered here without asking the host.
  if (name.isEmpty()) co_return false;
  const QVariantMap argument{{QStringLiteral("name"), name}};
  try {
    const QVariant reply = co_await ptt().invoke(QStringLiteral("isProcessRunning"), argument);
    // Without the type test, a text such as "true" would convert to true.
    co_return reply.metaType().id() == QMetaType::Bool && reply.toBool();
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<QString> foregroundProcess() {
  try {
    const QVariant reply = co_await ptt().invoke(QStringLiteral("foregroundProcess"));
    co_return reply.metaType().id() == QMetaType::QString ? reply.toString() : QString();
  } catch (...) {
    co_return QString();
  }
}

QCoro::Task<> nativeStopHooks() { co_await sendIgnoringReply(QStringLiteral("stopHooks")); }

// onIncoming() may stay registered; with both handlers empty it drops what arrives.
void resetNativePttForTesting() {
  pttHandler() = nullptr;
  hotkeyHandler() = nullptr;
}

}  // namespace tavrune
