#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tavrune {

// A dialog of the meeting flows over `context`'s window, at least 340 wide,
// with its title; `column` receives the layout to fill. Deleted on close.
QDialog* meetingDialog(QWidget* context, const QString& name, const QString& title, QVBoxLayout** column);

// One of its text buttons; `red` for the one that ends something.
QPushButton* meetingDialogButton(const QString& label, const QString& name, QDialog* dialog, bool red = false);

// A link shown bold and selectable, so it can be copied by hand too.
QWidget* meetingLinkText(const QString& link, const QString& name, QWidget* parent);

}  // namespace tavrune
