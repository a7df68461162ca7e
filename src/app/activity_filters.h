#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tavrune {

// Marks the user active on every key press (not on repeats or releases),
// and has the heap trimmed once the keys have been quiet a moment (repeats
// too). Answers "not handled", so keys still reach the focused view.
class KeyActivityFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Marks the user active on every pointer press and wheel scroll inside
// `window`, overlays included, and has the heap trimmed once they have been
// quiet a moment; a press also unlocks audio playback once. Moves mark
// nothing. Every event goes on to the views.
class PointerActivityFilter : public QObject {
  Q_OBJECT
 public:
  explicit PointerActivityFilter(QWidget* window, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool inWindow(QObject* watched) const;

  QPointer<QWidget> window_;
};

// Tells `onLifecycle` when the main window goes out of sight (minimised or
// hidden to the tray) and comes back: the application state does not
// change for either on X11, so the background steps would never run.
// Every event goes on to the window.
class WindowLifecycleFilter : public QObject {
  Q_OBJECT
 public:
  enum class Change { Hidden, Shown };
  WindowLifecycleFilter(QWidget* window, std::function<void(Change)> onChange, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void(Change)> onChange_;
};

}  // namespace tavrune
