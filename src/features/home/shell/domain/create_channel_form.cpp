/*
 * Holds the rules behind the add-channel dialog: which kinds and fields it offers, who may use it,
 * and how the typed text becomes a request. The three possible outcomes come back as one variant,
 * so the caller has to tell a request, a bad slow-mode text and an empty name apart.
 */
#include "features/home/shell/domain/create_channel_form.h"

namespace tavrune {

const QList<ChannelKindChoice>& channelKindChoices() {
  static const QList<ChannelKindChoice> kinds{
      {QStringLiteral("voice"), QStringLiteral("🔊"), QStringLiteral("voice_ch")},
      {QStringLiteral("text"), QStringLiteral("#"), QStringLiteral("ch_text")},
      {QStringLiteral("announcement"), QStringLiteral("📢"), QStringLiteral("ch_announcement")},
      {QStringLiteral("forum"), QStringLiteral("🗂️"), QStringLiteral("ch_forum")},
      {QStringLiteral("stage"), QStringLiteral("🎤"), QStringLiteral("ch_stage")},
      {QStringLiteral("category"), QStringLiteral("📁"), QStringLiteral("category")},
  };
  return kinds;
}

bool mayAddChannel(const QString& username, const Guild& guild) {
  // The empty test matters because two empty names would otherwise be equal and pass.
  return !username.isEmpty() && username == guild.ownerName();
}

bool CreateChannelForm::showsParent(const QString& kind, const QList<GuildChannel>& categories) {
  return kind != QLatin1String("category") && !categories.isEmpty();
}

bool CreateChannelForm::showsTopic(const QString& kind) {
  return kind == QLatin1String("text") || kind == QLatin1String("announcement") || kind == QLatin1String("forum");
}

bool CreateChannelForm::showsSlowmode(const QString& kind) { return kind == QLatin1String("text"); }

QList<GuildChannel> parentCategories(const Guild& guild) {
  QList<GuildChannel> out;
  for (const GuildChannel& c : guild.channels()) {
    if (c.kind() == QLatin1String("category")) out.append(c);
  }
  return out;
}

CreateChannelOutcome createChannelRequest(const QString& guildId, const CreateChannelForm& form) {
  const QString name = form.name.trimmed();
  // The name is tested first, so a blank name with a bad slow-mode text ends quietly rather than
  // as an error.
  if (name.isEmpty()) return NothingToCreate{};
  const QString slowText = form.slowmode.trimmed();
  qint64 slowmode = 0;
  if (!slowText.isEmpty()) {
    bool ok = false;
    slowmode = slowText.toLongLong(&ok);
    // " 15 " gives 15 and blanks give 0, while "1.5", "-1" and a number too large for 64 bits are
    // all invalid.
    if (!ok || slowmode < 0) return InvalidSlowmode{};
  }
  const bool category = form.kind == QLatin1String("category");
  return CreateChannelRequest{guildId, form.kind, name, category ? QString() : form.parentId, form.topic.trimmed(),
                              slowmode};
}

}  // namespace tavrune
