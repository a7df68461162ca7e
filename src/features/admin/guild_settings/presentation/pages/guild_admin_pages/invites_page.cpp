#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/invites_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/admin/guild_settings/domain/rules/admin_list_rules.h"
#include "features/admin/guild_settings/guild_settings_providers.h"
#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_dialogs.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

using InvitesPagePtr = QPointer<InvitesPage>;

}  // namespace

InvitesPage::InvitesPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("invites_h"), parent), container_(container) {
  setObjectName(QStringLiteral("invites_page"));
  addTitleAction(QStringLiteral("invites_create"), QStringLiteral("add"), QStringLiteral("create"), [this] { create(); });
  start();
}

QCoro::Task<bool> InvitesPage::readList() {
  auto run = [](InvitesPagePtr page, std::shared_ptr<GuildsController> guilds, QString guildId) -> QCoro::Task<bool> {
    try {
      QCoro::Task<QList<GuildInvite>> request = guilds->getInvites(guildId);
      const QList<GuildInvite> list = co_await request;
      if (page) page->invites_ = list;
      co_return true;
    } catch (...) {
      co_return false;
    }
  };
  return run(InvitesPagePtr(this), container_.read(guildsControllerProvider), guildId());
}

QWidget* InvitesPage::buildBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  if (invites_.isEmpty()) {
    auto* empty = plainLabel(t(QStringLiteral("no_invites")), body);
    empty->setObjectName(QStringLiteral("invites_empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(0, 32, 0, 32);
    column->addWidget(empty);
  }
  for (const GuildInvite& invite : invites_) column->addWidget(inviteRow(invite, body));
  column->addStretch(1);
  return body;
}

QWidget* InvitesPage::inviteRow(const GuildInvite& invite, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("invite_row"));
  row->setProperty("code", invite.code());
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(4, 6, 0, 6);
  line->setSpacing(10);
  line->addWidget(materialIconLabel(QStringLiteral("link"), 22, theme.brand, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* code = plainLabel(invite.code(), row);
  code->setObjectName(QStringLiteral("invite_code"));
  alignWithLayout(code);
  code->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = code->font();
  bold.setBold(true);
  bold.setPixelSize(14);
  bold.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  code->setFont(bold);
  texts->addWidget(code);
  auto* usage = plainLabel(inviteUsageLine(invite), row);
  usage->setObjectName(QStringLiteral("invite_usage"));
  alignWithLayout(usage);
  QFont small = usage->font();
  small.setPixelSize(12);
  usage->setFont(small);
  usage->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  texts->addWidget(usage);
  line->addLayout(texts, 1);
  InvitesPagePtr self(this);
  const QString c = invite.code();
  auto* copy = shellIconButton(QStringLiteral("content_copy"), t(QStringLiteral("copy_invite_link")), row, 20);
  copy->setObjectName(QStringLiteral("invite_copy"));
  connect(copy, &QToolButton::clicked, row, [self, c] {
    if (self) self->copyLink(c);
  });
  line->addWidget(copy);
  auto* remove = shellIconButton(QStringLiteral("delete"), t(QStringLiteral("delete")), row, 20, QColor(0xED, 0x42, 0x45));
  remove->setObjectName(QStringLiteral("invite_delete"));
  connect(remove, &QToolButton::clicked, row, [self, c] {
    if (self) self->revoke(c);
  });
  line->addWidget(remove);
  return row;
}

void InvitesPage::create() {
  auto run = [](InvitesPagePtr page, std::shared_ptr<GuildSettingsController> settings, QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<InviteChoice>> asking = askInviteChoice(page);
    const std::optional<InviteChoice> choice = co_await asking;
    if (!page || !choice) co_return;
    page->writeThenReload(settings->createInvite(guildId, choice->maxUses, choice->expiresInMinutes));
  };
  run(InvitesPagePtr(this), container_.read(guildSettingsControllerProvider), guildId());
}

void InvitesPage::copyLink(const QString& code) {
  QGuiApplication::clipboard()->setText(inviteLink(code));
  snack(QStringLiteral("copied"));
}

void InvitesPage::revoke(const QString& code) {
  confirmedDelete([settings = container_.read(guildSettingsControllerProvider), code] { return settings->revokeInvite(code); });
}

}  // namespace tavrune
