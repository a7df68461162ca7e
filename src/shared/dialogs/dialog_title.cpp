/*
 * Sets the window title and appends a matching heading label to the given column, so callers add
 * it before the parts that belong below it.
 */
#include "shared/dialogs/dialog_title.h"

#include "shared/theme/theme.h"
#include "shared/widgets/pane_parts.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

void addDialogTitle(QDialog* dialog, QVBoxLayout* column, const QString& title) {
  dialog->setWindowTitle(title);
  auto* heading = plainLabel(title, dialog);
  heading->setObjectName(QStringLiteral("dialog_title"));
  heading->setFont(currentTheme().text.titleLarge);
  column->addWidget(heading);
}

}  // namespace tavrune
