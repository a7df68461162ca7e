#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace tavrune {

// Where hotkeys land: the voice session answers whether a room is open and
// runs the six actions. Until one is installed no hotkey runs anything.
class HotkeyTarget {
 public:
  virtual ~HotkeyTarget() = default;
  virtual bool inVoiceRoom() const = 0;
  // Starts the action of `actionId` without waiting; unknown ids do nothing.
  virtual void runHotkeyAction(const QString& actionId) = 0;
};

// The process-wide hotkey dispatcher: hands the stored bindings to the native
// host and runs an action when the host reports its hotkey.
class KeybindDispatcher {
 public:
  static KeybindDispatcher& instance();

  // Start-up, once: takes the host's hotkey reports, then syncNative().
  void initNative();
  // Sends every binding that parses and whose key has a virtual-key code,
  // in one "setHotkeys" call (the whole set each time).
  void syncNative();
  // The bindings as syncNative sends them.
  static QVariantList nativeHotkeys();

  void onNativeHotkey(const QString& actionId);

  // Set by the settings page while it records a combo.
  bool capturing = false;
  // The application is active (set from the toolkit's lifecycle).
  void setForeground(bool foreground) { foreground_ = foreground; }
  bool foreground() const { return foreground_; }
  // Answers whether the focused element is (inside) a text editor; the UI
  // layer installs it.
  std::function<bool()> typingInApp;

  void setTarget(HotkeyTarget* target) { target_ = target; }
  HotkeyTarget* target() const { return target_; }

  void resetForTesting();

 private:
  bool foreground_ = true;
  HotkeyTarget* target_ = nullptr;
};

}  // namespace tavrune
