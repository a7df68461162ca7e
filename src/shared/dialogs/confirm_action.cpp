/*
 * Builds a plain confirmation dialog and turns its result into a bool. The short overload forwards
 * to the long one, which hands the built dialog to awaitDialog; that shows it, waits and deletes
 * it, so nothing here frees it.
 */
#include "shared/dialogs/confirm_action.h"

#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "core/app_kernel/l10n.h"
#include "shared/theme/button_variant.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// An empty title adds no heading, and an empty confirmText falls back to the translated "confirm";
// the short overload relies on both.
QDialog* buildConfirmDialog(QWidget* window, const QString& message, const QString& title, const QString& confirmText) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("confirmActionDialog"));
  dialog->setMinimumWidth(320);
  dialog->setMaximumWidth(520);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(16);
  if (!title.isEmpty()) addDialogTitle(dialog, column, title);
  auto* text = new QLabel(message, dialog);
  text->setObjectName(QStringLiteral("confirmMessage"));
  text->setTextFormat(Qt::PlainText);  // messages can carry user and guild names
  text->setWordWrap(true);
  column->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("confirmCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* confirm = new QPushButton(confirmText.isEmpty() ? t(QStringLiteral("confirm")) : confirmText, dialog);
  confirm->setObjectName(QStringLiteral("confirmOk"));
  setButtonVariant(confirm, ButtonVariant::dangerText);
  row->addWidget(cancel);
  row->addWidget(confirm);
  column->addLayout(row);
  // These two connections set the result that confirmAction compares with Accepted.
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

}  // namespace

QCoro::Task<bool> confirmAction(QWidget* context, QString message) {
  return confirmAction(context, std::move(message), QString(), QString());
}

QCoro::Task<bool> confirmAction(QWidget* context, QString message, QString title, QString confirmText) {
  // Without a context nothing is shown and the answer counts as a refusal.
  if (!context) co_return false;
  // The parent is the top-level window, not the context itself, so a context deep inside a page
  // still gets a dialog over the whole window.
  const int result = co_await awaitDialog(buildConfirmDialog(context->window(), message, title, confirmText));
  co_return result == QDialog::Accepted;
}

}  // namespace tavrune
