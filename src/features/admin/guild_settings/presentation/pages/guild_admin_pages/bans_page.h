#pragma once

#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_page.h"
#include "features/community/guilds/data/models/ban.h"

namespace tavrune {

class ProviderContainer;

// The users banned from a guild, each with a button that lifts the ban at
// once (no dialog: it is undone by banning again).
class BansPage : public AdminListPage {
  Q_OBJECT
 public:
  BansPage(QString guildId, bool embedded, ProviderContainer& container, QWidget* parent = nullptr);
  const QList<Ban>& bans() const { return bans_; }
  void unban(const QString& username);

 protected:
  QCoro::Task<bool> readList() override;
  QWidget* buildBody(QWidget* parent) override;

 private:
  ProviderContainer& container_;
  QList<Ban> bans_;
};

}  // namespace tavrune
