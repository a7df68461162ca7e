/*
 * Declares the settings section for account actions, which works on shared controllers and on the
 * token and user name it was given when built.
 */
#pragma once

#include "features/home/settings/presentation/sections/settings_widgets.h"

#include <QPointer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tavrune {

class AccountController;
class EmailVerifier;

// The account category: user name, e-mail, password, second factor,
// developer portal, data export, deletion, account switch and sign-out.
class AccountSection : public SettingsSection {
  Q_OBJECT
 public:
  AccountSection(std::shared_ptr<AccountController> account, std::shared_ptr<EmailVerifier> verifier,
                 std::optional<QString> token, std::optional<QString> username, QWidget* parent = nullptr);
  ~AccountSection() override;

  QCoro::Task<> changeUsername();
  QCoro::Task<> changeEmail();
  QCoro::Task<> changePassword();
  QCoro::Task<> manage2fa();
  QCoro::Task<> exportData();
  QCoro::Task<> deleteAccount();
  QCoro::Task<> switchAccount();
  QCoro::Task<> logout();

 Q_SIGNALS:
  void pushRequested(const QString& location);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  std::shared_ptr<AccountController> account_;
  // May be null: changing the e-mail then ends without the confirmation dialog.
  std::shared_ptr<EmailVerifier> verifier_;
  // Fixed for the section's life; a changed session does not update them, and an absent value
  // hides the buttons that need it.
  std::optional<QString> token_;
  std::optional<QString> username_;
};

}  // namespace tavrune
