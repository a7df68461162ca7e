/*
 * Runs the ban appeal from form to submission as one coroutine. It builds a dialog prefilled with
 * the known username and email, waits for it to close, and passes the trimmed fields to the
 * moderation controller. The result is empty when nothing was submitted or the calling widget has
 * gone, and otherwise says whether the appeal was sent. The controller is held by reference across
 * both waits, so the caller must keep it alive until the task ends.
 */
#include "features/auth/presentation/widgets/ban_appeal.h"

#include "core/app_kernel/l10n.h"
#include "features/auth/presentation/widgets/auth_dialog_frame.h"
#include "features/moderation/presentation/controllers/moderation_controller.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/widgets/text_context_menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

struct AppealForm {
  QString username;
  QString email;
  QString message;
};

}  // namespace

QCoro::Task<std::optional<bool>> runBanAppeal(QWidget* context, QString username, QString email,
                                              ModerationController& moderation) {
  if (!context) co_return std::nullopt;
  // The widget may be destroyed during either wait; the QPointer then turns null, and is checked
  // after each one.
  QPointer<QWidget> page(context);
  auto* dialog = new AuthDialogFrame(QStringLiteral("appealDialog"), QStringLiteral("appeal_title"), context->window());
  auto* name = dialog->addField(QStringLiteral("appealUsername"), QStringLiteral("username"));
  name->setText(username);
  auto* mail = dialog->addField(QStringLiteral("appealEmail"), QStringLiteral("email"));
  mail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  mail->setText(email);
  auto* label = new QLabel(t(QStringLiteral("appeal_message")), dialog);
  label->setTextFormat(Qt::PlainText);
  dialog->content()->addWidget(label);
  auto* message = new QPlainTextEdit(dialog);
  message->setObjectName(QStringLiteral("appealMessage"));
  // Room for three lines plus 16 pixels: a line spacing of 18 gives 18 * 3 + 16 = 70.
  message->setFixedHeight(message->fontMetrics().lineSpacing() * 3 + 16);
  installAppTextContextMenu(message);
  dialog->content()->addWidget(message);
  auto* cancel = dialog->addAction(QStringLiteral("appealCancel"), QStringLiteral("cancel"));
  auto* send = dialog->addAction(QStringLiteral("appealSend"), QStringLiteral("send"), true);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(send, &QPushButton::clicked, dialog, &QDialog::accept);
  AppealForm form;
  // The fields are copied while the dialog's widgets still exist, so nothing after the wait
  // touches them. The form lives in the coroutine frame, which keeps the captured reference valid
  // during suspension.
  QObject::connect(dialog, &QDialog::accepted, dialog, [&form, name, mail, message] {
    form = {name->text().trimmed(), mail->text().trimmed(), message->toPlainText().trimmed()};
  });
  const int result = co_await awaitDialog(dialog);
  if (!page || result != QDialog::Accepted) co_return std::nullopt;
  // Text of spaces alone is empty after trimming and gives the same answer as a cancel. The email
  // may be empty.
  if (form.username.isEmpty() || form.message.isEmpty()) co_return std::nullopt;
  const bool sent = co_await moderation.submitAppeal(form.username, form.email, form.message);
  if (!page) co_return std::nullopt;
  co_return sent;
}

}  // namespace tavrune
