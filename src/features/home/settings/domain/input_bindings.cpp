/*
 * Keeps keyboard shortcuts and the push-to-talk chord in step across three places: the AppSettings
 * values in memory, the stored preferences and the native side. Each change goes through them in
 * that order, because the later steps work from the updated memory.
 */
#include "features/home/settings/domain/input_bindings.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/prefs.h"
#include "core/error/ignore_errors.h"
#include "core/keybinds/keybind_dispatcher.h"
#include "core/platform/native_channel_ptt.h"

#include <QStringList>

namespace tavrune {

std::optional<QString> keybindLabelOf(const QString& action) {
  const std::optional<QString> text = AppSettings::keybinds.value(action);
  if (!text) return std::nullopt;
  const std::optional<KeyCombo> combo = KeyCombo::parse(*text);
  if (!combo) return std::nullopt;
  return combo->label();
}

KeybindOutcome storeKeybind(const QString& action, const KeyCombo& combo) {
  const QString text = combo.serialize();
  for (const QString& other : AppSettings::keybinds.keys()) {
    // Recording an action's current combination again is no conflict.
    if (other == action) continue;
    // Combinations are compared as serialized text. On a match nothing has been changed yet, so
    // refusing needs no undo.
    if (AppSettings::keybinds.value(other, QString()) == text) return KeybindOutcome{false, other};
  }
  AppSettings::keybinds.insert(action, text);
  Prefs::saveKeybinds();
  KeybindDispatcher::instance().syncNative();
  return KeybindOutcome{true, QString()};
}

void clearKeybind(const QString& action) {
  AppSettings::keybinds.remove(action);
  Prefs::saveKeybinds();
  KeybindDispatcher::instance().syncNative();
}

// A mouse button wins over keys: when both are given, the keys are dropped. The native side gets 0
// as the button when there is none.
void applyPttBinding(const QList<qint64>& keys, std::optional<int> mouse, const QString& label) {
  AppSettings::pttKeys = mouse ? QList<qint64>{} : keys;
  AppSettings::pttMouse = mouse;
  AppSettings::pttLabel = label;
  // Only one of the two preferences is left stored, so a later start cannot find both. Keys 17 and
  // 86 are stored as "17,86".
  if (!mouse) {
    QStringList parts;
    for (qint64 k : keys) parts << QString::number(k);
    Prefs::setString(QStringLiteral("ptt_keys"), parts.join(QLatin1Char(',')));
    Prefs::remove(QStringLiteral("ptt_mouse"));
  } else {
    Prefs::setInt(QStringLiteral("ptt_mouse"), *mouse);
    Prefs::remove(QStringLiteral("ptt_keys"));
  }
  if (!label.isEmpty()) {
    Prefs::setString(QStringLiteral("ptt_label"), label);
  } else {
    Prefs::remove(QStringLiteral("ptt_label"));
  }
  // Native requests are fire and forget; their failures are the channel's.
  ignoreErrors(nativePttSetBinding(AppSettings::pttKeys, mouse.value_or(0)));
}

void clearPttBinding() {
  AppSettings::pttKeys.clear();
  AppSettings::pttMouse.reset();
  AppSettings::pttLabel.clear();
  Prefs::remove(QStringLiteral("ptt_keys"));
  Prefs::remove(QStringLiteral("ptt_mouse"));
  Prefs::remove(QStringLiteral("ptt_label"));
  ignoreErrors(nativePttClearBinding());
}

}  // namespace tavrune
