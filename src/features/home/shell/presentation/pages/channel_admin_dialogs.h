#pragma once

#include "features/community/guilds/domain/entities/guild.h"
#include "features/home/shell/domain/create_channel_form.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace tavrune {

// The owner's add-channel dialog. The form is filled as the user types; the
// dialog is accepted by "create" only.
QDialog* buildCreateChannelDialog(QWidget* context, const Guild& guild, std::shared_ptr<CreateChannelForm> form);
// Completes with the form on "create", none on "cancel" or when dismissed.
QCoro::Task<std::optional<CreateChannelForm>> askCreateChannel(QWidget* context, Guild guild);

// The status line of the voice channel the user is in. The answer is the
// trimmed text on "save" or Enter, empty text on "clear", none otherwise.
inline constexpr int kChannelStatusMaxLength = 120;
QDialog* buildChannelStatusDialog(QWidget* context, const QString& current, std::shared_ptr<std::optional<QString>> answer);
QCoro::Task<std::optional<QString>> askChannelStatus(QWidget* context, QString current);

}  // namespace tavrune
