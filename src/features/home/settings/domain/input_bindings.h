#pragma once

#include "core/keybinds/keybinds.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// What storing a recorded combination for an action came to.
struct KeybindOutcome {
  bool stored = false;
  // The other action that already has the combination, when refused.
  QString conflictAction;
};

// The stored label of an action's binding, none when it has no entry or
// the entry does not parse.
std::optional<QString> keybindLabelOf(const QString& action);

// Stores `combo` for `action` unless another action has the same text;
// saves the set and hands it to the native runner.
KeybindOutcome storeKeybind(const QString& action, const KeyCombo& combo);
// Removes the action's entry, saves and syncs.
void clearKeybind(const QString& action);

// The push-to-talk chord: keys when there is no mouse button; the label
// kept when not empty. Stores the preferences and hands it to the native
// side.
void applyPttBinding(const QList<qint64>& keys, std::optional<int> mouse, const QString& label);
void clearPttBinding();

}  // namespace tavrune
