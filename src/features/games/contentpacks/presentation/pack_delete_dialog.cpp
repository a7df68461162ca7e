/*
 * Asks the user to confirm a pack's deletion and hands the answer back to the awaiting coroutine.
 * The two buttons end the dialog through reject() or accept(), and the result code becomes the
 * bool. Nothing is deleted here; the caller acts on the answer.
 */
#include "features/games/contentpacks/presentation/pack_delete_dialog.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/button_variant.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QCoro::Task<bool> confirmPackDelete(QWidget* context, QString title) {
  if (!context) co_return false;
  // The dialog belongs to the top-level window, so it does not go away with `context`, which is
  // not used again after this line.
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("cp_delete_dialog"));
  dialog->setMinimumWidth(320);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(16);
  addDialogTitle(dialog, column, L10n::t(QStringLiteral("cp_delete_q")));
  auto* text = new QLabel(title, dialog);
  // A title is pack data, so any markup in it must show as typed.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("cp_delete_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* remove = new QPushButton(L10n::t(QStringLiteral("delete")), dialog);
  remove->setObjectName(QStringLiteral("cp_delete_yes"));
  setButtonVariant(remove, ButtonVariant::dangerText);
  row->addWidget(cancel);
  row->addWidget(remove);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await std::move(shown);
  // Closing with Escape also rejects, so it counts as a no.
  co_return result == QDialog::Accepted;
}

}  // namespace tavrune
