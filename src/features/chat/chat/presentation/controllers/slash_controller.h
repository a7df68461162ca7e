#pragma once

#include "features/chat/chat/domain/slash/slash_command.h"
#include "core/network/read_list.h"
#include "features/chat/chat/domain/slash/slash_rules.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

class ChatComposerModel;
class ChatPageModel;
class Timer;

// The composer as a command line for bots in a guild channel: the command
// lists, the picker rows, the option-by-option form, autocomplete and the
// run. Direct and group conversations never enter it.
class SlashController : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kCommandsFreshMs = 60'000;
  static constexpr qint64 kAutocompleteDebounceMs = 300;

  // The guild of the channel as the guild controller already holds it.
  struct GuildLookup {
    std::function<std::optional<QString>()> guildId;  // none without a loaded guild
    std::function<QList<QPair<QString, QString>>()> channels;  // (id, name), categories left out
    std::function<QCoro::Task<QStringList>(QString guildId)> members;
    std::function<QCoro::Task<QList<QPair<QString, QString>>>(QString guildId)> roles;  // (id, name)
  };

  SlashController(ChatPageModel& page, ChatComposerModel& composer, QObject* parent = nullptr);

  void setGuildLookup(GuildLookup lookup) { guild_ = std::move(lookup); }
  const GuildLookup& guildLookup() const { return guild_; }
  QString channelId() const;

  const QList<SlashCommand>& slashCommands() const { return slashCommands_; }
  const QList<SlashCommand>& messageApps() const { return messageApps_; }
  const std::optional<SlashSession>& session() const { return slash_; }
  const QList<SlashPickerItem>& items() const { return items_; }
  int index() const { return index_; }
  void setIndex(int index);
  const std::optional<QString>& error() const { return error_; }
  bool active() const { return slash_.has_value(); }
  QString composerHint() const;

  // The composer's hand-over on every edit; true when slash mode took it.
  bool handOver();
  QCoro::Task<> loadChannelCommands();
  void refreshItems();
  void commitItem(const SlashPickerItem& item);
  void pickCommand(const SlashCommand& command);
  void enter();
  void advance(const std::optional<QJsonValue>& value);
  void back();
  void exit(const QString& keepText = {});
  QCoro::Task<> submit();
  // Runs a slash command with collected values (the composer form and the
  // command sheet): the running notice, the request, then the bot's answer.
  QCoro::Task<> run(QString name, QJsonObject values);
  QCoro::Task<> runMessageApp(QString appName, qint64 messageId);
  // What option rows are built from: members, authors, channels, roles, choices.
  slash::SlashRowSources rowSources() const;

  // An INTERACTION_AUTOCOMPLETE payload; true when it answers the awaited interaction.
  bool takeAutocomplete(const QJsonObject& payload);

 Q_SIGNALS:
  void changed();
  // A snack bar: the running notice (30 s) or an error text.
  void running(const QString& text);
  void failed(const QString& text);
  // The bot is working on the interaction; the label is "/name" or the app's name.
  void interactionStarted(const QString& interactionId, const QString& label);

 private:
  void prepareOptionData();
  QCoro::Task<> loadMembers(QString guildId);
  QCoro::Task<> loadRoles(QString guildId);
  QCoro::Task<> requestAutocomplete(QString value);
  void scheduleAutocomplete();
  void clearAutocomplete();
  QCoro::Task<> followInvocation(QCoro::Task<PostJsonResult> call, QString label);

  ChatPageModel& page_;
  ChatComposerModel& composer_;
  GuildLookup guild_;
  QList<SlashCommand> slashCommands_;
  QList<SlashCommand> messageApps_;
  std::optional<qint64> commandsLoadedAtMs_;
  std::optional<SlashSession> slash_;
  QList<SlashPickerItem> items_;
  int index_ = 0;
  std::optional<QString> error_;
  Timer* acTimer_ = nullptr;
  QString acPendingValue_;
  QString acInteraction_;
  QList<QJsonObject> acChoices_;
  QStringList members_;
  QList<QPair<QString, QString>> roles_;
  bool membersLoading_ = false;
  bool rolesLoading_ = false;
};

}  // namespace tavrune
