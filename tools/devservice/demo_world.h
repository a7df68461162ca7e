#pragma once

#include "demo_conversations.h"
#include "demo_data.h"
#include "support/fake_gateway.h"
#include "support/fake_service.h"

#include <QHash>
#include <QMap>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune::devservice {

// An account the stand-in signs in.
struct DemoUser {
  QString username;
  QString password;
  QString email;
  QString token;
  QString totp;  // empty: no second factor
  bool emailVerified = true;
  bool banned = false;
  QString banReason;
  // How many guilds the account may boost at once; boosting more needs
  // premium, which no stand-in account has unless a test gives it.
  int boosts = 0;
  bool premium = false;
  bool bot = false;
};

// A poll and who voted for what.
struct DemoPoll {
  qint64 id = 0;
  QString by;
  QString channel;
  QString question;
  bool anonymous = false;
  bool multi = false;
  bool closed = false;
  QJsonArray options;  // [{id, text}]
  QMap<qint64, QStringList> voters;  // option id -> user names
};

// Everything one stand-in service knows, shared by its feature demos: the
// accounts and who a request comes from, the gateway and who is connected,
// every conversation's messages, the polls, and each account's profile. It
// lives as a child of its FakeService, so every service starts fresh.
class DemoWorld : public QObject {
  Q_OBJECT
 public:
  using SignedInHandler = std::function<testing::FakeReply(const testing::RecordedRequest&, const QString& me)>;

  // The world of `service`, made on first use.
  static DemoWorld& of(testing::FakeService& service);

  testing::FakeService& service() const { return service_; }
  const DemoAccount& primary() const { return primary_; }
  void setPrimary(const DemoAccount& account);

  // Accounts by lower-cased name.
  QMap<QString, DemoUser>& users() { return users_; }
  void addUser(const DemoUser& user) { users_.insert(user.username.toLower(), user); }
  DemoUser* userNamed(const QString& name);
  DemoUser* userWithToken(const QString& token);
  DemoUser* userWithEmail(const QString& email);
  // The user name of the signed-in account a request comes from, "" when
  // its bearer token names none (or a banned one).
  QString caller(const testing::RecordedRequest& r);
  // A handler that answers 401 unless the request is signed in.
  testing::FakeService::Handler signedIn(SignedInHandler handler);
  // Registers `handler` for signed-in requests only.
  void onSignedIn(const QString& method, const QString& path, SignedInHandler handler);

  // Gateway: one event to every connection of the named users (each user
  // once, whatever the letter case), or to every signed-in connection.
  int push(const QStringList& users, const QString& t, const QString& c, const QJsonObject& d,
           const QString& g = {});
  int pushToAll(const QString& t, const QString& c, const QJsonObject& d, const QString& g = {});
  testing::FakeGateway& gateway() { return *gateway_; }
  // "online", "idle", "dnd" or "offline": what the user's own clients last
  // reported, "offline" without an open connection.
  QString presenceOf(const QString& user) const;
  void setPresence(const QString& user, const QString& status);
  // The status others see: an account's presence, a made-up person's fixed one.
  QString statusOf(const QString& name) const;

  // A guild channel as the guild demo knows it: its name and who may see
  // its messages (the members of its guild).
  struct ChannelInfo {
    QString name;
    QString guild;
    QStringList members;
  };
  using ChannelLookup = std::function<std::optional<ChannelInfo>(const QString& channel)>;
  void setChannelLookup(ChannelLookup lookup) { channelLookup_ = std::move(lookup); }
  std::optional<ChannelInfo> channel(const QString& id) const;
  // Whether `user` manages the guild `guild` (its owner or an admin), as the
  // guild demo knows it.
  using ManagerLookup = std::function<bool(const QString& guild, const QString& user)>;
  void setManagerLookup(ManagerLookup lookup) { managerLookup_ = std::move(lookup); }
  bool manages(const QString& guild, const QString& user) const { return managerLookup_ && managerLookup_(guild, user); }
  // The members of a guild as the guild demo knows them; none for a guild
  // it does not know.
  using GuildMembersLookup = std::function<std::optional<QStringList>(const QString& guild)>;
  void setGuildMembersLookup(GuildMembersLookup lookup) { guildMembersLookup_ = std::move(lookup); }
  std::optional<QStringList> guildMembers(const QString& guild) const {
    return guildMembersLookup_ ? guildMembersLookup_(guild) : std::nullopt;
  }
  // The ids of the guilds `user` is a member of, as the guild demo knows them.
  using GuildsOfLookup = std::function<QStringList(const QString& user)>;
  void setGuildsOfLookup(GuildsOfLookup lookup) { guildsOfLookup_ = std::move(lookup); }
  QStringList guildsOf(const QString& user) const { return guildsOfLookup_ ? guildsOfLookup_(user) : QStringList(); }
  // Who may see a conversation: the two people of "dm:a:b", the members of
  // "group:<id>", the guild of a channel (every account for a channel no
  // guild claims).
  QStringList audienceOf(const QString& key) const;
  // Threads and forum posts keep their messages under their own id, seen
  // by the guild of the channel they belong to.
  void setThreadChannel(const QString& thread, const QString& channel) { threadChannels_.insert(thread, channel); }
  QString threadChannel(const QString& key) const { return threadChannels_.value(key); }
  QStringList accountNames() const;

  DemoConversations& conversations() { return conversations_; }
  // Stores a guild channel message and pushes MESSAGE_CREATE to everyone
  // who may see it, its author included (the echo ends their pending entry).
  QJsonObject postChannelMessage(const QString& channel, QJsonObject message);
  // Every message a user sends, in a channel or a direct or group talk,
  // reported once it is stored (the quests and the season count them).
  void reportMessageSent(const QString& author) { Q_EMIT messageSent(author); }

  // Read markers of guild channels per account (the id of the last message
  // read), and the marker of someone who never read a channel.
  qint64 readMark(const QString& user, const QString& channel) const;
  void setReadMark(const QString& user, const QString& channel, qint64 id);
  void setFirstReadMark(const QString& channel, qint64 id) { firstReadMarks_.insert(channel, id); }
  // Whether `user` has unread messages of others in a channel, and how many
  // of them name the user ("@name").
  std::pair<bool, int> unreadIn(const QString& user, const QString& channel) const;

  // Group conversations by id: {id, name, members: [names]}.
  QJsonObject& groups() { return groups_; }

  QMap<qint64, DemoPoll>& polls() { return polls_; }
  qint64 nextPollId() { return nextPollId_++; }
  QJsonObject pollView(const DemoPoll& poll, const QString& viewer) const;

  // The public profile each account edits in settings ({statusText, bio,
  // pronouns, avatarColor, avatarUrl, bannerUrl, connections}).
  QJsonObject& profileOf(const QString& user);

 Q_SIGNALS:
  void messageSent(const QString& author);

 private:
  explicit DemoWorld(testing::FakeService& service);
  const DemoUser* tokenOwner(const QString& token) const;
  void takeConnection(const QString& token);
  void dropConnection(const QString& token);

  testing::FakeService& service_;
  DemoAccount primary_;
  QMap<QString, DemoUser> users_;
  std::unique_ptr<testing::FakeGateway> gateway_;
  QMap<QString, QString> chosenPresence_;  // lower-cased name -> last reported status
  ChannelLookup channelLookup_;
  ManagerLookup managerLookup_;
  GuildMembersLookup guildMembersLookup_;
  GuildsOfLookup guildsOfLookup_;
  QJsonObject groups_;
  QHash<QString, QString> threadChannels_;
  DemoConversations conversations_{QStringLiteral("demo")};
  QMap<qint64, DemoPoll> polls_;
  qint64 nextPollId_ = 1;
  QMap<QString, QJsonObject> profiles_;
  QHash<QString, qint64> readMarks_;  // "user\nchannel"
  QHash<QString, qint64> firstReadMarks_;
};

}  // namespace tavrune::devservice
