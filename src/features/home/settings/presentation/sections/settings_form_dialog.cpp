/*
 * Builds a small form dialog from lists of field and button descriptions and returns the outcome
 * to a waiting coroutine. A button press first records its number and the field texts in the
 * dialog, then closes it. The finished handler copies that record out, so the caller gets its
 * answer even if the dialog no longer exists when the coroutine resumes.
 */
#include "features/home/settings/presentation/sections/settings_form_dialog.h"

#include "core/app_kernel/l10n.h"
#include "features/home/settings/presentation/sections/settings_widgets.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/brand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

SettingsFormDialog::SettingsFormDialog(QWidget* parent, const QString& titleKey, const QString& textKey,
                                       const QList<FormFieldSpec>& fields, const QString& noteKey,
                                       const QList<FormButtonSpec>& buttons)
    : QDialog(parent) {
  setObjectName(titleKey + QStringLiteral("_dialog"));
  setWindowTitle(t(titleKey));
  setMinimumWidth(360);
  auto* v = new QVBoxLayout(this);
  QLabel* title = settingsBoldText(t(titleKey), this);
  v->addWidget(title);
  if (!textKey.isEmpty()) v->addWidget(settingsPlainLabel(t(textKey), this));
  for (const FormFieldSpec& spec : fields) {
    v->addWidget(settingsSmallText(t(spec.name), this));
    QLineEdit* edit = settingsField(spec.name, t(spec.name), this);
    edit->setText(spec.initial);
    if (spec.secret) {
      edit->setEchoMode(QLineEdit::Password);
      edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    }
    // Values are later read in this order, so the texts line up with the caller's field list.
    fields_.append(edit);
    v->addWidget(edit);
  }
  if (!noteKey.isEmpty()) v->addWidget(settingsSmallText(t(noteKey), this));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (const FormButtonSpec& b : buttons) {
    const int value = b.answer;
    // The answer must be complete before accept() or reject(), because both emit finished, where
    // runFormDialog() copies it. Answer 0 also records the texts, while closing without a button
    // leaves 0 and an empty list, so callers should test the number before using the values.
    auto finish = [this, value] {
      answer_.answer = value;
      answer_.values.clear();
      for (QLineEdit* f : fields_) answer_.values << f->text();
      if (value == 0) {
        reject();
      } else {
        accept();
      }
    };
    QPushButton* button = b.main ? filledButton(b.key, t(b.key), finish, this)
                                 : outlinedButton(b.key, QString(), t(b.key), finish, this, b.danger);
    // outlinedButton takes the danger flag itself; filledButton is given none, so a main red
    // button is styled here.
    if (b.danger && b.main) {
      button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 6px; padding: 8px 16px; }")
                                .arg(QColor(brand::kDanger).name()));
    }
    row->addWidget(button);
  }
  v->addLayout(row);
  if (!fields_.isEmpty()) fields_.first()->setFocus();
}

QCoro::Task<FormAnswer> runFormDialog(QWidget* parent, QString titleKey, QString textKey, QList<FormFieldSpec> fields,
                                      QString noteKey, QList<FormButtonSpec> buttons) {
  // Shared between the handler and this coroutine, so the result does not depend on the dialog's
  // lifetime.
  auto answer = std::make_shared<FormAnswer>();
  QPointer<SettingsFormDialog> dialog = new SettingsFormDialog(parent, titleKey, textKey, fields, noteKey, buttons);
  QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog] {
    if (dialog) *answer = dialog->answer();
  });
  co_await awaitDialog(dialog);
  co_return *answer;
}

}  // namespace tavrune
