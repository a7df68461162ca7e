#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrune {

class EmailVerifier;

// The dialog behind showEmailVerifyDialog: it accepts once the service took
// the code; failures show in the field's error line and the dialog stays.
class EmailVerifyDialogView : public QDialog {
  Q_OBJECT
 public:
  EmailVerifyDialogView(QString token, EmailVerifier& verifier, QWidget* parent);

  QString message() const { return message_; }

 private:
  QCoro::Task<> verify();
  QCoro::Task<> resend();
  void setMessage(const QString& message);

  QString token_;
  EmailVerifier& verifier_;
  QLineEdit* code_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* verifyButton_ = nullptr;
  bool verifying_ = false;
  QString message_;
};

}  // namespace tavrune
