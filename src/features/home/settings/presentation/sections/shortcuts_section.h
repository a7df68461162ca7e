#pragma once

#include "core/keybinds/keybinds.h"
#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

namespace tavrune {

// Captures one key combination: modifiers alone keep it waiting, Escape
// closes it without one, any other key closes it with the combination.
class KeybindCaptureDialog : public QDialog {
  Q_OBJECT
 public:
  explicit KeybindCaptureDialog(QWidget* parent = nullptr);
  const std::optional<KeyCombo>& combo() const { return combo_; }

 protected:
  bool event(QEvent* event) override;

 private:
  std::optional<KeyCombo> combo_;
};

// The shortcuts category: one global combination per voice action.
class ShortcutsSection : public SettingsSection {
  Q_OBJECT
 public:
  explicit ShortcutsSection(QWidget* parent = nullptr);

  QCoro::Task<> recordKeybind(QString action);

 protected:
  void build(QVBoxLayout* column) override;
};

}  // namespace tavrune
