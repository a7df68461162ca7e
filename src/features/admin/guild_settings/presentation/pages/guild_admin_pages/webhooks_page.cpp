#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/webhooks_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/server/server_config.h"
#include "features/admin/guild_settings/domain/rules/guild_list_rules.h"
#include "features/admin/webhooks/presentation/controllers/webhooks_controller.h"
#include "features/admin/webhooks/webhooks_providers.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/text_context_menu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

WebhooksPage::WebhooksPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent)
    : AdminListPage(std::move(guildId), embedded, QStringLiteral("webhooks_h"), parent), container_(container) {
  setObjectName(QStringLiteral("webhooks_page"));
  channels_ = webhookTextChannels(container_.read(guildsControllerProvider)->currentGuilds(), this->guildId());
  if (!channels_.isEmpty()) channelId_ = channels_.first().id();
  add_ = addTitleAction(QStringLiteral("webhooks_add"), QStringLiteral("add"), QStringLiteral("create"),
                        [this] { create(); });
  add_->setEnabled(!channelId_.isEmpty());
  start();
}

void WebhooksPage::chooseChannel(const QString& channelId) {
  if (channelId == channelId_) return;
  channelId_ = channelId;
  // The old channel's rows go at once: none may be renamed or deleted under
  // the new channel's name while its own list is on the way.
  webhooks_.clear();
  if (add_) add_->setEnabled(!channelId_.isEmpty());
  redraw();
  reload();
}

QCoro::Task<bool> WebhooksPage::readList() {
  const QString channel = channelId_;
  if (channel.isEmpty()) co_return true;
  QPointer<WebhooksPage> self(this);
  QCoro::Task<std::optional<QList<Webhook>>> request = container_.read(webhooksControllerProvider)->getWebhooks(channel);
  const std::optional<QList<Webhook>> hooks = co_await request;
  if (!self) co_return false;
  // A reply for a channel the user has left is dropped.
  if (self->channelId_ != channel) co_return true;
  self->webhooks_ = hooks.value_or(QList<Webhook>{});
  co_return true;
}

void WebhooksPage::create() {
  auto run = [](QPointer<WebhooksPage> page, ProviderContainer* container) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking = promptText(page, t(QStringLiteral("new_webhook")),
                                                            t(QStringLiteral("name_f")), QStringLiteral("Webhook"),
                                                            QStringLiteral("create"));
    const std::optional<QString> name = co_await asking;
    if (!page || !name || name->isEmpty() || page->channelId_.isEmpty()) co_return;
    page->writeThenReload(container->read(webhooksControllerProvider)->create(page->channelId_, *name));
  };
  run(QPointer<WebhooksPage>(this), &container_);
}

void WebhooksPage::rename(const QString& webhookId, const QString& current) {
  auto run = [](QPointer<WebhooksPage> page, ProviderContainer* container, QString id,
                QString current) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> asking =
        promptText(page, t(QStringLiteral("wh_name")), QString(), current, QStringLiteral("save"));
    const std::optional<QString> name = co_await asking;
    if (!page || !name || name->isEmpty()) co_return;
    page->writeThenReload(container->read(webhooksControllerProvider)->rename(id, *name));
  };
  run(QPointer<WebhooksPage>(this), &container_, webhookId, current);
}

void WebhooksPage::deleteWebhook(const QString& webhookId) {
  ProviderContainer* container = &container_;
  confirmedDelete([container, webhookId] { return container->read(webhooksControllerProvider)->deleteWebhook(webhookId); });
}

QWidget* WebhooksPage::row(const Webhook& webhook, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("webhook_row"));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(4, 6, 4, 6);
  line->setSpacing(10);
  auto* icon = new QLabel(box);
  icon->setPixmap(materialPixmap(QStringLiteral("webhook"), 22, kBrand()));
  line->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* name = new ElidedLabel(webhook.name, box);
  name->setObjectName(QStringLiteral("webhook_name"));
  texts->addWidget(name);
  auto* address = plainLabel(webhookAddress(ServerConfig::apiBase(), webhook), box);
  address->setObjectName(QStringLiteral("webhook_url"));
  alignWithLayout(address);
  address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  installAppTextContextMenu(address);
  setTextColor(address, theme.onSurfaceVariant);
  QFont f = address->font();
  f.setPointSize(std::max(7, f.pointSize() - 2));
  address->setFont(f);
  texts->addWidget(address);
  line->addLayout(texts, 1);
  QToolButton* edit = shellIconButton(QStringLiteral("edit"), t(QStringLiteral("rename")), box, 18);
  edit->setObjectName(QStringLiteral("webhook_rename"));
  connect(edit, &QToolButton::clicked, this, [this, id = webhook.id, current = webhook.name] { rename(id, current); });
  line->addWidget(edit);
  QToolButton* remove = shellIconButton(QStringLiteral("delete"), t(QStringLiteral("delete")), box, 18,
                                        QColor::fromRgba(brand::kDanger));
  remove->setObjectName(QStringLiteral("webhook_delete"));
  connect(remove, &QToolButton::clicked, this, [this, id = webhook.id] { deleteWebhook(id); });
  line->addWidget(remove);
  return box;
}

QWidget* WebhooksPage::buildBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  const auto muted = [body](const QString& key, const QString& name) {
    auto* label = plainLabel(t(key), body);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    setTextColor(label, currentTheme().onSurfaceVariant);
    return label;
  };
  if (channels_.isEmpty()) {
    column->addStretch(1);
    column->addWidget(muted(QStringLiteral("need_text_ch"), QStringLiteral("webhooks_need_text")));
    column->addStretch(1);
    return body;
  }
  column->addWidget(plainLabel(t(QStringLiteral("channel_l")), body));
  auto* picker = new QComboBox(body);
  picker->setObjectName(QStringLiteral("webhooks_channel"));
  for (const GuildChannel& channel : channels_) {
    picker->addItem(QStringLiteral("# ") + channel.name(), channel.id());
    if (channel.id() == channelId_) picker->setCurrentIndex(picker->count() - 1);
  }
  connect(picker, &QComboBox::currentIndexChanged, this, [this, picker](int index) {
    const QString id = picker->itemData(index).toString();
    // The body is rebuilt by the choice; let the picker finish its signal first.
    QMetaObject::invokeMethod(this, [this, id] { chooseChannel(id); }, Qt::QueuedConnection);
  });
  column->addWidget(picker);
  column->addSpacing(8);
  if (webhooks_.isEmpty()) {
    column->addStretch(1);
    column->addWidget(muted(QStringLiteral("no_webhooks"), QStringLiteral("webhooks_empty")));
    column->addStretch(1);
    return body;
  }
  for (const Webhook& webhook : webhooks_) column->addWidget(row(webhook, body));
  column->addStretch(1);
  return body;
}

}  // namespace tavrune
