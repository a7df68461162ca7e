#pragma once

#include "features/community/guilds/domain/entities/guild.h"
#include "features/home/shell/domain/guild_menu.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace tavrune {

// The dialogs and sheets of the guild menus and the server search. Each
// completes with the user's answer, or none when it was cancelled or
// dismissed; none of them acts on the answer.

// The guild's context menu; answers the chosen row's value.
QWidget* buildGuildMenuSheet(const Guild& guild, const QList<GuildMenuRow>& rows, std::shared_ptr<std::optional<QString>> choice);
QCoro::Task<std::optional<QString>> pickGuildMenuRow(QWidget* context, Guild guild, QList<GuildMenuRow> rows);

// The leave or delete confirmation; true only for the red button.
QCoro::Task<bool> confirmLeaveOrDelete(QWidget* context, QString guildName, bool deleteGuild);

// The add-server dialog: "new_srv", "join_code" or "discover_servers".
QDialog* buildAddServerDialog(QWidget* context);
QCoro::Task<std::optional<QString>> pickAddServerOption(QWidget* context);

// The template sheet; answers the template's value ("" for none).
QWidget* buildTemplateSheet(std::shared_ptr<std::optional<QString>> choice);
QCoro::Task<std::optional<QString>> pickGuildTemplate(QWidget* context);

// The search results sheet: a header with the count, then the hits.
QWidget* buildSearchResultsSheet(const QString& query, const QList<QJsonObject>& hits);

}  // namespace tavrune
