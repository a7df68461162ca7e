#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_profile_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_dialogs.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/toggle_switch.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A plain-text field that shows `lines` lines before it scrolls.
QPlainTextEdit* profileTextArea(const QString& name, const QString& text, int lines, QWidget* parent) {
  auto* area = new QPlainTextEdit(text, parent);
  area->setObjectName(name);
  const QFontMetrics metrics(area->font());
  area->setFixedHeight(metrics.lineSpacing() * lines + 2 * (area->frameWidth() + 4));
  return area;
}

QLabel* profileDimLabel(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setWordWrap(true);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

// Runs the dialog; answers what `read` took from it as it closed with
// "save", else none.
template <typename T, typename Read>
QCoro::Task<std::optional<T>> askProfileDialog(QDialog* built, Read read) {
  QPointer<QDialog> dialog = built;
  auto answer = std::make_shared<T>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [answer, dialog, read] {
    if (dialog) *answer = read(dialog.data());
  });
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await shown;
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *answer;
}

}  // namespace

QDialog* buildDescriptionDialog(QWidget* context, const QString& description) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("description_dialog"), t(QStringLiteral("srv_desc_h")), &column);
  QPlainTextEdit* field = profileTextArea(QStringLiteral("description_field"), description, 3, dialog);
  field->setPlaceholderText(t(QStringLiteral("desc")));
  column->addWidget(field);
  settingsDialogButtons(dialog, column, QStringLiteral("description"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<QString>> askDescription(QWidget* context, QString description) {
  if (!context) co_return std::nullopt;
  QCoro::Task<std::optional<QString>> asking = askProfileDialog<QString>(
      buildDescriptionDialog(context, description), [](QDialog* d) {
        return d->findChild<QPlainTextEdit*>(QStringLiteral("description_field"))->toPlainText().trimmed();
      });
  co_return co_await asking;
}

QDialog* buildVanityDialog(QWidget* context, const QString& code) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("vanity_dialog"), t(QStringLiteral("vanity_h")), &column);
  column->addWidget(profileDimLabel(t(QStringLiteral("code_hint")), dialog));
  // The link reads left to right in every language.
  auto* row = new QWidget(dialog);
  row->setLayoutDirection(Qt::LeftToRight);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  auto* prefix = plainLabel(QStringLiteral("invite/"), row);
  prefix->setObjectName(QStringLiteral("vanity_prefix"));
  line->addWidget(prefix);
  auto* field = new QLineEdit(code, row);
  field->setObjectName(QStringLiteral("vanity_field"));
  line->addWidget(field, 1);
  column->addWidget(row);
  settingsDialogButtons(dialog, column, QStringLiteral("vanity"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<QString>> askVanity(QWidget* context, QString code) {
  if (!context) co_return std::nullopt;
  QCoro::Task<std::optional<QString>> asking =
      askProfileDialog<QString>(buildVanityDialog(context, code), [](QDialog* d) {
        return d->findChild<QLineEdit*>(QStringLiteral("vanity_field"))->text().trimmed();
      });
  co_return co_await asking;
}

QDialog* buildRulesDialog(QWidget* context, const QString& rules, bool screeningEnabled) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("rules_dialog"), t(QStringLiteral("rules_title")), &column);
  dialog->setMaximumWidth(480);
  column->addWidget(profileDimLabel(t(QStringLiteral("rules_text_label")), dialog));
  column->addWidget(profileTextArea(QStringLiteral("rules_field"), rules, 6, dialog));
  auto* row = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(plainLabel(t(QStringLiteral("screening_toggle")), dialog));
  texts->addWidget(profileDimLabel(t(QStringLiteral("screening_hint")), dialog));
  row->addLayout(texts, 1);
  auto* toggle = new ToggleSwitch(dialog);
  toggle->setObjectName(QStringLiteral("rules_screening_switch"));
  toggle->setChecked(screeningEnabled);
  row->addWidget(toggle, 0, Qt::AlignVCenter);
  column->addLayout(row);
  settingsDialogButtons(dialog, column, QStringLiteral("rules"), QStringLiteral("save"), false);
  return dialog;
}

QCoro::Task<std::optional<RulesAnswer>> askRules(QWidget* context, QString rules, bool screeningEnabled) {
  if (!context) co_return std::nullopt;
  QCoro::Task<std::optional<RulesAnswer>> asking =
      askProfileDialog<RulesAnswer>(buildRulesDialog(context, rules, screeningEnabled), [](QDialog* d) {
        return RulesAnswer{d->findChild<QPlainTextEdit*>(QStringLiteral("rules_field"))->toPlainText().trimmed(),
                           d->findChild<ToggleSwitch*>(QStringLiteral("rules_screening_switch"))->isChecked()};
      });
  co_return co_await asking;
}

}  // namespace tavrune
