#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>

#include <variant>

namespace tavrune {

// One kind the add-channel dialog offers: the wire value and the label it shows.
struct ChannelKindChoice {
  QString kind;
  QString symbol;    // drawn before the label, then a blank
  QString labelKey;
};

// The six kinds in the order the dialog lists them; "voice" first, the default.
const QList<ChannelKindChoice>& channelKindChoices();

// Only the guild's owner adds channels, by the exact name the service stores.
bool mayAddChannel(const QString& username, const Guild& guild);

// What the user chose and typed in the dialog. The fields a kind hides keep
// what was typed: they are sent anyway, as the service expects.
struct CreateChannelForm {
  QString kind = QStringLiteral("voice");
  QString parentId;  // empty for none
  QString name;
  QString topic;
  QString slowmode = QStringLiteral("0");

  // The parent field is offered for every kind but a category, and only when
  // the guild has categories.
  static bool showsParent(const QString& kind, const QList<GuildChannel>& categories);
  static bool showsTopic(const QString& kind);
  static bool showsSlowmode(const QString& kind);
};

// The categories a new channel may sit under, in the guild's order.
QList<GuildChannel> parentCategories(const Guild& guild);

struct CreateChannelRequest {
  QString guildId;
  QString kind;
  QString name;
  QString parentId;
  QString topic;
  qint64 slowmode = 0;
};
// The slow-mode text is not a whole number of 0 or more: "invalid_slowmode".
struct InvalidSlowmode {};
// An empty name: the dialog ends without a word.
struct NothingToCreate {};

using CreateChannelOutcome = std::variant<CreateChannelRequest, InvalidSlowmode, NothingToCreate>;

CreateChannelOutcome createChannelRequest(const QString& guildId, const CreateChannelForm& form);

}  // namespace tavrune
