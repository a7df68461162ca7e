#pragma once

#include "features/community/channels/domain/entities/channel_reads.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tavrune {

// The channel list of the server settings screen. The service owns the
// order: a refresh takes its list as it stands, and a move posts the order
// the screen shows and reloads it, whatever the answer.

// The ids in the order after moving the row at `index` by `step`; none when
// the target lies outside the list.
std::optional<QStringList> movedChannelOrder(const QList<GuildChannel>& channels, int index, int step);

// The list with the channel of the same id swapped for `changed`; unchanged
// when no entry has that id.
QList<GuildChannel> replacedChannel(QList<GuildChannel> channels, const GuildChannel& changed);

// What the edit dialog holds when "save" is pressed.
struct ChannelEditForm {
  QString name;
  QString topic;
  QString slowmode;   // empty: left as it is
  QString userLimit;  // voice-like channels only
  bool hub = false;   // voice-like channels only
};

// The form as it opens for a channel: the client holds no slow-mode value.
ChannelEditForm channelEditFormFor(const GuildChannel& channel);

// The requests a save makes, worked out before any of them is sent, so a
// slow mode that is no whole number of 0 or more sends nothing at all.
struct ChannelEditPlan {
  std::optional<QString> name;
  std::optional<QString> topic;
  std::optional<qint64> slowmode;
  std::optional<int> userLimit;
  std::optional<bool> hub;

  bool empty() const { return !name && !topic && !slowmode && !userLimit && !hub; }
  // The channel as the screen shows it once every request was accepted.
  GuildChannel appliedTo(const GuildChannel& channel) const;
};
struct InvalidSlowmodeText {};
std::variant<ChannelEditPlan, InvalidSlowmodeText> planChannelEdit(const GuildChannel& channel,
                                                                   const ChannelEditForm& form);

// The categories of the list, in its order.
QList<GuildChannel> channelCategories(const QList<GuildChannel>& channels);

// The AFK timeout choices in minutes: 0, 1, 5, 15, 30 and 60, and the stored
// value in its place among them when it is none of these, so saving the
// dialog unchanged keeps it.
QList<int> afkTimeoutChoices(int stored);

// The page's copy of its guild after the special channels were saved.
Guild withSpecialChannels(const Guild& guild, const QString& systemChannel, const QString& afkChannel, int afkTimeout);

// The five bits the overwrite editor shows for one target, merged into the
// sets read again at save: only the bits the user changed since the editor
// loaded are applied, so bits it does not show and changes others made in
// the meantime survive.
OverwriteBits mergedOverwriteBits(const OverwriteBits& loaded, const OverwriteBits& edited, const OverwriteBits& fresh);

// The stored sets of one target among the loaded overwrites (everyone is
// matched by type alone).
OverwriteBits overwriteBitsFor(const QList<PermissionOverwrite>& overwrites, const QString& targetType,
                               const QString& targetId);

}  // namespace tavrune
