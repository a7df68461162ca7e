#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

// The application side of "halvoret/ptt". Every call is guarded: a failure,
// a missing native method or a reply of the wrong shape gives the stated
// default and is never shown to the user.

using PttHandler = std::function<void(bool down)>;
using HotkeyHandler = std::function<void(const QString& actionId)>;

// Set once at start-up (push-to-talk edges) and by the hotkey dispatcher.
PttHandler& pttHandler();
HotkeyHandler& hotkeyHandler();

// Keeps `handler` and starts answering the host's "down", "up" and "hotkey".
void nativePttListen(PttHandler handler);

QCoro::Task<> nativePttSetBinding(QList<qint64> keys, int mouse);
QCoro::Task<> nativePttClearBinding();
// The recorded chord {"keys", "mouse", "label"} when it holds a key or a
// non-zero mouse button; none otherwise and on any error.
QCoro::Task<std::optional<QVariantMap>> nativePttRecord();
QCoro::Task<> nativePttCancelRecord();
QCoro::Task<> nativeSetHotkeys(QVariantList hotkeys);
// False at once for an empty name; true only for a boolean true reply.
QCoro::Task<bool> isProcessRunning(QString name);
// The foreground window's executable, or "".
QCoro::Task<QString> foregroundProcess();
QCoro::Task<> nativeStopHooks();

// Tests: drops both handlers.
void resetNativePttForTesting();

}  // namespace tavrune
