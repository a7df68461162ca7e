#pragma once

#include "features/guilds/domain/entities/guild_channel.h"

#include <QWidget>

#include <memory>

namespace tavrune {

class HomeShellController;

// The column of the open guild: title bar with the action strip, the member
// and online counts, the channel list grouped by category and the user bar.
// A pure view of the shell state; rebuilt with it.
class ChannelPanel : public QWidget {
  Q_OBJECT
 public:
  ChannelPanel(std::shared_ptr<HomeShellController> shell, bool compact, int width, QWidget* parent = nullptr);

 Q_SIGNALS:
  void channelOpened(const tavrune::GuildChannel& channel);
  void channelMenuRequested(const tavrune::GuildChannel& channel);
  void pushRequested(const QString& location);
  void guildOperationRequested(const QString& operation);
  void statusPickerRequested();
  void switchAccountRequested();

 private:
  QWidget* titleBar(bool compact, int width);
  QWidget* countRow();
  QWidget* body();
  QWidget* userBar();

  std::shared_ptr<HomeShellController> shell_;
};

}  // namespace tavrune
