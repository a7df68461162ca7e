/*
 * Shows the account's buttons and runs the actions behind them as coroutines. The form-based
 * actions follow one path: ask in a dialog, stop unless the user confirmed, call the account
 * controller, then report an error or act on the success. The section can be destroyed during a
 * wait, so the actions that use it afterwards take a QPointer first and test it before going on.
 * Where an action both forgets the stored account and ends or replaces the session, forgetting
 * comes first.
 */
#include "features/home/settings/presentation/sections/account_section.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/app_kernel/server_error_text.h"
#include "core/json/json_read.h"
#include "core/session/session_notifier.h"
#include "features/account/account/presentation/controllers/account_controller.h"
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/sections/settings_form_dialog.h"
#include "features/home/settings/presentation/sections/two_factor_flow.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/dialogs/email_verify_dialog.h"
#include "shared/responsive/responsive_context.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_context_menu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The answer value of the confirming button in each form; cancel is 0, and whatever is not 1 ends
// the action.
constexpr int kFormYes = 1;

// A row of buttons that wraps onto further lines; kept simple with a grid
// of as many columns as fit the usual width.
QWidget* accountButtonRow(QWidget* parent, const QList<QPushButton*>& buttons) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("account_buttons"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* row = nullptr;
  for (int i = 0; i < buttons.size(); ++i) {
    // Starts a new line at 0, 3, 6 and so on: nine buttons give three full lines, seven give 3, 3
    // and 1. The finished line gets its stretch first, which keeps its buttons at the leading
    // edge.
    if (i % 3 == 0) {
      if (row) row->addStretch(1);
      row = new QHBoxLayout;
      v->addLayout(row);
    }
    // The buttons were made as children of the section; the box takes them over so they live and
    // move with it.
    buttons[i]->setParent(box);
    row->addWidget(buttons[i]);
  }
  if (row) row->addStretch(1);
  return box;
}

}  // namespace

AccountSection::AccountSection(std::shared_ptr<AccountController> account, std::shared_ptr<EmailVerifier> verifier,
                               std::optional<QString> token, std::optional<QString> username, QWidget* parent)
    : SettingsSection(parent),
      account_(std::move(account)),
      verifier_(std::move(verifier)),
      token_(std::move(token)),
      username_(std::move(username)) {
  setObjectName(QStringLiteral("account_section"));
  // Comes after the members are set, because build() reads token_ and username_ to choose the
  // buttons.
  refresh();
}

AccountSection::~AccountSection() = default;

// Which buttons appear depends on what is known: nine with token and user name, seven with only a
// token, six with neither.
void AccountSection::build(QVBoxLayout* column) {
  column->addWidget(settingsHeading(t(QStringLiteral("account")), this));
  QList<QPushButton*> buttons;
  const auto add = [this, &buttons](const char* key, const char* icon, std::function<void()> run, bool danger = false) {
    buttons << outlinedButton(QString::fromLatin1(key), QString::fromLatin1(icon), t(QString::fromLatin1(key)), std::move(run),
                              this, danger);
  };
  if (username_) add("change_username", "badge", [this] { changeUsername(); });
  add("change_email", "alternate_email", [this] { changeEmail(); });
  add("change_password", "lock_reset", [this] { changePassword(); });
  add("twofa_title", "shield", [this] { manage2fa(); });
  if (token_ && username_) add("dev_portal", "smart_toy", [this] { Q_EMIT pushRequested(QStringLiteral("/developer")); });
  if (token_) add("export_data", "download", [this] { exportData(); });
  add("del_acc", "delete_forever", [this] { deleteAccount(); }, true);
  add("switch_account", "switch_account", [this] { switchAccount(); });
  add("logout", "logout", [this] { logout(); }, true);
  column->addWidget(accountButtonRow(this, buttons));
  column->addStretch(1);
}

// The form starts with the present name, and an empty or unchanged answer ends here without a
// request. The name is trimmed before the comparison, so adding spaces around the old one counts
// as unchanged.
QCoro::Task<> AccountSection::changeUsername() {
  QPointer<AccountSection> self(this);
  auto dialog = runFormDialog(this, QStringLiteral("change_uname_h"), QString(),
                              {FormFieldSpec{QStringLiteral("new_uname"), false, username_.value_or(QString())}},
                              QStringLiteral("relogin_note"),
                              {FormButtonSpec{QStringLiteral("cancel"), 0}, FormButtonSpec{QStringLiteral("change"), kFormYes, true}});
  const FormAnswer answer = co_await dialog;
  if (!self || answer.answer != kFormYes || answer.values.isEmpty()) co_return;
  const QString name = answer.values.first().trimmed();
  if (name.isEmpty() || (username_ && name == *username_)) co_return;
  auto call = account_->changeUsername(name);
  const AccountReply reply = co_await call;
  if (!self) co_return;
  if (reply.status != 200) {
    showSnack(this, tServerError(json::text(reply.json.value(QStringLiteral("error"))), QStringLiteral("error_short")));
    co_return;
  }
  // A 200 reply may carry a new token and the name as the service settled it. With a token the
  // session goes on under that name, or under the typed one if the reply has none; without a token
  // the user is signed out and has to log in again.
  const QString token = json::text(reply.json.value(QStringLiteral("token")));
  const QString settled = json::text(reply.json.value(QStringLiteral("username")));
  // Drops the entry under the old name before the session takes the new one; otherwise the old
  // name would stay among the saved accounts.
  if (username_) Prefs::logout(*username_);
  showSnack(this, t(QStringLiteral("uname_changed")));
  if (token.isEmpty()) {
    session().signOut();
  } else {
    session().signIn(settled.isEmpty() ? name : settled, token);
  }
}

QCoro::Task<> AccountSection::changeEmail() {
  QPointer<AccountSection> self(this);
  auto dialog = runFormDialog(this, QStringLiteral("change_email"), QString(),
                              {FormFieldSpec{QStringLiteral("new_email"), false, QString()},
                               FormFieldSpec{QStringLiteral("cur_pw"), true, QString()}},
                              QString(),
                              {FormButtonSpec{QStringLiteral("cancel"), 0}, FormButtonSpec{QStringLiteral("save"), kFormYes, true}});
  const FormAnswer answer = co_await dialog;
  // The size test guards the two index reads below.
  if (!self || answer.answer != kFormYes || answer.values.size() < 2) co_return;
  const QString address = answer.values[0].trimmed();
  // Only the shape is checked here, and the address was trimmed first; the password goes out
  // exactly as typed.
  if (!isPlausibleEmail(address)) {
    showSnack(this, t(QStringLiteral("invalid_email")));
    co_return;
  }
  auto call = account_->changeEmail(address, answer.values[1]);
  const std::optional<QString> error = co_await call;
  if (!self) co_return;
  // A value here means failure, even when its text is empty; success is the absence of a value.
  if (error) {
    showSnack(this, tServerError(*error, QStringLiteral("error_occurred")));
    co_return;
  }
  // The address change has already gone through at this point, so without a verifier just the
  // confirmation dialog is left out.
  if (!verifier_) co_return;
  auto verify = showEmailVerifyDialog(this, token_.value_or(QString()), *verifier_);
  co_await verify;
}

QCoro::Task<> AccountSection::changePassword() {
  QPointer<AccountSection> self(this);
  auto dialog = runFormDialog(this, QStringLiteral("change_password"), QString(),
                              {FormFieldSpec{QStringLiteral("cur_pw"), true, QString()},
                               FormFieldSpec{QStringLiteral("new_pw"), true, QString()}},
                              QString(),
                              {FormButtonSpec{QStringLiteral("cancel"), 0}, FormButtonSpec{QStringLiteral("change"), kFormYes, true}});
  const FormAnswer answer = co_await dialog;
  if (!self || answer.answer != kFormYes || answer.values.size() < 2) co_return;
  auto call = account_->changePassword(answer.values[0], answer.values[1]);
  const AccountReply reply = co_await call;
  if (!self) co_return;
  if (reply.status != 200) {
    showSnack(this, tServerError(json::text(reply.json.value(QStringLiteral("error"))), QStringLiteral("error_short")));
    co_return;
  }
  const QString token = json::text(reply.json.value(QStringLiteral("token")));
  showSnack(this, t(QStringLiteral("pw_changed")));
  // A new token replaces the one in the session under the same name. Without one, or without a
  // known name, the session stays as it is.
  if (!token.isEmpty() && username_) session().signIn(*username_, token);
}

// Needs no pointer to the section, since nothing is read from it after the wait.
QCoro::Task<> AccountSection::manage2fa() {
  auto flow = manageTwoFactor(this, *account_);
  co_await flow;
}

QCoro::Task<> AccountSection::exportData() {
  if (!token_) co_return;
  QPointer<AccountSection> self(this);
  // An exception from the request or from building the dialog ends in the same short message as an
  // empty export.
  try {
    auto call = account_->exportData();
    const QString text = co_await call;
    if (!self) co_return;
    if (text.isEmpty()) {
      showSnack(this, t(QStringLiteral("an_error")));
      co_return;
    }
    // The button callbacks hold this pointer by value and test it, because it turns null when the
    // dialog is deleted, for instance along with the section that owns it.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("export_data_dialog"));
    dialog->setWindowTitle(t(QStringLiteral("export_data")));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(settingsBoldText(t(QStringLiteral("export_data")), dialog));
    auto* box = new QPlainTextEdit(dialog);
    box->setObjectName(QStringLiteral("export_text"));
    box->setReadOnly(true);
    box->setPlainText(text);
    box->setMinimumWidth(panelWidth(this, 500));
    installAppTextContextMenu(box);
    v->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(outlinedButton(QStringLiteral("copy"), QStringLiteral("content_copy"), t(QStringLiteral("copy")),
                                  [text, dialog] {
                                    QGuiApplication::clipboard()->setText(text);
                                    if (dialog) showSnack(dialog, t(QStringLiteral("copied")));
                                  },
                                  dialog));
    row->addWidget(filledButton(QStringLiteral("close_w"), t(QStringLiteral("close_w")),
                                [dialog] {
                                  if (dialog) dialog->accept();
                                },
                                dialog));
    v->addLayout(row);
    co_await awaitDialog(dialog);
  } catch (...) {
    if (self) showSnack(this, t(QStringLiteral("an_error")));
  }
}

QCoro::Task<> AccountSection::deleteAccount() {
  QPointer<AccountSection> self(this);
  auto dialog = runFormDialog(this, QStringLiteral("del_acc"), QStringLiteral("del_acc_warn"),
                              {FormFieldSpec{QStringLiteral("enter_pw_confirm"), true, QString()}}, QString(),
                              {FormButtonSpec{QStringLiteral("cancel"), 0},
                               FormButtonSpec{QStringLiteral("del_acc"), kFormYes, true, true}});
  const FormAnswer answer = co_await dialog;
  if (!self || answer.answer != kFormYes || answer.values.isEmpty()) co_return;
  auto call = account_->deleteAccount(answer.values.first());
  const bool ok = co_await call;
  if (!self) co_return;
  if (!ok) {
    showSnack(this, t(QStringLiteral("wrong_pw")));
    co_return;
  }
  // The stored entry goes first, then the session, so the deleted account is not left among the
  // saved ones.
  if (username_) Prefs::logout(*username_);
  session().signOut();
}

QCoro::Task<> AccountSection::switchAccount() {
  QPointer<AccountSection> self(this);
  auto ask = confirmAction(this, t(QStringLiteral("switch_account_q")));
  const bool yes = co_await ask;
  if (!self || !yes) co_return;
  // The stored token stays: the account remains among the saved ones.
  session().signOut();
}

QCoro::Task<> AccountSection::logout() {
  QPointer<AccountSection> self(this);
  auto ask = confirmAction(this, t(QStringLiteral("logout_q")));
  const bool yes = co_await ask;
  if (!self || !yes) co_return;
  // This is what sets logging out apart from switching accounts: the stored entry is removed, so
  // the account does not stay among the saved ones.
  if (username_) Prefs::logout(*username_);
  session().signOut();
}

}  // namespace tavrune
