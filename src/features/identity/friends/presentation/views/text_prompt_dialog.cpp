/*
 * Asks the user for one or more short texts in a dialog and hands them back through a coroutine.
 * buildTextPrompt lays out the fields and names them by index; askTexts shows that dialog, finds
 * the fields again by those names and collects their texts; askText narrows the result to the
 * first one. The index in the object name is therefore the link between building and reading, and
 * both sides must use the same pattern.
 */
#include "features/identity/friends/presentation/views/text_prompt_dialog.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

QDialog* buildTextPrompt(QWidget* context, const TextPromptSpec& spec) {
  // Parented to the whole window and not to the widget that asked; without a context the dialog is
  // a top-level window of its own.
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(spec.objectName);
  dialog->setWindowTitle(t(spec.titleKey));
  dialog->setMinimumWidth(340);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(12);
  auto* title = new QLabel(t(spec.titleKey), dialog);
  title->setObjectName(QStringLiteral("prompt_title"));
  QFont font = title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  title->setFont(font);
  column->addWidget(title);
  QLineEdit* focus = nullptr;
  for (int i = 0; i < spec.fields.size(); ++i) {
    const TextPromptField& f = spec.fields[i];
    if (!f.labelKey.isEmpty()) column->addWidget(new QLabel(t(f.labelKey), dialog));
    auto* edit = new QLineEdit(f.initial, dialog);
    edit->setObjectName(QStringLiteral("prompt_field_%1").arg(i));
    if (!f.hintKey.isEmpty()) edit->setPlaceholderText(t(f.hintKey));
    QObject::connect(edit, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    column->addWidget(edit);
    // The first field is the fallback, and a later field marked `focused` replaces it. With the
    // flags false, true, true the third field ends up with the focus, since the last marked one
    // wins.
    if (f.focused || !focus) focus = edit;
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("prompt_cancel"));
  // QDialog lets Enter press an auto-default button, and that could be cancel. With it off on both
  // buttons, Enter in a field acts through returnPressed alone.
  cancel->setAutoDefault(false);
  setButtonVariant(cancel, ButtonVariant::text);
  auto* ok = new QPushButton(t(spec.okKey), dialog);
  ok->setObjectName(QStringLiteral("prompt_ok"));
  ok->setAutoDefault(false);
  setButtonVariant(ok, ButtonVariant::filled);
  row->addWidget(cancel);
  row->addWidget(ok);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  // Waits for the event loop, so the focus is set after the caller has had the chance to show the
  // dialog. The field is also the timer's context object: if it is destroyed first, the call is
  // dropped.
  if (focus) QTimer::singleShot(0, focus, [focus] { focus->setFocus(); });
  return dialog;
}

QCoro::Task<std::optional<QStringList>> askTexts(QWidget* context, TextPromptSpec spec) {
  // No widget to ask from counts as a cancel.
  if (!context) co_return std::nullopt;
  QDialog* dialog = buildTextPrompt(context, spec);
  // The dialog is deleted by awaitDialog, so the texts are read as it finishes.
  auto texts = std::make_shared<QStringList>();
  // finished is emitted for accept and reject alike, so the texts are collected either way and the
  // result code below decides whether they are used. A field that isn't found adds an empty
  // string, which keeps the list positions equal to the field indexes.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, texts, n = spec.fields.size()] {
    for (int i = 0; i < n; ++i) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("prompt_field_%1").arg(i));
      texts->append(edit ? edit->text().trimmed() : QString());
    }
  });
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *texts;
}

QCoro::Task<std::optional<QString>> askText(QWidget* context, TextPromptSpec spec) {
  QCoro::Task<std::optional<QStringList>> asked = askTexts(context, std::move(spec));
  const std::optional<QStringList> texts = co_await asked;
  // The empty check covers a spec without fields, where first() would have nothing to answer. A
  // field confirmed while blank is different: it yields an empty string, not none.
  if (!texts || texts->isEmpty()) co_return std::nullopt;
  co_return texts->first();
}

}  // namespace tavrune
