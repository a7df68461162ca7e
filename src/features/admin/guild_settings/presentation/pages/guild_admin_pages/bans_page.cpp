#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/bans_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/community/members/members_providers.h"
#include "features/community/members/presentation/controllers/members_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

BansPage::BansPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("ban"), parent), container_(container) {
  setObjectName(QStringLiteral("bans_page"));
  start();
  // The title carries the hammer before the word.
  if (auto* title = findChild<QLabel*>(QStringLiteral("page_title")))
    title->setText(QString::fromUtf8("🔨 ") + t(QStringLiteral("ban")));
}

QCoro::Task<bool> BansPage::readList() {
  QPointer<BansPage> self(this);
  QCoro::Task<QList<Ban>> request = container_.read(guildsControllerProvider)->getBans(guildId());
  const QList<Ban> bans = co_await request;  // a failure throws: the scaffold reads it as one
  if (!self) co_return false;
  self->bans_ = bans;
  co_return true;
}

void BansPage::unban(const QString& username) {
  writeThenReload(container_.read(membersControllerProvider)->unban(guildId(), username));
}

QWidget* BansPage::buildBody(QWidget* parent) {
  if (bans_.isEmpty()) return emptyListBody(QStringLiteral("no_bans"), QStringLiteral("bans_empty"), parent);
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* rows = new LazyRowList(int(bans_.size()), [this](int index, QWidget* list) -> QWidget* {
    const Theme& theme = currentTheme();
    const Ban& ban = bans_.at(index);
    auto* row = new QWidget(list);
    row->setObjectName(QStringLiteral("ban_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 4, 4, 4);
    line->setSpacing(10);
    auto* badge = new QLabel(row);
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;").arg(QColor::fromRgba(brand::kDanger).name()));
    badge->setPixmap(materialPixmap(QStringLiteral("block"), 18, Qt::white));
    line->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new ElidedLabel(ban.username(), row);
    name->setObjectName(QStringLiteral("ban_user"));
    texts->addWidget(name);
    const QString reason = ban.reason().isEmpty() ? t(QStringLiteral("no_reason")) : ban.reason();
    auto* detail = new ElidedLabel(reason + QStringLiteral(" • ") + ban.by(), row);
    detail->setObjectName(QStringLiteral("ban_detail"));
    setTextColor(detail, theme.onSurfaceVariant);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    auto* lift = new QPushButton(t(QStringLiteral("unban2")), row);
    lift->setObjectName(QStringLiteral("ban_unban"));
    setButtonVariant(lift, ButtonVariant::text);
    connect(lift, &QPushButton::clicked, this, [this, username = ban.username()] { unban(username); });
    line->addWidget(lift);
    return row;
  }, false, QMargins());
  column->addWidget(rows);
  if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("admin_list_scroll"))) rows->attach(scroll);
  column->addStretch(1);
  return body;
}

}  // namespace tavrune
