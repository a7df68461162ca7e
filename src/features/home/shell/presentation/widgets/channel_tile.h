#pragma once

#include "features/community/guilds/domain/entities/guild_channel.h"
#include "shared/widgets/pane_parts.h"

#include <QWidget>

#include <functional>

namespace tavrune {

class IdentityStore;

// What a channel row shows, worked out from the shell state.
struct ChannelTileState {
  GuildChannel channel;
  bool selected = false;
  bool muted = false;
  QStringList participants;  // already without the user who just left
};

// The marks of a row: the unread mark only when unread, not muted and not
// selected; the mention pill only when not muted; a voice count when it has
// participants or a limit.
struct ChannelTileMarks {
  bool unreadMark = false;
  bool mentionPill = false;
  QString countText;  // "" for none, "3" or "3/5"
  bool countFull = false;
};
ChannelTileMarks channelTileMarks(const ChannelTileState& state);

// The glyph name of a channel kind.
QString channelGlyph(const QString& kind);

// One row of the channel list, with the participant rows of a voice channel.
class ChannelTile : public QWidget {
  Q_OBJECT
 public:
  ChannelTile(const ChannelTileState& state, const IdentityStore* identity, QWidget* parent = nullptr);

  const ChannelTileState& state() const { return state_; }
  const ChannelTileMarks& marks() const { return marks_; }

 Q_SIGNALS:
  void opened(const tavrune::GuildChannel& channel);
  void menuRequested(const tavrune::GuildChannel& channel);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ChannelTileState state_;
  PressHold hold_;
  ChannelTileMarks marks_;
  QWidget* row_ = nullptr;
};

// The header row of a category: chevron and upper-cased name; a tap toggles.
class CategoryHeader : public QWidget {
  Q_OBJECT
 public:
  CategoryHeader(const GuildChannel& category, bool collapsed, QWidget* parent = nullptr);

 Q_SIGNALS:
  void toggled(const QString& categoryId);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString id_;
};

}  // namespace tavrune
