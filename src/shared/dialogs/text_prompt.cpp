#include "shared/dialogs/text_prompt.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/pane_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

namespace {

QLabel* promptHeading(const QString& text, QWidget* parent) {
  auto* heading = plainLabel(text, parent);
  QFont f = heading->font();
  f.setBold(true);
  f.setPixelSize(16);
  heading->setFont(f);
  alignWithLayout(heading);
  return heading;
}

}  // namespace

QDialog* buildTextPrompt(QWidget* context, const QString& title, const QString& label, const QString& initial,
                         const QString& acceptKey, const QString& hint, bool enterConfirms) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(QStringLiteral("text_prompt"));
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(340);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(12);
  auto* heading = promptHeading(title, dialog);
  column->addWidget(heading);
  if (!label.isEmpty()) column->addWidget(plainLabel(label, dialog));
  auto* field = new QLineEdit(initial, dialog);
  field->setObjectName(QStringLiteral("text_prompt_field"));
  field->setPlaceholderText(hint.isEmpty() ? label : hint);
  column->addWidget(field);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("text_prompt_cancel"));
  cancel->setAutoDefault(false);
  setButtonVariant(cancel, ButtonVariant::text);
  auto* ok = new QPushButton(L10n::t(acceptKey), dialog);
  ok->setObjectName(QStringLiteral("text_prompt_ok"));
  ok->setAutoDefault(false);
  setButtonVariant(ok, ButtonVariant::text);
  row->addWidget(cancel);
  row->addWidget(ok);
  column->addLayout(row);
  // Enter in the one line confirms, as the prompt's button does.
  if (enterConfirms) QObject::connect(field, &QLineEdit::returnPressed, ok, &QPushButton::click);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  field->setFocus();
  return dialog;
}

QCoro::Task<std::optional<QString>> promptText(QWidget* context, QString title, QString label, QString initial,
                                               QString acceptKey, QString hint, bool enterConfirms) {
  if (!context) co_return std::nullopt;
  QDialog* dialog = buildTextPrompt(context, title, label, initial, acceptKey, hint, enterConfirms);
  QPointer<QLineEdit> field = dialog->findChild<QLineEdit*>(QStringLiteral("text_prompt_field"));
  // The answer is read before the dialog is deleted.
  auto answer = std::make_shared<QString>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [field, answer] {
    if (field) *answer = field->text().trimmed();
  });
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

}  // namespace tavrune
