#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrune {

// The ring that shows which control has the keyboard focus: drawn around the
// focused widget while the focus came from the keyboard (Tab, arrows, a key
// that opened something), hidden after a click. One ring for the process; it
// sits above the focused widget as its sibling, lets the pointer through and
// follows the widget's moves. Lists and painted views mark their current row
// themselves and get no ring.
class FocusRing : public QWidget {
  Q_OBJECT
 public:
  // Follows the focus from now on; once per process.
  static void install();
  // The ring while it is shown, else null (tests look at it).
  static FocusRing* shown();

  QWidget* target() const { return target_; }

  // Whether `widget` gets the ring when it takes the focus by keyboard.
  static bool wants(const QWidget* widget);
  // Rings `widget` when it still has the focus and took it by keyboard, else
  // takes the ring away.
  static void follow(QWidget* widget, bool byKeyboard);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit FocusRing(QWidget* parent);
  void attach(QWidget* widget);
  void place();

  QPointer<QWidget> target_;
};

}  // namespace tavrune
