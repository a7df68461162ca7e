#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// Adds a bot to one of the guilds the user manages: the guild and the
// permission bits are chosen in a dialog, the result is reported in a snack
// bar. Without a manageable guild it says "no_manageable_guilds".
QCoro::Task<> showAddBotToServer(QWidget* context, QString bot, QString initialGuildId = {},
                                 qint64 initialPermissions = 0);

// The permission dialog: the chosen bits, or none when cancelled.
QCoro::Task<std::optional<qint64>> pickBotPermissions(QWidget* context, qint64 initialBits);

// The one-time dialog of a newly issued token or secret. The value lives
// only in this dialog: once it closes nothing can show it again.
QCoro::Task<> revealSecret(QWidget* context, QString title, QString value);

// A reply's "error" text through the service error table, "an_error" else.
QString botReplyError(const QJsonObject& json);

}  // namespace tavrune
