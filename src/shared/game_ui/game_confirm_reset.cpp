#include "shared/game_ui/game_confirm_reset.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QDialog* buildGameResetDialog(QWidget* window) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("gameResetDialog"));
  dialog->setMinimumWidth(300);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(16);
  auto* title = new QLabel(L10n::t(QStringLiteral("g_reset_q")), dialog);
  QFont f = title->font();
  f.setBold(true);
  f.setPixelSize(16);
  title->setFont(f);
  title->setWordWrap(true);
  column->addWidget(title);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("gameResetCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  auto* confirm = new QPushButton(L10n::t(QStringLiteral("g_new_game")), dialog);
  confirm->setObjectName(QStringLiteral("gameResetConfirm"));
  confirm->setStyleSheet(QStringLiteral("QPushButton{background:#E23B3B;color:white;border:none;border-radius:6px;"
                                        "padding:6px 14px;font-weight:bold;}"));
  row->addWidget(cancel);
  row->addWidget(confirm);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

}  // namespace

QCoro::Task<> gameConfirmReset(QWidget* context, std::function<void()> onConfirm) {
  if (!context) co_return;
  const QPointer<QWidget> page(context);
  QDialog* dialog = buildGameResetDialog(context->window());
  // The question belongs to its page: a page closed meanwhile takes the
  // dialog with it, and an answer that still comes acts on nothing.
  QObject::connect(context, &QObject::destroyed, dialog, &QDialog::reject);
  const int result = co_await awaitDialog(dialog);
  if (!page) co_return;
  if (result == QDialog::Accepted && onConfirm) onConfirm();
}

}  // namespace tavrune
