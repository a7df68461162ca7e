#pragma once

#include <QString>

class QDialog;
class QVBoxLayout;

namespace tavrune {

// A dialog's heading: the title, shown as plain text in the theme's title
// font, and the window title.
void addDialogTitle(QDialog* dialog, QVBoxLayout* column, const QString& title);

}  // namespace tavrune
