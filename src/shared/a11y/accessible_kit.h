#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

namespace tavrune {

// Installs, once per process, what makes the client usable by keyboard and
// assistive technology alike:
// - the interfaces of painted widgets (PaintedContent) and of marked plain
//   widgets (AccessibleControl);
// - an icon button without text is named by its tooltip, and follows it;
// - Enter presses a focused button, as Space does (check boxes and radio
//   buttons keep Enter for their dialog);
// - the focus ring (FocusRing).
// The main window calls it; tests of single widgets call it too.
void installAccessibleKit();

// Marks `keys` as on-screen keys that repeat the keyboard for a field: they
// stay out of the Tab order (thirty stops between the field and the rest of
// the page), and the field takes the same letters from the keyboard.
void markOnScreenKeys(QWidget* keys);
bool areOnScreenKeys(const QWidget* widget);

// The factory installed above (tests call it to see what a widget gets).
QAccessibleInterface* tavruneAccessibleFactory(const QString& className, QObject* object);

}  // namespace tavrune
