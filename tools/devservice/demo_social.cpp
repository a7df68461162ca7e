/*
 * Serves the friends, notifications, profile, mutual guild and feedback routes of the demo service
 * from memory. Installing it seeds one SocialDemoState that the SocialDemo object and the
 * notification routes share, so a notification added by a friend operation appears in the next
 * read of the list. A name without an account in DemoWorld has no second side, and only the
 * caller's lists change. State is changed before the push goes out, so a client that reloads on
 * the push reads the new lists.
 */
#include "demo_world.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// The people around each account, notifications of every type, and
// profiles. The first demo user has ayse and mehmet (made-up people with a
// fixed status) and the second demo user as friends, zeynep waiting for an
// answer, a request out to can and troll blocked; the second demo user has
// the first and ayse. Friend operations between two accounts change both
// sides and push FRIEND_UPDATE (and a NOTIFICATION for a request) to both.
struct SocialDemoAccount {
  // QStringList compares entries case-sensitively, so an account has to be stored in its own
  // spelling; only the hash key in SocialDemoState is lower-cased.
  QStringList friends;
  QStringList incoming;
  QStringList outgoing;
  QStringList blocked;
  // Newest first: the seed is written in that order and notify() prepends.
  QJsonArray notifications;
};

struct SocialDemoState {
  QHash<QString, SocialDemoAccount> byUser;  // lower-cased name
  // Starts above the seeded ids (101 to 107 and 111), so an id handed out by notify() never
  // matches a seeded one.
  qint64 nextNotification = 200;
  // QHash::operator[] inserts an empty account for a name seen for the first time, so a lookup
  // never fails, and upper or lower case reaches the same entry.
  SocialDemoAccount& of(const QString& user) { return byUser[user.toLower()]; }
};

QString socialMinutesAgo(int minutes) {
  return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODate);
}

// Made-up people's colours.
QJsonObject socialPerson(const QString& name) {
  if (name == QLatin1String("ayse")) return QJsonObject{{"avatarColor", "#E67E22"}};
  if (name == QLatin1String("mehmet")) return QJsonObject{{"avatarColor", "#3498DB"}};
  return QJsonObject{};
}

// Ages grow from 5 to 3000 minutes (50 hours) down the list, and 101 to 103 start unread.
QJsonArray seededNotifications() {
  return QJsonArray{
      QJsonObject{{"id", 101}, {"type", "friend_request"}, {"body", "zeynep"}, {"read", false}, {"at", socialMinutesAgo(5)}},
      QJsonObject{{"id", 102}, {"type", "friend_accept"}, {"body", "mehmet"}, {"read", false}, {"at", socialMinutesAgo(40)}},
      QJsonObject{{"id", 103}, {"type", "keyword"}, {"body", "ayse mentioned \"satranç\" in #genel"}, {"read", false},
                  {"at", socialMinutesAgo(70)}, {"url", "/channels/c-general"}},
      QJsonObject{{"id", 104}, {"type", "reminder"}, {"body", "Turnuva kaydını yap"}, {"read", true}, {"at", socialMinutesAgo(180)}},
      QJsonObject{{"id", 105}, {"type", "event"}, {"body", "Cuma oyun gecesi başlıyor"}, {"read", true}, {"at", socialMinutesAgo(600)}},
      QJsonObject{{"id", 106}, {"type", "warning"}, {"body", "Lütfen kurallara uy"}, {"read", true}, {"at", socialMinutesAgo(2000)}},
      QJsonObject{{"id", 107}, {"type", "report_update"}, {"body", "Şikayetin incelendi"}, {"read", true}, {"at", socialMinutesAgo(3000)}},
  };
}

// The friendship of the two accounts has to be seeded on both sides, because friendsOf() reads
// only the asking account's own list.
void seedSocial(SocialDemoState& s, const DemoAccount& first) {
  const QString second = secondDemoAccount(first).username;
  SocialDemoAccount& a = s.of(first.username);
  a.friends = QStringList{"ayse", "mehmet", second};
  a.incoming = QStringList{"zeynep"};
  a.outgoing = QStringList{"can"};
  a.blocked = QStringList{"troll"};
  a.notifications = seededNotifications();
  SocialDemoAccount& b = s.of(second);
  b.friends = QStringList{first.username, "ayse"};
  b.notifications = QJsonArray{QJsonObject{{"id", 111}, {"type", "friend_accept"}, {"body", first.username},
                                           {"read", false}, {"at", socialMinutesAgo(15)}}};
}

// Friend operations and profile reads over state owned jointly with the route handlers. The world
// is held by reference and must outlive this object.
class SocialDemo {
 public:
  SocialDemo(DemoWorld& world, std::shared_ptr<SocialDemoState> state) : world_(world), s_(std::move(state)) {}

  QJsonObject friendsOf(const QString& me) const {
    QJsonArray friends;
    for (const QString& name : s_->of(me).friends) {
      QJsonObject f = socialPerson(name);
      f.insert("username", name);
      f.insert("status", world_.statusOf(name));
      // For an account, the colour in its stored profile replaces the one from socialPerson(), so
      // a changed profile colour shows here.
      if (world_.userNamed(name)) f.insert("avatarColor", world_.profileOf(name).value("avatarColor"));
      friends.append(f);
    }
    const SocialDemoAccount& a = s_->of(me);
    return QJsonObject{{"friends", friends},
                       {"incoming", QJsonArray::fromStringList(a.incoming)},
                       {"outgoing", QJsonArray::fromStringList(a.outgoing)},
                       {"blocked", QJsonArray::fromStringList(a.blocked)}};
  }

  // Each refusal returns before a list is changed, so an error reply leaves both sides as they
  // were; the accepted cases fall through to the shared push at the end.
  FakeReply act(const QString& action, const QString& me, const QString& name) {
    if (name.isEmpty()) return FakeReply::error("username required", 400);
    DemoUser* other = world_.userNamed(name);
    const QString them = other ? other->username : name;  // an account by its own spelling
    SocialDemoAccount& mine = s_->of(me);
    // Null for a name without an account: there is no second side to update, so the branches below
    // change only the caller's lists.
    SocialDemoAccount* theirs = other ? &s_->of(them) : nullptr;
    if (action == "request") {
      if (them.compare(me, Qt::CaseInsensitive) == 0) return FakeReply::error("cannot add yourself", 400);
      if (mine.friends.contains(them)) return FakeReply::error("already friends", 409);
      // A repeated request is answered with ok but adds no second entry, and the other side is
      // notified only when the request is new to its incoming list.
      if (!mine.outgoing.contains(them)) mine.outgoing.append(them);
      if (theirs && !theirs->incoming.contains(me)) {
        theirs->incoming.append(me);
        notify(them, QJsonObject{{"type", "friend_request"}, {"body", me}});
      }
    } else if (action == "accept") {
      // removeOne() both checks for the request and consumes it, so accepting twice gives 404 the
      // second time.
      if (!mine.incoming.removeOne(them)) return FakeReply::error("no such request", 404);
      mine.friends.append(them);
      if (theirs) {
        theirs->outgoing.removeAll(me);
        if (!theirs->friends.contains(me)) theirs->friends.append(me);
        notify(them, QJsonObject{{"type", "friend_accept"}, {"body", me}});
      }
    } else if (action == "remove") {
      // Clearing all three lists on both sides lets one action end a friendship, decline an
      // incoming request or withdraw an outgoing one.
      mine.incoming.removeAll(them);
      mine.outgoing.removeAll(them);
      mine.friends.removeAll(them);
      if (theirs) {
        theirs->incoming.removeAll(me);
        theirs->outgoing.removeAll(me);
        theirs->friends.removeAll(me);
      }
    } else if (action == "block") {
      // The friendship ends on both sides, but only the caller's blocked list records the block.
      mine.friends.removeAll(them);
      if (theirs) theirs->friends.removeAll(me);
      if (!mine.blocked.contains(them)) mine.blocked.append(them);
    } else if (action == "unblock") {
      mine.blocked.removeAll(them);
    }
    world_.push(theirs ? QStringList{me, them} : QStringList{me}, "FRIEND_UPDATE", {}, QJsonObject{{"username", me}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  }

  // Adds a notification for `user` and pushes it to their clients.
  void notify(const QString& user, QJsonObject n) {
    // An id, read or at already in n is overwritten. The entry is stored before the push, so a
    // client that rereads the list on the push finds it.
    n.insert("id", s_->nextNotification++);
    n.insert("read", false);
    n.insert("at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    s_->of(user).notifications.prepend(n);
    world_.push({user}, "NOTIFICATION", {}, n);
  }

  // Three sources in order: the stored profile of an account, the full hand-written one for ayse,
  // then a bare profile for any other name, so an unknown name is not an error.
  QJsonObject profileOf(const QString& name) {
    if (DemoUser* account = world_.userNamed(name)) {
      // Taken as a copy: installSocialDemo() edits the stored object through the reference
      // profileOf() returns, and the username and status added here must not end up in it.
      QJsonObject p = world_.profileOf(account->username);
      p.insert("username", account->username);
      p.insert("status", world_.presenceOf(account->username));
      return p;
    }
    if (name == "ayse") {
      return QJsonObject{{"username", name}, {"avatarColor", "#E67E22"}, {"status", "online"},
                         {"statusText", "Satranç turnuvasında"},
                         {"bio", "Satranç ve kelime oyunları. Akşamları sesliyim."}, {"pronouns", "o"},
                         {"premium", true},
                         {"connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "ayse"},
                                                                {"url", "https://github.com/ayse"}, {"verified", true}},
                                                    QJsonObject{{"type", "steam"}, {"name", "ayse_oyun"}}}}};
    }
    QJsonObject p = socialPerson(name);
    p.insert("username", name);
    p.insert("status", world_.statusOf(name));
    p.insert("bio", "");
    return p;
  }

 private:
  DemoWorld& world_;
  std::shared_ptr<SocialDemoState> s_;
};

void installSocialDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  auto state = std::make_shared<SocialDemoState>();
  seedSocial(*state, account);
  // Bound by reference so that the inserts change the profile the world keeps; a copy would lose
  // them.
  QJsonObject& firstProfile = world.profileOf(account.username);
  firstProfile.insert("statusText", "Exploring Tavrune");
  firstProfile.insert("bio", "Demo account.");
  firstProfile.insert("connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "demo"},
                                                            {"url", "https://github.com/demo"}, {"verified", true}}});
  world.profileOf(secondDemoAccount(account).username).insert("bio", "The second demo account.");
  auto social = std::make_shared<SocialDemo>(world, state);

  world.onSignedIn("GET", "/friends",
                   [social](const RecordedRequest&, const QString& me) { return FakeReply::json(social->friendsOf(me)); });
  for (const char* action : {"request", "accept", "remove", "block", "unblock"}) {
    const QString name = QString::fromLatin1(action);
    world.onSignedIn("POST", "/friends/" + name, [social, name](const RecordedRequest& r, const QString& me) {
      // Trimming turns a username of blanks into an empty one, which act() refuses with 400.
      return social->act(name, me, bodyText(r.jsonObject(), "username").trimmed());
    });
  }

  world.onSignedIn("GET", "/notifications", [state](const RecordedRequest&, const QString& me) {
    return FakeReply::json(QJsonObject{{"notifications", state->of(me).notifications}});
  });
  // One notification or (without "id") all of them; once none is left
  // unread the reader's clients clear their count.
  world.onSignedIn("POST", "/notifications/read", [state, &world](const RecordedRequest& r, const QString& me) {
    // An absent id is undefined, which selects everything. An id that is not a number becomes 0
    // through toInteger() and matches no entry, as ids start at 101.
    const QJsonValue id = r.jsonObject().value("id");
    QJsonArray updated;
    bool unread = false;
    for (const QJsonValue& v : state->of(me).notifications) {
      QJsonObject n = v.toObject();
      if (id.isUndefined() || n.value("id").toInteger() == id.toInteger()) n.insert("read", true);
      // Evaluated after the change: with the seeded list, marking 101 leaves 102 and 103 unread
      // and pushes nothing, while a call without id pushes NOTIFICATION_READ.
      unread = unread || !n.value("read").toBool();
      updated.append(n);
    }
    state->of(me).notifications = updated;
    if (!unread) world.push({me}, "NOTIFICATION_READ", {}, QJsonObject{});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  world.onSignedIn("GET", "/users/profile", [social](const RecordedRequest& r, const QString&) {
    const QString name = r.query.queryItemValue("username").trimmed();
    if (name.isEmpty()) return FakeReply::error("username required", 400);
    return FakeReply::json(social->profileOf(name));
  });
  world.onSignedIn("GET", "/users/mutual", [&world](const RecordedRequest& r, const QString& me) {
    const QString name = r.query.queryItemValue("username");
    const bool known = name == "ayse" || name == "mehmet" || world.userNamed(name);
    return FakeReply::json(QJsonObject{{"guilds", known && name.compare(me, Qt::CaseInsensitive) != 0
                                                      ? QJsonArray{"Tavrune Demo"}
                                                      : QJsonArray{}}});
  });
  // Registered on the service directly, so the handler receives no user name. The message is only
  // checked for being more than blanks and is not kept.
  service.on("POST", "/feedback", [](const RecordedRequest& r) {
    if (bodyText(r.jsonObject(), "message").trimmed().isEmpty()) return FakeReply::error("message required", 400);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kSocialDemoRegistration("social", &installSocialDemo);

}  // namespace

}  // namespace tavrune::devservice
