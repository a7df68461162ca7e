#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/roles_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/format_helpers/text_helpers.h"
#include "features/admin/guild_settings/domain/rules/admin_list_rules.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_dialogs.h"
#include "features/admin/guild_settings/presentation/controllers/every_member_reader.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/community/members/domain/entities/member_map.h"
#include "features/admin/roles/domain/entities/permission_bits.h"
#include "features/admin/roles/presentation/controllers/roles_controller.h"
#include "features/admin/roles/roles_providers.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

using RolesPagePtr = QPointer<RolesPage>;
using RolesCtl = std::shared_ptr<RolesController>;

QLabel* rolesPageCentred(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setContentsMargins(0, 32, 0, 32);
  return label;
}

}  // namespace

RolesPage::RolesPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("roles_h"), parent), container_(container) {
  setObjectName(QStringLiteral("roles_page"));
  addTitleAction(QStringLiteral("roles_create"), QStringLiteral("add"), QStringLiteral("create"), [this] { create(); });
  start();
  loadMembers();
}

QCoro::Task<bool> RolesPage::readList() {
  auto run = [](RolesPagePtr page, RolesCtl roles, QString guildId) -> QCoro::Task<bool> {
    QCoro::Task<std::optional<QList<Role>>> request = roles->getRoles(guildId);
    const std::optional<QList<Role>> list = co_await request;
    if (!list) co_return false;
    // While a reorder is out the rows keep the order being sent; the read
    // that follows its answer brings the service's.
    if (page && !page->reorderInFlight_) page->roles_ = *list;
    co_return true;
  };
  return run(RolesPagePtr(this), container_.read(rolesControllerProvider), guildId());
}

void RolesPage::loadMembers() {
  auto run = [](RolesPagePtr page, std::shared_ptr<GuildsController> guilds, QString guildId) -> QCoro::Task<> {
    try {
      // The picker offers anyone in the guild, not just the first page.
      QCoro::Task<QList<QJsonObject>> request = readEveryMember(guilds, guildId);
      const QList<QJsonObject> members = co_await request;
      if (page) page->members_ = members;
    } catch (...) {
      // The picker keeps the members it had (none at first).
    }
  };
  run(RolesPagePtr(this), container_.read(guildsControllerProvider), guildId());
}

QWidget* RolesPage::buildBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  if (roles_.isEmpty()) {
    column->addWidget(rolesPageCentred(t(QStringLiteral("no_roles")), body));
  } else {
    for (int i = 0; i < roles_.size(); ++i) column->addWidget(roleRow(roles_.at(i), i, body));
  }
  column->addStretch(1);
  return body;
}

QWidget* RolesPage::roleRow(const Role& role, int index, QWidget* parent) {
  const Theme& theme = currentTheme();
  RolesPagePtr self(this);
  auto* row = new TapRow(
      [self, role] {
        if (self) self->editRole(role);
      },
      parent);
  row->setObjectName(QStringLiteral("role_row"));
  row->setProperty("roleId", role.id);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(4, 6, 0, 6);
  line->setSpacing(10);
  auto* dot = new QLabel(row);
  dot->setObjectName(QStringLiteral("role_dot"));
  dot->setFixedSize(14, 14);
  const QColor colour = QColor::fromRgba(hexColor(role.color.isEmpty() ? std::nullopt : std::optional<QString>(role.color)));
  dot->setProperty("color", colour.name());
  dot->setStyleSheet(QStringLiteral("background:%1;border-radius:7px;").arg(colour.name()));
  line->addWidget(dot, 0, Qt::AlignVCenter);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = plainLabel(role.name, row);
  name->setObjectName(QStringLiteral("role_name"));
  alignWithLayout(name);
  QFont bold = name->font();
  bold.setPixelSize(14);
  bold.setBold(true);
  name->setFont(bold);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(name);
  auto* summary = new ElidedLabel(rolePermissionsSummary(role.permissions), row, 2);
  summary->setObjectName(QStringLiteral("role_perms"));
  alignWithLayout(summary);
  QFont small = summary->font();
  small.setPixelSize(12);
  summary->setFont(small);
  summary->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  texts->addWidget(summary);
  line->addLayout(texts, 1);

  const auto button = [row, line](const QString& objectName, const QString& glyph, const QString& tipKey,
                                  const QColor& colour, std::function<void()> onTap) {
    auto* b = new QToolButton(row);
    b->setObjectName(objectName);
    b->setIcon(materialIcon(glyph, colour, 20));
    b->setAutoRaise(true);
    setPlainToolTip(b, t(tipKey));
    QObject::connect(b, &QToolButton::clicked, row, std::move(onTap));
    line->addWidget(b);
    return b;
  };
  const QColor dim = theme.onSurfaceVariant;
  button(QStringLiteral("role_hoist"), QStringLiteral("push_pin"),
         QStringLiteral("hoist"), role.hoist ? QColor(0xF5, 0xA6, 0x23) : dim, [self, role] {
           if (self) self->toggleHoist(role);
         })
      ->setProperty("hoisted", role.hoist);
  button(QStringLiteral("role_up"), QStringLiteral("arrow_upward"), QStringLiteral("move_up"), dim, [self, index] {
    if (self) self->moveRole(index, -1);
  })->setEnabled(index > 0);
  button(QStringLiteral("role_down"), QStringLiteral("arrow_downward"), QStringLiteral("move_down"), dim, [self, index] {
    if (self) self->moveRole(index, 1);
  })->setEnabled(index < roles_.size() - 1);
  button(QStringLiteral("role_assign"), QStringLiteral("person_add"), QStringLiteral("assign_member"), dim, [self, role] {
    if (self) self->assign(role);
  });
  button(QStringLiteral("role_delete"), QStringLiteral("delete"), QStringLiteral("delete"), QColor(0xED, 0x42, 0x45),
         [self, role] {
           if (self) self->deleteRole(role);
         });
  return row;
}

void RolesPage::create() {
  auto run = [](RolesPagePtr page, RolesCtl roles, QString guildId) -> QCoro::Task<> {
    RoleForm initial;
    initial.color = kRoleColors.first();
    QCoro::Task<std::optional<RoleForm>> asking =
        askRoleForm(page, QStringLiteral("new_role"), QStringLiteral("create"), initial);
    const std::optional<RoleForm> form = co_await asking;
    if (!page || !form) co_return;
    const QString name = form->name.trimmed();
    if (name.isEmpty()) co_return;
    page->writeThenReload(roles->create(guildId, name, form->color, form->ticked));
  };
  run(RolesPagePtr(this), container_.read(rolesControllerProvider), guildId());
}

void RolesPage::editRole(const Role& role) {
  auto run = [](RolesPagePtr page, RolesCtl roles, Role role) -> QCoro::Task<> {
    RoleForm initial;
    initial.name = role.name;
    initial.color = roleEditorColor(role);
    initial.ticked = roleEditorMask(0, role.permissions);
    QCoro::Task<std::optional<RoleForm>> asking =
        askRoleForm(page, QStringLiteral("edit_role"), QStringLiteral("save"), initial);
    const std::optional<RoleForm> form = co_await asking;
    if (!page || !form) co_return;
    // Bits the editor does not show stay as stored.
    const qint64 mask = roleEditorMask(role.permissions, form->ticked);
    page->writeThenReload(roles->update(role.id, form->name.trimmed(), form->color, mask));
  };
  run(RolesPagePtr(this), container_.read(rolesControllerProvider), role);
}

void RolesPage::toggleHoist(const Role& role) {
  writeThenReload(container_.read(rolesControllerProvider)->setHoist(role.id, !role.hoist));
}

void RolesPage::deleteRole(const Role& role) {
  confirmedDelete([roles = container_.read(rolesControllerProvider), id = role.id] { return roles->deleteRole(id); });
}

void RolesPage::moveRole(int index, int step) {
  const std::optional<QList<Role>> moved = movedRoles(roles_, index, step);
  if (!moved) return;
  roles_ = *moved;
  redraw();
  if (reorderInFlight_) {
    orderPending_ = true;
    return;
  }
  sendOrder();
}

void RolesPage::sendOrder() {
  reorderInFlight_ = true;
  orderPending_ = false;
  auto run = [](RolesPagePtr page, RolesCtl roles, QString guildId, QList<qint64> ids) -> QCoro::Task<> {
    QCoro::Task<bool> request = roles->reorder(guildId, ids);
    const bool ok = co_await request;
    if (!page) co_return;
    page->reorderInFlight_ = false;
    if (page->orderPending_) {
      // Moves made while this one was out: the order as it stands now.
      page->sendOrder();
      co_return;
    }
    if (!ok) page->snack(QStringLiteral("error_short"));
    page->reload();
  };
  run(RolesPagePtr(this), container_.read(rolesControllerProvider), guildId(), roleIds(roles_));
}

void RolesPage::assign(const Role& role) {
  QStringList names;
  for (const QJsonObject& m : members_) names.append(memberUsername(m));
  auto run = [](RolesPagePtr page, RolesCtl roles, QString guildId, qint64 roleId, QStringList names) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = askMemberPick(page, names);
    const std::optional<QString> name = co_await asking;
    if (!page || !name) co_return;
    QCoro::Task<bool> request = roles->assign(guildId, *name, roleId);
    const bool ok = co_await request;
    if (!page) co_return;
    if (ok) {
      page->snackText(*name + QLatin1Char(' ') + t(QStringLiteral("role_changed_w")));
    } else {
      page->snack(QStringLiteral("error_short"));
    }
  };
  run(RolesPagePtr(this), container_.read(rolesControllerProvider), guildId(), role.id, names);
}

}  // namespace tavrune
