#pragma once

#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_page.h"
#include "features/community/guilds/domain/entities/guild_channel.h"
#include "features/admin/webhooks/domain/entities/webhook.h"

class QToolButton;

namespace tavrune {

class ProviderContainer;

// The webhooks of one of a guild's text channels at a time, with their
// addresses, made, renamed and deleted here. The channels are read from the
// loaded guild list when the page is built.
class WebhooksPage : public AdminListPage {
  Q_OBJECT
 public:
  WebhooksPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent = nullptr);

  const QString& channelId() const { return channelId_; }
  const QList<Webhook>& webhooks() const { return webhooks_; }
  const QList<GuildChannel>& channels() const { return channels_; }
  void chooseChannel(const QString& channelId);
  void create();
  void rename(const QString& webhookId, const QString& current);
  void deleteWebhook(const QString& webhookId);

 protected:
  QCoro::Task<bool> readList() override;
  QWidget* buildBody(QWidget* parent) override;
  bool showsLoadFailure() const override { return false; }

 private:
  QWidget* row(const Webhook& webhook, QWidget* parent);

  ProviderContainer& container_;
  QList<GuildChannel> channels_;
  QString channelId_;
  QList<Webhook> webhooks_;
  QPointer<QToolButton> add_;
};

}  // namespace tavrune
