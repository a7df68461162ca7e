#pragma once

#include "features/chat/chat/domain/slash/slash_command.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune::slash {

// The lower-cased command query when the whole text is "/" and letters,
// digits, "_" or "-" (possibly none); none otherwise.
std::optional<QString> slashQueryOf(const QString& text);

// Slash commands only (type 1), ranked: name starts with the query, name
// contains it, description contains it; each rank by name.
QList<SlashCommand> filterSlashCommands(const QList<SlashCommand>& commands, const QString& query);

// The option's type number: a number as given, a known name, else 3.
int slashOptionType(const QJsonValue& type);

// The value sent for the typed text of an option type: a whole or decimal
// number when it parses as one, else the trimmed text; none when it is
// empty, or a boolean's text is neither true nor false.
std::optional<QJsonValue> coerceSlashValue(int type, const QString& text);

// What the current option's rows are built from.
struct SlashRowSources {
  QList<QJsonObject> autocompleteChoices;
  QStringList members;
  QStringList authors;
  QList<QPair<QString, QString>> channels;  // (id, name), categories left out, guild order
  QList<QPair<QString, QString>> roles;  // (id, name)
};

// The rows offered for one option and the composer text typed so far.
QList<SlashPickerItem> optionRows(const QJsonObject& option, const QString& composerText, const SlashRowSources& sources);

// The command sheet's picker options: members (6), channels (7) and roles (8).
bool isSheetPicker(int type);

// What the command sheet offers to pick for a member, channel or role
// option: members as "@name" (the name sent), channels as "#name" (the id
// sent), roles by name (the id as text sent).
QList<SlashPickerItem> pickerEntries(int type, const SlashRowSources& sources);

// The value the command sheet sends for an option's trimmed, non-empty text:
// an integer option (4) the integer when the text is one, a number option
// (10) the integer, else the decimal, when it is one; the text otherwise.
QJsonValue sheetOptionValue(int type, const QString& trimmed);

// Command rows for the picker: the first 10 matches.
QList<SlashPickerItem> commandRows(const QList<SlashCommand>& commands, const QString& query);

}  // namespace tavrune::slash
