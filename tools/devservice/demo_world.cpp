/*
 * Ties session tokens to accounts and uses that link in both directions: a request's bearer token
 * tells the handler who calls, and the tokens of open gateway connections decide who receives an
 * event. Presence is worked out from those open connections plus the last status a user chose, and
 * changes go out to every signed-in connection. A channel message is stored, shown to its audience
 * and then reported by signal. Accounts exist only after setPrimary has run, and account names are
 * compared without regard to letter case.
 */
#include "demo_world.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace tavrune::devservice {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

DemoWorld::DemoWorld(FakeService& service) : QObject(&service), service_(service) {
  // The lookup in of() searches by this name; without it each call would make another world with
  // its own accounts and gateway.
  setObjectName(QStringLiteral("demo-world"));
  gateway_ = std::make_unique<testing::FakeGateway>(service);
  connect(gateway_.get(), &testing::FakeGateway::identified, this,
          [this](int, const QString& token) { takeConnection(token); });
  connect(gateway_.get(), &testing::FakeGateway::connectionEnded, this,
          [this](int, const QString& token) { dropConnection(token); });
}

// The new world is parented to the service, which deletes it, so callers keep the reference no
// longer than the service lives.
DemoWorld& DemoWorld::of(FakeService& service) {
  if (auto* world = service.findChild<DemoWorld*>(QStringLiteral("demo-world"), Qt::FindDirectChildrenOnly)) {
    return *world;
  }
  return *new DemoWorld(service);
}

// Rebuilds the account list and replaces the conversations, so DemoUser pointers and message
// references taken earlier are no longer valid. Polls, groups, profiles and read markers stay as
// they were.
void DemoWorld::setPrimary(const DemoAccount& account) {
  primary_ = account;
  conversations_ = DemoConversations(account.username);
  users_.clear();
  const DemoAccount second = secondDemoAccount(account);
  const auto user = [](const QString& name, const QString& password, const char* email, const QString& token) {
    DemoUser u;
    u.username = name;
    u.password = password;
    u.email = QString::fromLatin1(email);
    u.token = token;
    return u;
  };
  // The two demo accounts were given one boost each; registered ones have none.
  DemoUser first = user(account.username, account.password, "demo@example.com", account.token);
  first.boosts = 1;
  addUser(first);
  DemoUser other = user(second.username, second.password, "demo2@example.com", second.token);
  other.boosts = 1;
  addUser(other);
  DemoUser twoFactor = user("demo2fa", account.password, "demo2fa@example.com", "demo2fa-session-token");
  twoFactor.totp = QStringLiteral("246810");
  addUser(twoFactor);
  DemoUser banned = user("demobanned", account.password, "banned@example.com", "demobanned-session-token");
  // The account keeps its token, but caller() returns an empty name for it, so signed-in routes
  // answer 401.
  banned.banned = true;
  banned.banReason = QStringLiteral("Spam in public channels");
  addUser(banned);
}

// The pointer leads into users_, so changes through it take effect at once; it is null for an
// unknown name.
DemoUser* DemoWorld::userNamed(const QString& name) {
  auto it = users_.find(name.trimmed().toLower());
  return it == users_.end() ? nullptr : &*it;
}

DemoUser* DemoWorld::userWithToken(const QString& token) { return const_cast<DemoUser*>(tokenOwner(token)); }

// An empty token is turned away first, since it would otherwise match an account stored without
// one.
const DemoUser* DemoWorld::tokenOwner(const QString& token) const {
  if (token.isEmpty()) return nullptr;
  for (const DemoUser& u : users_) {
    if (u.token == token) return &u;
  }
  return nullptr;
}

DemoUser* DemoWorld::userWithEmail(const QString& email) {
  if (email.isEmpty()) return nullptr;
  for (DemoUser& u : users_) {
    if (u.email.compare(email, Qt::CaseInsensitive) == 0) return &u;
  }
  return nullptr;
}

// The scheme is matched with its exact letter case and one space; mid(7) then drops those seven
// characters, so "Bearer abc" yields "abc".
QString DemoWorld::caller(const RecordedRequest& r) {
  const QString authorization = r.header(QStringLiteral("authorization"));
  if (!authorization.startsWith(QLatin1String("Bearer "))) return {};
  const DemoUser* user = userWithToken(authorization.mid(7));
  return user && !user->banned ? user->username : QString();
}

// The account is looked up on each request, not at registration, so a ban or a changed token
// counts from the next request on.
FakeService::Handler DemoWorld::signedIn(SignedInHandler handler) {
  return [this, handler = std::move(handler)](const RecordedRequest& r) {
    const QString me = caller(r);
    if (me.isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return handler(r, me);
  };
}

void DemoWorld::onSignedIn(const QString& method, const QString& path, SignedInHandler handler) {
  service_.on(method, path, signedIn(std::move(handler)));
}

int DemoWorld::push(const QStringList& users, const QString& t, const QString& c, const QJsonObject& d,
                    const QString& g) {
  QStringList wanted;
  for (const QString& u : users) wanted.append(u.toLower());
  const QJsonObject frame{{"t", t}, {"g", g}, {"c", c}, {"d", d}};
  // The filter judges connections by their token, so a name listed twice adds no second event. It
  // borrows the local list by reference and must not outlive this call.
  return gateway_->sendJsonTo(frame, [this, &wanted](const QString& token) {
    const DemoUser* user = userWithToken(token);
    return user && wanted.contains(user->username.toLower());
  });
}

int DemoWorld::pushToAll(const QString& t, const QString& c, const QJsonObject& d, const QString& g) {
  const QJsonObject frame{{"t", t}, {"g", g}, {"c", c}, {"d", d}};
  return gateway_->sendJsonTo(frame, [this](const QString& token) { return userWithToken(token) != nullptr; });
}

QString DemoWorld::presenceOf(const QString& user) const {
  bool connected = false;
  for (const QString& token : gateway_->openTokens()) {
    const DemoUser* u = tokenOwner(token);
    connected = connected || (u && u->username.compare(user, Qt::CaseInsensitive) == 0);
  }
  if (!connected) return QStringLiteral("offline");
  // The choice outlasts the connection: someone who chose "dnd" and reconnects is "dnd" again,
  // while "invisible" reads as "offline" to everyone.
  const QString chosen = chosenPresence_.value(user.toLower(), QStringLiteral("online"));
  return chosen == QLatin1String("invisible") ? QStringLiteral("offline") : chosen;
}

QString DemoWorld::statusOf(const QString& name) const {
  if (users_.contains(name.toLower())) return presenceOf(name);
  if (name == QLatin1String("ayse")) return QStringLiteral("online");
  if (name == QLatin1String("mehmet")) return QStringLiteral("idle");
  return QStringLiteral("offline");
}

// Compares what others see, not what was chosen: online to invisible pushes "offline", but a
// choice made without a connection is only stored.
void DemoWorld::setPresence(const QString& user, const QString& status) {
  const QString before = presenceOf(user);
  chosenPresence_.insert(user.toLower(), status);
  const QString after = presenceOf(user);
  if (after != before) pushToAll(QStringLiteral("PRESENCE_UPDATE"), {}, QJsonObject{{"user", user}, {"status", after}});
}

void DemoWorld::takeConnection(const QString& token) {
  const DemoUser* user = userWithToken(token);
  if (!user) return;
  // Every connection that identifies counts; the first of a user tells the others.
  if (gateway_->openTokens().count(token) == 1) {
    pushToAll(QStringLiteral("PRESENCE_UPDATE"), {}, QJsonObject{{"user", user->username}, {"status", presenceOf(user->username)}});
  }
}

// Closing one of two connections announces nothing, as the token is still listed; only the last
// one to go reports "offline".
void DemoWorld::dropConnection(const QString& token) {
  const DemoUser* user = userWithToken(token);
  if (!user || gateway_->openTokens().contains(token)) return;
  pushToAll(QStringLiteral("PRESENCE_UPDATE"), {}, QJsonObject{{"user", user->username}, {"status", "offline"}});
}

std::optional<DemoWorld::ChannelInfo> DemoWorld::channel(const QString& id) const {
  return channelLookup_ ? channelLookup_(id) : std::nullopt;
}

// Prefixes are tested before the lookups. "dm:ann:bob" gives ann and bob, an unknown group gives
// nobody, and a thread takes the audience of its channel, so a thread must not lead back to
// itself.
QStringList DemoWorld::audienceOf(const QString& key) const {
  if (key.startsWith(QLatin1String("dm:"))) return key.mid(3).split(QLatin1Char(':'));
  if (key.startsWith(QLatin1String("group:"))) {
    QStringList members;
    for (const QJsonValue& m : groups_.value(key.mid(6)).toObject().value("members").toArray()) members.append(m.toString());
    return members;
  }
  if (threadChannels_.contains(key)) return audienceOf(threadChannels_.value(key));
  const std::optional<ChannelInfo> info = channel(key);
  return info ? info->members : accountNames();
}

QJsonObject DemoWorld::postChannelMessage(const QString& channel, QJsonObject message) {
  const QJsonObject stored = conversations_.post(channel, std::move(message));
  const QJsonObject shown = conversations_.view(stored, QString());
  // The parameter hides the method of the same name, hence the explicit this.
  const std::optional<ChannelInfo> info = this->channel(channel);
  push(audienceOf(channel), QStringLiteral("MESSAGE_CREATE"), channel, shown, info ? info->guild : QString());
  reportMessageSent(stored.value(QStringLiteral("username")).toString());
  return shown;
}

QStringList DemoWorld::accountNames() const {
  QStringList out;
  for (const DemoUser& u : users_) out.append(u.username);
  return out;
}

// Voters appear only as counts, whether or not the poll is anonymous: voters "Ann" and "bob" seen
// by "ann" give votes 2 and mine true.
QJsonObject DemoWorld::pollView(const DemoPoll& poll, const QString& viewer) const {
  QJsonArray options;
  for (const QJsonValue& v : poll.options) {
    QJsonObject o = v.toObject();
    const QStringList names = poll.voters.value(o.value("id").toInteger());
    o.insert("votes", static_cast<int>(names.size()));
    o.insert("mine", names.contains(viewer, Qt::CaseInsensitive));
    options.append(o);
  }
  return QJsonObject{{"id", poll.id},         {"by", poll.by},         {"question", poll.question},
                     {"anonymous", poll.anonymous}, {"multi", poll.multi}, {"closed", poll.closed},
                     {"options", options}};
}

// The user's own marker wins, then the channel's first marker, then 0, which leaves every positive
// id unread.
qint64 DemoWorld::readMark(const QString& user, const QString& channel) const {
  return readMarks_.value(user.toLower() + QLatin1Char('\n') + channel, firstReadMarks_.value(channel));
}

// The id is stored as given, so a lower one moves the marker back and makes messages unread again.
void DemoWorld::setReadMark(const QString& user, const QString& channel, qint64 id) {
  readMarks_.insert(user.toLower() + QLatin1Char('\n') + channel, id);
}

std::pair<bool, int> DemoWorld::unreadIn(const QString& user, const QString& channel) const {
  // The name must stand alone: for "ann", "hi @ann!" matches, but "@anna", "@ann-b" and "x@ann" do
  // not. Escaping keeps special characters in a name literal.
  const QRegularExpression named(QStringLiteral("(?<![\\w@-])@%1(?![\\w-])").arg(QRegularExpression::escape(user)),
                                 QRegularExpression::CaseInsensitiveOption);
  const qint64 mark = readMark(user, channel);
  const std::vector<QJsonObject>& list = conversations_.messages(channel);
  bool unread = false;
  int mentions = 0;
  // Walks back from the newest and stops at the marker, which needs ids in rising order: with mark
  // 5 and ids 3, 5, 7, 8 it looks at 8 and 7.
  for (auto it = list.rbegin(); it != list.rend() && it->value("id").toInteger() > mark; ++it) {
    if (it->value("username").toString().compare(user, Qt::CaseInsensitive) == 0 || it->value("system").toBool()) continue;
    unread = true;
    // Counts messages, not occurrences: a text naming the user twice adds 1.
    mentions += named.match(it->value("text").toString()).hasMatch() ? 1 : 0;
  }
  return {unread, mentions};
}

// Returns the stored object itself, filled with defaults on first use, so callers edit the profile
// in place.
QJsonObject& DemoWorld::profileOf(const QString& user) {
  const QString key = user.toLower();
  if (!profiles_.contains(key)) {
    profiles_.insert(key, QJsonObject{{"statusText", ""}, {"bio", ""}, {"pronouns", ""}, {"avatarColor", "#12B6A6"},
                                      {"avatarUrl", ""}, {"bannerUrl", ""}, {"connections", QJsonArray{}}});
  }
  return profiles_[key];
}

}  // namespace tavrune::devservice
