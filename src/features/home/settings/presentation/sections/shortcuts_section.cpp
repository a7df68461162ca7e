/*
 * Shows the shortcut list and records new combinations. Each action gets a row; its record button
 * opens a capture dialog, and the combination travels from the dialog through recordKeybind() to
 * storeKeybind(). A stored or cleared binding ends in refresh(), which rebuilds the rows from the
 * settings. While the dialog is open, the shared dispatcher is put in capturing mode.
 */
#include "features/home/settings/presentation/sections/shortcuts_section.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/keybinds/keybind_dispatcher.h"
#include "features/home/settings/domain/input_bindings.h"
#include "features/home/settings/domain/settings_rules.h"
#include "shared/desktop/key_labels.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/theme.h"
#include "shared/widgets/snack_bar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

KeybindCaptureDialog::KeybindCaptureDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("keybind_capture_dialog"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(settingsPlainLabel(t(QStringLiteral("kb_press_combo")), this));
  // The only child is a label, so the dialog itself takes the focus and key presses arrive at its
  // event().
  setFocusPolicy(Qt::StrongFocus);
}

// Handles keys here rather than in keyPressEvent() so that Tab is seen before QWidget turns it
// into a focus move. Accepting ShortcutOverride makes Qt deliver the key as an ordinary press
// instead of triggering a shortcut.
bool KeybindCaptureDialog::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease) {
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::event(event);
  auto* key = static_cast<QKeyEvent*>(event);
  event->accept();
  // The modifiers are not looked at, so Escape cancels in any combination and cannot be recorded.
  if (key->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  const std::optional<qint64> id = logicalKeyIdFromQtKey(key->key(), key->text());
  // Unknown keys and lone modifiers are swallowed and the dialog waits on. For Ctrl+Shift+M the
  // first two presses stop here; the press of M carries both flags and completes the combination.
  if (!id || KeyCombo::isModifierKey(*id)) return true;
  const Qt::KeyboardModifiers mods = key->modifiers();
  KeyCombo combo;
  combo.ctrl = mods.testFlag(Qt::ControlModifier);
  combo.alt = mods.testFlag(Qt::AltModifier);
  combo.shift = mods.testFlag(Qt::ShiftModifier);
  combo.meta = mods.testFlag(Qt::MetaModifier);
  combo.keyId = *id;
  // Must be set before accept(), which emits finished; the handler in recordKeybind() reads
  // combo() at that moment.
  combo_ = combo;
  accept();
  return true;
}

ShortcutsSection::ShortcutsSection(QWidget* parent) : SettingsSection(parent) {
  setObjectName(QStringLiteral("shortcuts_section"));
  // The virtual build() resolves to this class here; the base constructor could not make this
  // call, as build() is pure there.
  refresh();
}

void ShortcutsSection::build(QVBoxLayout* column) {
  column->addWidget(settingsHeading(t(QStringLiteral("shortcuts")), this));
  column->addWidget(settingsSmallText(t(QStringLiteral("shortcuts_desc")), this));
  column->addWidget(settingsSmallText(t(QStringLiteral("kb_focus_hint")), this, QColor(0xFFE0A22C)));
  for (const QString& action : shortcutActions()) {
    // Decides both the label colour and whether a clear button is offered.
    const bool bound = AppSettings::keybinds.contains(action);
    auto* tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("kb_tile_") + action);
    auto* h = new QHBoxLayout(tile);
    h->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->addWidget(settingsPlainLabel(t("kb_" + action), tile));
    QLabel* sub = settingsSmallText(keybindLabelOf(action).value_or(t(QStringLiteral("kb_unbound"))), tile,
                                    bound ? QColor(0xFF43B581) : currentTheme().onSurfaceVariant);
    sub->setObjectName(QStringLiteral("kb_label_") + action);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    if (bound) {
      h->addWidget(iconButton(QStringLiteral("kb_clear_") + action, QStringLiteral("clear"), t(QStringLiteral("kb_clear")),
                              [this, action] {
                                clearKeybind(action);
                                refresh();
                              },
                              tile));
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without a
    // holder. The action is captured by value because the loop's reference does not outlive the
    // loop.
    h->addWidget(outlinedButton(QStringLiteral("kb_record_") + action, QString(), t(QStringLiteral("kb_record")),
                                [this, action] { recordKeybind(action); }, tile));
    column->addWidget(tile);
  }
  column->addStretch(1);
}

// The action is taken by value so that it lives in the coroutine frame across the wait. The
// section may be destroyed meanwhile, which is why members are used only after self has been
// checked.
QCoro::Task<> ShortcutsSection::recordKeybind(QString action) {
  QPointer<ShortcutsSection> self(this);
  KeybindDispatcher& dispatcher = KeybindDispatcher::instance();
  // No global hotkey may fire while the user presses the combination.
  dispatcher.capturing = true;
  std::optional<KeyCombo> combo;
  try {
    QPointer<KeybindCaptureDialog> dialog = new KeybindCaptureDialog(this);
    // Copying the combination out when the dialog finishes means nothing after the wait has to
    // touch the dialog. A cancelled dialog leaves it empty.
    QObject::connect(dialog, &QDialog::finished, dialog, [&combo, dialog] {
      if (dialog) combo = dialog->combo();
    });
    dialog->setFocus();
    co_await awaitDialog(dialog);
  } catch (...) {
  }
  // Comes before any return and after the catch, so cancelling, an exception or a vanished section
  // cannot leave hotkeys switched off. The dispatcher is a shared instance, not part of the
  // section.
  dispatcher.capturing = false;
  if (!self || !combo) co_return;
  const KeybindOutcome outcome = storeKeybind(action, *combo);
  // A conflict leaves the rows as they are; the message names the action that already holds the
  // combination.
  if (!outcome.stored) {
    showSnack(this, t(QStringLiteral("kb_already_bound")) + QLatin1Char(' ') + t("kb_" + outcome.conflictAction) +
                        QStringLiteral(" (") + combo->label() + QLatin1Char(')'));
    co_return;
  }
  refresh();
}

}  // namespace tavrune
