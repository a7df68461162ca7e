#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrune {

// What the dialog needs of the sign-in layer; the auth controller provides
// it. Both answer the HTTP status (0 when there was none).
class EmailVerifier {
 public:
  virtual ~EmailVerifier() = default;
  virtual QCoro::Task<int> verifyEmail(QString token, QString code) = 0;
  virtual QCoro::Task<int> resendVerification(QString token) = 0;
};

// The e-mail verification dialog; completes true when the code was accepted.
// `verifier` must outlive the dialog.
QCoro::Task<bool> showEmailVerifyDialog(QWidget* context, QString token, EmailVerifier& verifier);

}  // namespace tavrune
