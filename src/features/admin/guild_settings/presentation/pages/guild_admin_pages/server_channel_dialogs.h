#pragma once

#include "features/community/channels/domain/entities/channel_reads.h"
#include "features/admin/guild_settings/domain/rules/channel_admin_rules.h"
#include "features/community/guilds/domain/entities/guild_channel.h"
#include "features/admin/roles/domain/entities/role.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace tavrune {

// The channel dialogs of the server settings page. Each completes with the
// user's answer, or none when it was cancelled or dismissed; none acts on it.

// "edit_ch2": the name, and the topic and slow mode of a text-like channel
// or the user limit and hub switch of a voice-like one.
QDialog* buildChannelEditDialog(QWidget* context, const GuildChannel& channel);
QCoro::Task<std::optional<ChannelEditForm>> askChannelEdit(QWidget* context, GuildChannel channel);

// The category a channel moves under: its id, or empty text for none.
QCoro::Task<std::optional<QString>> askChannelCategory(QWidget* context, QList<GuildChannel> categories,
                                                       QString currentParent);

// One target of the overwrite editor and the sets being edited for it.
struct OverwriteEdit {
  QString targetType = QStringLiteral("everyone");
  QString targetId;
  OverwriteBits loaded;  // what was stored when the editor opened on it
  OverwriteBits edited;
};
QDialog* buildOverwriteEditor(QWidget* context, const QString& channelName, const QList<PermissionOverwrite>& overwrites,
                              const QList<Role>& roles, const QList<QJsonObject>& members,
                              std::shared_ptr<OverwriteEdit> edit);
QCoro::Task<std::optional<OverwriteEdit>> askOverwrite(QWidget* context, QString channelName,
                                                       QList<PermissionOverwrite> overwrites, QList<Role> roles,
                                                       QList<QJsonObject> members);

// The roles a private channel is open to, in the order they were ticked.
QCoro::Task<std::optional<QList<qint64>>> askPrivateRoles(QWidget* context, QList<Role> roles);

struct SpecialChannelsAnswer {
  QString systemChannel;  // empty: chosen automatically
  QString afkChannel;     // empty: none
  int afkTimeout = 5;
};
QDialog* buildSpecialChannelsDialog(QWidget* context, const QList<GuildChannel>& channels, const QString& systemChannel,
                                    const QString& afkChannel, int afkTimeout);
QCoro::Task<std::optional<SpecialChannelsAnswer>> askSpecialChannels(QWidget* context, QList<GuildChannel> channels,
                                                                     QString systemChannel, QString afkChannel,
                                                                     int afkTimeout);

// The text channel that follows an announcement channel.
QCoro::Task<std::optional<QString>> askFollowTarget(QWidget* context, QList<GuildChannel> targets);

// The channels following an announcement channel; an unlink button calls
// `unlink` with the follow and closes the dialog once it has finished.
QCoro::Task<> showFollowers(QWidget* context, QList<ChannelFollow> follows,
                            std::function<QCoro::Task<>(ChannelFollow)> unlink);

}  // namespace tavrune
