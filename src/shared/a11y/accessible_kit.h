#pragma once

class QAccessibleInterface;
class QObject;
class QString;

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

// The factory installed above (tests call it to see what a widget gets).
QAccessibleInterface* tavruneAccessibleFactory(const QString& className, QObject* object);

}  // namespace tavrune
