#pragma once

#include "features/community/guilds/domain/entities/guild.h"
#include "features/home/shell/domain/frame_layout.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace tavrune {

class FriendsController;
class GuildMenuActions;
class HomeShellController;
class SideDrawer;

// The signed-in frame: an app bar, a column of banners, and the server rail,
// channel list, routed pane and member list arranged by the window width.
// It is a view over the session's HomeShellController, which outlives it.
class HomePage : public QWidget {
  Q_OBJECT
 public:
  HomePage(std::shared_ptr<HomeShellController> shell, QWidget* routedPane, std::optional<QString> guildId,
           std::optional<QString> channelId, QWidget* parent = nullptr);
  ~HomePage() override;

  HomeShellController& shell() const { return *shell_; }
  std::shared_ptr<HomeShellController> shellHandle() const { return shell_; }
  QWidget* routedPane() const { return pane_; }
  // A route that stays in the guild this frame shows (another of its
  // channels) is shown by this frame: it takes the route's pane in place of
  // its own, the rail, the channel list and the member list stay, and only
  // the open channel's mark moves.
  bool showsGuild(const std::optional<QString>& guildId) const;
  void takePane(QWidget* pane, std::optional<QString> channelId);
  const FrameLayout& frameLayout() const { return layout_; }

  void openDrawer();
  void openMemberDrawer();
  void openQuickSwitcher();
  void openChannel(const GuildChannel& channel);
  // The channel's notification menu (a right click or long press on its row).
  void openChannelMenu(const GuildChannel& channel);
  // The owner's add-channel dialog for the current guild.
  void createChannel();
  // The status line of the voice channel the user is in.
  void setChannelStatus(const GuildChannel& channel);
  // The member pane's one-click friend request.
  void addFriendFromList(const QString& username);
  void pickStatus();
  void openPremium();
  // The rail's menus and the strip's server search (home_page_menus.cpp).
  void openGuildMenu(const QString& guildId);
  void openAddServerMenu();
  void joinGuild();
  void createGuild();
  void searchServer();
  GuildMenuActions& guildMenuActions() const { return *actions_; }

 Q_SIGNALS:
  // Replace the current location, or open one above the frame.
  void goRequested(const QString& location);
  void pushRequested(const QString& location);
  // A tap on a guild's rail button has sent the frame to the guild.
  void guildOpened(const QString& guildId);
  void switchAccountRequested();
  void profileRequested(const QString& username);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  QWidget* appBar();
  QWidget* banners();
  QWidget* channelPanel();
  QWidget* drawerContent();
  void runMoreEntry(const QString& value, const QString& route);
  void runGuildOperation(const QString& operation);
  void showInvite(const Guild& guild);
  void wireRail(QWidget* rail);
  void wirePanel(QWidget* panel);
  void onShellChanged();
  void onChannelMoved();

  std::shared_ptr<HomeShellController> shell_;
  // Held while the frame shows: the member pane reads its overview.
  std::shared_ptr<FriendsController> friends_;
  GuildMenuActions* actions_ = nullptr;
  QPointer<QWidget> pane_;
  FrameLayout layout_;
  QVBoxLayout* column_ = nullptr;
  QWidget* bar_ = nullptr;
  QWidget* banners_ = nullptr;
  QWidget* content_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QList<QWidget*> rowParts_;
  QPointer<SideDrawer> drawer_;
  QPointer<SideDrawer> memberDrawer_;
  bool rebuildScheduled_ = false;
  bool switcherOpen_ = false;
};

}  // namespace tavrune
