/*
 * Passes the stored keybinds to the native host and routes each reported hotkey to the installed
 * target. initNative() sets the report handler before the first sync, and syncNative() rebuilds
 * the list from AppSettings::keybinds on each call.
 */
#include "core/keybinds/keybind_dispatcher.h"

#include "core/app_kernel/app_settings.h"
#include "core/keybinds/keybinds.h"
#include "core/platform/native_channel_ptt.h"

#include <QVariantMap>

namespace tavrune {

KeybindDispatcher& KeybindDispatcher::instance() {
  static KeybindDispatcher dispatcher;
  return dispatcher;
}

void KeybindDispatcher::initNative() {
  hotkeyHandler() = [this](const QString& id) { onNativeHotkey(id); };
  syncNative();
}

QVariantList KeybindDispatcher::nativeHotkeys() {
  QVariantList list;
  const auto& binds = AppSettings::keybinds;
  for (const QString& id : binds.keys()) {
    const auto combo = KeyCombo::parse(binds.value(id, QString()));
    // A binding that cannot be sent is left out without stopping the others.
    if (!combo) continue;
    const auto vk = logicalKeyIdToVk(combo->keyId);
    if (!vk) continue;
    list.append(QVariantMap{{QStringLiteral("id"), id},
                            {QStringLiteral("vk"), *vk},
                            {QStringLiteral("ctrl"), combo->ctrl},
                            {QStringLiteral("alt"), combo->alt},
                            {QStringLiteral("shift"), combo->shift},
                            {QStringLiteral("meta"), combo->meta}});
  }
  return list;
}

void KeybindDispatcher::syncNative() { nativeSetHotkeys(nativeHotkeys()); }

void KeybindDispatcher::onNativeHotkey(const QString& actionId) {
  if (capturing) return;
  // Typing blocks hotkeys only while the app is active; an editor that keeps focus in the
  // background does not.
  if (foreground_ && typingInApp && typingInApp()) return;
  if (!target_ || !target_->inVoiceRoom()) return;
  target_->runHotkeyAction(actionId);
}

// The native handler and the bindings already sent stay in place.
void KeybindDispatcher::resetForTesting() {
  capturing = false;
  foreground_ = true;
  typingInApp = nullptr;
  target_ = nullptr;
}

}  // namespace tavrune
