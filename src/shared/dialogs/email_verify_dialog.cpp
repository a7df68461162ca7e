/*
 * Shows the e-mail verification dialog and runs its requests as coroutines. A click starts verify
 * or resend, which awaits the EmailVerifier and reports through setMessage; only a status of 200
 * from verify accepts the dialog. Because the dialog can be deleted during a request, each
 * coroutine checks a guarded pointer before it touches a member again. showEmailVerifyDialog turns
 * the dialog's result into a bool.
 */
#include "shared/dialogs/email_verify_dialog.h"

#include "core/app_kernel/l10n.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/email_verify_dialog_view.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/text_context_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QColor white(qreal alpha) {
  QColor c(Qt::white);
  c.setAlphaF(alpha);
  return c;
}

void setTextColour(QWidget* w, const QColor& c) {
  setTextColor(w, c);
}

}  // namespace

EmailVerifyDialogView::EmailVerifyDialogView(QString token, EmailVerifier& verifier, QWidget* parent)
    : QDialog(parent), token_(std::move(token)), verifier_(verifier) {
  setObjectName(QStringLiteral("emailVerifyDialog"));
  setWindowTitle(t(QStringLiteral("verify_email_title")));
  // The object name in the selector keeps this background off other dialogs and the child widgets.
  setStyleSheet(QStringLiteral("QDialog#emailVerifyDialog { background: #23272A; }"));
  setMinimumWidth(380);
  setMaximumWidth(520);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(0);
  auto* title = new QLabel(t(QStringLiteral("verify_email_title")), this);
  title->setObjectName(QStringLiteral("verifyTitle"));
  QFont tf = title->font();
  tf.setPixelSize(20);
  tf.setWeight(QFont::DemiBold);
  title->setFont(tf);
  setTextColour(title, Qt::white);
  column->addWidget(title);
  column->addSpacing(14);

  auto* sub = new QLabel(t(QStringLiteral("verify_email_sub")), this);
  sub->setObjectName(QStringLiteral("verifySub"));
  sub->setWordWrap(true);
  QFont sf = sub->font();
  sf.setPixelSize(13);
  sub->setFont(sf);
  setTextColour(sub, white(0.70));
  column->addWidget(sub);
  column->addSpacing(12);

  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("verifyCode"));
  code_->setPlaceholderText(t(QStringLiteral("twofa_code")));
  // Only a hint for on-screen keyboards; it does not stop other characters from being typed or
  // pasted.
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  installAppTextContextMenu(code_);
  column->addWidget(code_);
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("verifyError"));
  error_->setTextFormat(Qt::PlainText);
  error_->setWordWrap(true);
  setTextColour(error_, QColor(0xF2, 0x8B, 0x82));
  // Hidden until setMessage has something to show.
  error_->hide();
  column->addSpacing(4);
  column->addWidget(error_);
  column->addSpacing(20);

  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addStretch(1);
  auto* resendButton = new QPushButton(t(QStringLiteral("resend")), this);
  resendButton->setObjectName(QStringLiteral("verifyResend"));
  setButtonVariant(resendButton, ButtonVariant::text);
  auto* laterButton = new QPushButton(t(QStringLiteral("later")), this);
  laterButton->setObjectName(QStringLiteral("verifyLater"));
  setButtonVariant(laterButton, ButtonVariant::text);
  auto* verifyButton = new QPushButton(t(QStringLiteral("verify")), this);
  verifyButton->setObjectName(QStringLiteral("verifySubmit"));
  // Enter anywhere in the dialog clicks the default button; the field has no
  // Enter handler of its own, or one key press would send the code twice.
  verifyButton->setDefault(true);
  verifyButton_ = verifyButton;
  row->addWidget(resendButton);
  row->addWidget(laterButton);
  row->addWidget(verifyButton);
  column->addLayout(row);

  connect(verifyButton, &QPushButton::clicked, this, [this] { verify(); });
  connect(resendButton, &QPushButton::clicked, this, [this] { resend(); });
  // Putting it off rejects the dialog, so the caller gets false, as with Escape.
  connect(laterButton, &QPushButton::clicked, this, &QDialog::reject);
}

QCoro::Task<> EmailVerifyDialogView::verify() {
  // A code is good for one use: while one check is out, nothing else is sent.
  if (verifying_) co_return;
  // Set before the first suspension, so a second click or Enter during the request returns at the
  // check above.
  verifying_ = true;
  verifyButton_->setEnabled(false);
  QPointer<EmailVerifyDialogView> self(this);
  const int status = co_await verifier_.verifyEmail(token_, code_->text().trimmed());
  // If the dialog is gone, even resetting verifying_ would write to freed memory.
  if (!self) co_return;
  verifying_ = false;
  verifyButton_->setEnabled(true);
  if (status == 200) {
    // The user may have closed the dialog while the request was out. Its result is already decided
    // then, so it is not accepted afterwards.
    if (isVisible()) accept();
    co_return;
  }
  // Every other status ends here, including 0 for no HTTP answer, and the button is enabled again
  // for another try.
  setMessage(t(QStringLiteral("invalid_code")));
}

// Runs independently of verifying_, so a new code can be requested while a check is out.
QCoro::Task<> EmailVerifyDialogView::resend() {
  QPointer<EmailVerifyDialogView> self(this);
  const int status = co_await verifier_.resendVerification(token_);
  if (!self) co_return;
  setMessage(status == 200 ? t(QStringLiteral("code_resent")) : t(QStringLiteral("error_short")));
}

// Shows the message below the field, replacing the one before; an empty message hides the line and
// clears the field's error state.
void EmailVerifyDialogView::setMessage(const QString& message) {
  message_ = message;
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
  code_->setProperty("error", !message.isEmpty());
  // A style sheet rule that depends on a dynamic property is not evaluated again when the property
  // changes; unpolish and polish force that.
  code_->style()->unpolish(code_);
  code_->style()->polish(code_);
}

// Without a context no dialog opens and the answer is false. The token is moved into the dialog,
// which keeps it for both requests, while the verifier is held by reference.
QCoro::Task<bool> showEmailVerifyDialog(QWidget* context, QString token, EmailVerifier& verifier) {
  if (!context) co_return false;
  auto* dialog = new EmailVerifyDialogView(std::move(token), verifier, context->window());
  co_return co_await awaitDialog(dialog) == QDialog::Accepted;
}

}  // namespace tavrune
