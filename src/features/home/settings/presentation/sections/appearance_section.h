#pragma once

#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <QPointer>

namespace tavrune {

class SafetyModeController;

// The account's safety-mode switch; usable only once the service has said
// what the mode is.
class SafetyModeTile : public SettingsSection {
  Q_OBJECT
 public:
  explicit SafetyModeTile(SafetyModeController& controller, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QPointer<SafetyModeController> controller_;
};

// The appearance category: language, compact view, accent, background
// blur note, safety mode, reduce motion and text size.
class AppearanceSection : public SettingsSection {
  Q_OBJECT
 public:
  // A null controller (no session) leaves the safety mode out.
  explicit AppearanceSection(SafetyModeController* safety, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QPointer<SafetyModeController> safety_;
};

}  // namespace tavrune
