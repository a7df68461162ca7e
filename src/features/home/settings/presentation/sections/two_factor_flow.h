#pragma once

#include "features/home/settings/domain/qr_matrix.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace tavrune {

class AccountController;

// A QR symbol drawn black on a white square with a margin of 8 px.
class QrCodeView : public QWidget {
  Q_OBJECT
 public:
  QrCodeView(const QString& text, int side, QWidget* parent = nullptr);
  bool valid() const { return matrix_.has_value(); }
  // The symbol at `side` pixels, for looking at (and decoding in tests).
  QImage render(int side) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QrMatrix> matrix_;
};

// Turning the second factor on: the QR code and the secret, then a first
// code. Stays open until a code is accepted or the user cancels.
class TwoFactorSetupDialog : public QDialog {
  Q_OBJECT
 public:
  TwoFactorSetupDialog(AccountController& account, QString secret, QString uri, QWidget* parent = nullptr);

  const QStringList& backupCodes() const { return codes_; }
  QLineEdit* codeField() const { return code_; }
  QString errorText() const;
  QCoro::Task<> verify();

 private:
  void setError(const QString& text);

  QPointer<AccountController> account_;
  QLineEdit* code_ = nullptr;
  QLabel* error_ = nullptr;
  QStringList codes_;
};

// The second factor's flows of the account category.
QCoro::Task<> manageTwoFactor(QWidget* page, AccountController& account);
QCoro::Task<> showBackupCodes(QWidget* page, QStringList codes);

}  // namespace tavrune
