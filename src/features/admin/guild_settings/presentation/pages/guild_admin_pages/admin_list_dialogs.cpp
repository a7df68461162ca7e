#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_dialogs.h"

#include "shared/a11y/colour_words.h"
#include "core/app_kernel/l10n.h"
#include "features/admin/guild_settings/domain/rules/admin_list_rules.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_dialogs.h"
#include "features/admin/roles/domain/entities/permission_bits.h"
#include "features/admin/roles/domain/entities/role.h"
#include "core/format_helpers/labels.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Marks the chosen swatch with a check; the others are plain circles.
void markRoleSwatches(const QList<QToolButton*>& swatches, const QString& chosen) {
  for (QToolButton* swatch : swatches) {
    const bool selected = swatch->property("color").toString() == chosen;
    // Checkable, so assistive technology announces the chosen one.
    swatch->setChecked(selected);
    swatch->setIcon(selected ? materialIcon(QStringLiteral("check"), Qt::white, 16) : QIcon());
  }
}

}  // namespace

QDialog* buildRoleDialog(QWidget* context, const QString& titleKey, const QString& acceptKey,
                         std::shared_ptr<RoleForm> form) {
  QVBoxLayout* outer = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("role_dialog"), t(titleKey), &outer);
  const int width = panelWidth(context, 320);
  dialog->setMinimumWidth(width + 40);
  auto* content = new QWidget();
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QScrollArea* scroll = paneListScroll(QStringLiteral("role_dialog_scroll"), content, dialog);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setMaximumWidth(width);
  outer->addWidget(scroll, 1);

  column->addWidget(plainLabel(t(QStringLiteral("role_name")), content));
  auto* name = new QLineEdit(form->name, content);
  name->setObjectName(QStringLiteral("role_name_field"));
  QObject::connect(name, &QLineEdit::textChanged, dialog, [form](const QString& text) { form->name = text; });
  column->addWidget(name);

  auto* swatchRow = new QHBoxLayout;
  swatchRow->setSpacing(6);
  auto swatches = std::make_shared<QList<QToolButton*>>();
  for (int i = 0; i < kRoleColors.size(); ++i) {
    const QString colour = kRoleColors.at(i);
    auto* swatch = new QToolButton(content);
    swatch->setObjectName(QStringLiteral("role_swatch_%1").arg(i));
    swatch->setProperty("color", colour);
    swatch->setAccessibleName(t(QStringLiteral("color")));
    swatch->setAccessibleDescription(swatchWords(QColor(colour)));
    swatch->setCheckable(true);
    swatch->setFixedSize(28, 28);
    swatch->setIconSize(QSize(16, 16));
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:none;border-radius:14px;}").arg(colour));
    QObject::connect(swatch, &QToolButton::clicked, dialog, [form, swatches, colour] {
      form->color = colour;
      markRoleSwatches(*swatches, colour);
    });
    swatches->append(swatch);
    swatchRow->addWidget(swatch);
  }
  swatchRow->addStretch(1);
  markRoleSwatches(*swatches, form->color);
  column->addLayout(swatchRow);

  auto* divider = new QFrame(content);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().outlineVariant.name()));
  column->addWidget(divider);
  for (const RolePermission& p : kRolePermissions) {
    auto* tick = new QCheckBox(permLabel(p.bit), content);
    tick->setObjectName(QStringLiteral("role_perm_%1").arg(p.bit));
    tick->setChecked((form->ticked & p.bit) != 0);
    const qint64 bit = p.bit;
    QObject::connect(tick, &QCheckBox::toggled, dialog, [form, bit](bool on) {
      form->ticked = on ? (form->ticked | bit) : (form->ticked & ~bit);
    });
    column->addWidget(tick);
  }
  column->addStretch(1);
  settingsDialogButtons(dialog, outer, QStringLiteral("role"), acceptKey, false);
  return dialog;
}

QCoro::Task<std::optional<RoleForm>> askRoleForm(QWidget* context, QString titleKey, QString acceptKey, RoleForm initial) {
  if (!context) co_return std::nullopt;
  auto form = std::make_shared<RoleForm>(std::move(initial));
  QDialog* dialog = buildRoleDialog(context, titleKey, acceptKey, form);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *form;
}

QCoro::Task<std::optional<QString>> askMemberPick(QWidget* context, QStringList usernames) {
  if (!context) co_return std::nullopt;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("pick_member_dialog"), t(QStringLiteral("pick_member")), &column);
  auto chosen = std::make_shared<std::optional<QString>>();
  for (int i = 0; i < usernames.size(); ++i) {
    const QString name = usernames.at(i);
    auto* option = new QPushButton(name, dialog);
    option->setObjectName(QStringLiteral("pick_member_%1").arg(i));
    option->setAutoDefault(false);
    setButtonVariant(option, ButtonVariant::text);
    QObject::connect(option, &QPushButton::clicked, dialog, [dialog, chosen, name] {
      *chosen = name;
      dialog->accept();
    });
    column->addWidget(option);
  }
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *chosen;
}

QDialog* buildInviteDialog(QWidget* context, std::shared_ptr<InviteChoice> choice) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = settingsDialogFrame(context, QStringLiteral("invite_dialog"), t(QStringLiteral("new_invite")), &column);
  const auto choiceRow = [&](const QString& name, const QString& labelKey, const QList<int>& values,
                             const std::function<QString(int)>& label, int InviteChoice::*field) {
    auto* row = new QHBoxLayout;
    row->addWidget(plainLabel(t(labelKey), dialog), 1);
    auto* combo = new QComboBox(dialog);
    combo->setObjectName(name);
    for (const int v : values) combo->addItem(label(v), v);
    QObject::connect(combo, &QComboBox::currentIndexChanged, dialog, [combo, choice, field] {
      (*choice).*field = combo->currentData().toInt();
    });
    row->addWidget(combo);
    column->addLayout(row);
  };
  choiceRow(QStringLiteral("invite_max_uses"), QStringLiteral("max_uses"), inviteMaxUseChoices(), &inviteMaxUsesLabel,
            &InviteChoice::maxUses);
  choiceRow(QStringLiteral("invite_duration"), QStringLiteral("duration"), inviteLifetimeChoices(), &inviteLifetimeLabel,
            &InviteChoice::expiresInMinutes);
  settingsDialogButtons(dialog, column, QStringLiteral("invite"), QStringLiteral("create"), false);
  return dialog;
}

QCoro::Task<std::optional<InviteChoice>> askInviteChoice(QWidget* context) {
  if (!context) co_return std::nullopt;
  auto choice = std::make_shared<InviteChoice>();
  QDialog* dialog = buildInviteDialog(context, choice);
  const int result = co_await awaitDialog(dialog);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *choice;
}

}  // namespace tavrune
