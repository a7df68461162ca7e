/*
 * Builds the shared pieces of the meeting dialogs: the titled shell, its buttons and the bold link
 * text. The shell comes back unopened with its layout in `column`, so a caller fills that layout
 * first and then calls open() itself.
 */
#include "features/voice/meetings/presentation/meeting_host/meeting_dialog.h"

#include "shared/dialogs/dialog_title.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/pane_parts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QDialog* meetingDialog(QWidget* context, const QString& name, const QString& title, QVBoxLayout** column) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(name);
  // Closing frees the dialog and its children, so code that may run after a close, such as a
  // coroutine back from a wait, has to hold it through a QPointer.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setMinimumWidth(340);
  *column = new QVBoxLayout(dialog);
  (*column)->setContentsMargins(24, 20, 16, 12);
  (*column)->setSpacing(12);
  addDialogTitle(dialog, *column, title);
  return dialog;
}

QPushButton* meetingDialogButton(const QString& label, const QString& name, QDialog* dialog, bool red) {
  auto* b = new QPushButton(label, dialog);
  b->setObjectName(name);
  setButtonVariant(b, red ? ButtonVariant::filled : ButtonVariant::text);
  if (red) b->setStyleSheet(QStringLiteral("QPushButton{background:#ED4245;color:white;}"));
  return b;
}

QWidget* meetingLinkText(const QString& link, const QString& name, QWidget* parent) {
  QLabel* label = plainLabel(link, parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet(QStringLiteral("font-weight:700;"));
  return label;
}

}  // namespace tavrune
