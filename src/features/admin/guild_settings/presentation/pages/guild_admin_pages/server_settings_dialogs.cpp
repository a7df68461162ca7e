#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "features/admin/guild_settings/domain/rules/server_settings_rules.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/pane_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QDialog* settingsDialogFrame(QWidget* context, const QString& name, const QString& title, QVBoxLayout** column) {
  auto* dialog = new QDialog(context ? context->window() : nullptr);
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(340);
  *column = new QVBoxLayout(dialog);
  (*column)->setContentsMargins(24, 20, 16, 12);
  (*column)->setSpacing(12);
  auto* heading = plainLabel(title, dialog);
  QFont f = heading->font();
  f.setBold(true);
  f.setPixelSize(17);
  heading->setFont(f);
  heading->setWordWrap(true);
  (*column)->addWidget(heading);
  return dialog;
}

// The "cancel" and accept buttons under a dialog, named <prefix>_cancel and
// <prefix>_ok.
void settingsDialogButtons(QDialog* dialog, QVBoxLayout* column, const QString& prefix, const QString& acceptKey,
                           bool danger) {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* cancel = new QPushButton(t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(prefix + QStringLiteral("_cancel"));
  cancel->setAutoDefault(false);
  setButtonVariant(cancel, ButtonVariant::text);
  auto* ok = new QPushButton(t(acceptKey), dialog);
  ok->setObjectName(prefix + QStringLiteral("_ok"));
  setButtonVariant(ok, danger ? ButtonVariant::dangerText : ButtonVariant::text);
  row->addWidget(cancel);
  row->addWidget(ok);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
}

namespace {

QString verificationLabel(int level) {
  static const char* keys[] = {"verif_none", "verif_low", "verif_medium", "verif_high"};
  if (level >= 0 && level < 4) return t(QString::fromLatin1(keys[level]));
  return QString::number(level);
}

}  // namespace

QDialog* buildSafetyDialog(QWidget* context, int verificationLevel, int minAccountAgeHours) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("safety_dialog"), t(QStringLiteral("safety_section")), &column);
  column->addWidget(plainLabel(t(QStringLiteral("verification_level")), dialog));
  auto* level = new QComboBox(dialog);
  level->setObjectName(QStringLiteral("safety_level"));
  for (int i = 0; i < 4; ++i) level->addItem(verificationLabel(i), i);
  if (verificationLevel < 0 || verificationLevel > 3) level->addItem(verificationLabel(verificationLevel), verificationLevel);
  level->setCurrentIndex(level->findData(verificationLevel));
  column->addWidget(level);
  column->addWidget(plainLabel(t(QStringLiteral("min_account_age")), dialog));
  auto* hours = new QLineEdit(QString::number(minAccountAgeHours), dialog);
  hours->setObjectName(QStringLiteral("safety_hours"));
  hours->setInputMethodHints(Qt::ImhDigitsOnly);
  column->addWidget(hours);
  auto* hint = plainLabel(t(QStringLiteral("safety_hint")), dialog);
  hint->setWordWrap(true);
  QFont small = hint->font();
  small.setPixelSize(12);
  hint->setFont(small);
  setTextColor(hint, currentTheme().onSurfaceVariant);
  column->addWidget(hint);
  settingsDialogButtons(dialog, column, QStringLiteral("safety"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<SafetyAnswer>> askSafety(QWidget* context, int verificationLevel, int minAccountAgeHours) {
  QPointer<QDialog> dialog = buildSafetyDialog(context, verificationLevel, minAccountAgeHours);
  auto* level = dialog->findChild<QComboBox*>(QStringLiteral("safety_level"));
  auto* hours = dialog->findChild<QLineEdit*>(QStringLiteral("safety_hours"));
  // Read as the dialog closes: it is gone once the wait ends.
  auto answer = std::make_shared<SafetyAnswer>();
  QObject::connect(dialog, &QDialog::finished, dialog, [answer, level, hours] {
    answer->verificationLevel = level->currentData().toInt();
    answer->hoursText = hours->text();
  });
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

QCoro::Task<std::optional<int>> askTimeoutMinutes(QWidget* context, QString username) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("timeout_dialog"),
                                        username + QStringLiteral(" — ") + t(QStringLiteral("timeout")), &column);
  auto chosen = std::make_shared<std::optional<int>>();
  for (const int minutes : timeoutChoices()) {
    auto* option = new QPushButton(timeoutChoiceLabel(minutes), dialog);
    option->setObjectName(QStringLiteral("timeout_option_%1").arg(minutes));
    option->setAutoDefault(false);
    setButtonVariant(option, ButtonVariant::text);
    QObject::connect(option, &QPushButton::clicked, dialog, [dialog, chosen, minutes] {
      *chosen = minutes;
      dialog->accept();
    });
    column->addWidget(option);
  }
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *chosen;
}

QCoro::Task<std::optional<QString>> askBanReason(QWidget* context, QString username) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("ban_dialog"),
                                        username + QStringLiteral(" — ") + t(QStringLiteral("ban")), &column);
  auto* field = new QLineEdit(dialog);
  field->setObjectName(QStringLiteral("ban_reason"));
  field->setPlaceholderText(t(QStringLiteral("reason_opt")));
  column->addWidget(field);
  settingsDialogButtons(dialog, column, QStringLiteral("ban"), QStringLiteral("ban"), true);
  auto reason = std::make_shared<QString>();
  QObject::connect(dialog, &QDialog::finished, dialog, [reason, field] { *reason = field->text().trimmed(); });
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *reason;
}

QCoro::Task<bool> confirmTransfer(QWidget* context, QString username) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("transfer_dialog"), t(QStringLiteral("transfer_own")), &column);
  auto* text = plainLabel(username + QLatin1Char(' ') + t(QStringLiteral("transfer_confirm_w")), dialog);
  text->setWordWrap(true);
  column->addWidget(text);
  settingsDialogButtons(dialog, column, QStringLiteral("transfer"), QStringLiteral("transfer_v"), true);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  co_return result == QDialog::Accepted;
}

}  // namespace tavrune
