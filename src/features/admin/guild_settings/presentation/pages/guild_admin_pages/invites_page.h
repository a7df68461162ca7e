#pragma once

#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_page.h"
#include "features/community/guilds/data/models/guild_invite.h"

#include <QList>

namespace tavrune {

class ProviderContainer;

// A guild's invite links: create one, copy its link, revoke it. The service
// decides who may; a failed read keeps what the page showed.
class InvitesPage : public AdminListPage {
  Q_OBJECT
 public:
  InvitesPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent = nullptr);

  const QList<GuildInvite>& invites() const { return invites_; }

  void create();
  void copyLink(const QString& code);
  void revoke(const QString& code);

 protected:
  QCoro::Task<bool> readList() override;
  QWidget* buildBody(QWidget* parent) override;
  bool showsLoadFailure() const override { return false; }

 private:
  QWidget* inviteRow(const GuildInvite& invite, QWidget* parent);

  ProviderContainer& container_;
  QList<GuildInvite> invites_;
};

}  // namespace tavrune
