#pragma once

#include "features/community/guilds/domain/entities/guild_channel.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace tavrune {

class ChannelTile;
class HomeShellController;
struct ChannelTileState;

// The column of the open guild: its banner, the title bar with the action strip, the member
// and online counts, the channel list grouped by category and the user bar.
// A pure view of the shell state; rebuilt with it, except when only the open
// channel moves within the guild.
class ChannelPanel : public QWidget {
  Q_OBJECT
 public:
  ChannelPanel(std::shared_ptr<HomeShellController> shell, bool compact, int width, QWidget* parent = nullptr);

  // Marks the shell's open channel on the rows shown. False when the rows
  // themselves would change with it (a collapsed category lists its open
  // channel): then the panel is to be built again.
  bool followOpenChannel();

 Q_SIGNALS:
  void channelOpened(const tavrune::GuildChannel& channel);
  void channelMenuRequested(const tavrune::GuildChannel& channel);
  void pushRequested(const QString& location);
  // Replace the current location (the voice bar's way back to its room).
  void goRequested(const QString& location);
  void guildOperationRequested(const QString& operation);
  void statusPickerRequested();
  void switchAccountRequested();

 private:
  // The guild's banner picture; none without one.
  QWidget* banner();
  QWidget* titleBar(bool compact, int width);
  QWidget* countRow();
  QWidget* body();
  QWidget* userBar();
  // The rows the list shows for the shell's open channel: "#" and a
  // category's id for its header, a channel's id for its row.
  QStringList listedRows() const;
  ChannelTile* addTile(const ChannelTileState& state, QWidget* list);

  std::shared_ptr<HomeShellController> shell_;
  QStringList listed_;
  QHash<QString, ChannelTile*> tiles_;  // by channel id
};

}  // namespace tavrune
