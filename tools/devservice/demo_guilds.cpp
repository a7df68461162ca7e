// Demo routes of the guild list and member moderation: one stateful demo
// guild "g-demo" the demo user owns, and one public guild to discover and join.
#include "demo_audit_log.h"
#include "demo_guilds_state.h"
#include "demo_voice_rooms.h"
#include "demo_world.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// The members the service sends in one page of GET "/guilds/members".
constexpr int kMembersPerPage = 100;

// The parent id is written only when the string is not empty, so a top-level channel has no
// "parentId" key at all. A caller that leaves out maxUsers gets 20, whatever the kind.
QJsonObject channel(const char* id, const char* name, const char* kind, const char* parent, int maxUsers = 20) {
  QJsonObject c{{"id", id}, {"name", name}, {"kind", kind}, {"maxUsers", maxUsers}};
  if (*parent) c.insert("parentId", parent);
  return c;
}

// Builds the seed guild from the two account names: `me` becomes its owner in both the member row
// and "ownerId", and `second` joins as a plain member. Both places have to agree, because the
// routes check the row's role while clients are sent "ownerId".
DemoGuild demoGuild(const QString& me, const QString& second) {
  DemoGuild g;
  g.info = QJsonObject{{"id", "g-demo"},
                       {"name", "Tavrune Demo"},
                       {"ownerId", me},
                       {"public", true},
                       {"description", "A place to try every corner of the client."},
                       {"systemChannel", "c-general"},
                       {"afkChannel", "c-lounge"},
                       {"afkTimeout", 5},
                       {"rules", "Be kind."},
                       {"verificationLevel", 0}};
  // The order matters to the code below, which patches entries by position: index 1 is "c-general"
  // and index 6 is "c-jtc". An entry inserted above either one shifts those numbers.
  g.channels = QJsonArray{
      channel("c-cat-text", "Text channels", "category", ""),
      channel("c-general", "general", "text", "c-cat-text"),
      channel("c-news", "news", "announcement", "c-cat-text"),
      channel("c-ideas", "ideas", "forum", "c-cat-text"),
      channel("c-cat-voice", "Voice channels", "category", ""),
      channel("c-lounge", "Lounge", "voice", "c-cat-voice", 20),
      channel("c-jtc", "Create a room", "voice", "c-cat-voice", 0),
  };
  // toObject() gives a copy, so the changed object has to be stored back into the array. The "jtc"
  // flag is what the /channels/jtc/spawn route checks before it makes a room.
  QJsonObject hub = g.channels[6].toObject();
  hub.insert("jtc", true);
  g.channels[6] = hub;
  QJsonObject topic = g.channels[1].toObject();
  topic.insert("topic", "Say hello");
  g.channels[1] = topic;
  // The first row has to be the owner's: moderation spares whoever has the role "owner", and
  // leaving is refused to that role. Empty optional fields are left out of the JSON by memberJson.
  g.members = {
      {me, "owner", "", "#e0a526", "online", "", 0},
      {"ayse", "admin", "Moderator", "#3ba55d", "idle", "Ayşe", 0},
      {"mehmet", "member", "", "", "dnd", "", 0},
      {second, "member", "", "", "online", "", 0},
      // Nobody's friend yet: the member pane offers a request.
      {"deniz", "member", "", "", "", "", 0},
  };
  // Keyed by channel id, with an array of overwrites as the value. guildJson reports
  // "hasOverwrites" for a channel whose array has entries, so here "c-news" is the one marked.
  g.overwrites.insert("c-news", QJsonArray{QJsonObject{{"targetType", "everyone"}, {"targetId", ""}, {"allow", 512}, {"deny", 32}}});
  g.emojis = QJsonArray{QJsonObject{{"id", 1}, {"name", "kervan"}, {"url", "/files/emoji/kervan.png"}}};
  g.stickers = QJsonArray{QJsonObject{{"id", "st-1"}, {"name", "selam"}, {"url", "/files/stickers/selam.png"}}};
  g.sounds = QJsonArray{QJsonObject{{"id", "snd-1"}, {"name", "alkış"}, {"url", "/files/sounds/alkis.wav"}, {"emoji", "👏"}}};
  // Joining finds the guild by this code and adds one to inviteUses for each new member, so the
  // first newcomer brings the count from 3 to 4.
  g.inviteCode = "DEMO2026";
  g.inviteUses = 3;
  g.roles = QJsonArray{
      QJsonObject{{"id", 1}, {"name", "Yönetici"}, {"color", "#ED4245"}, {"permissions", 511}, {"hoist", true}},
      QJsonObject{{"id", 2}, {"name", "Moderatör"}, {"color", "#57F287"}, {"permissions", 78}, {"hoist", false}},
      QJsonObject{{"id", 3}, {"name", "Oyuncu"}, {"color", ""}, {"permissions", 0}, {"hoist", false}},
  };
  g.automod = QJsonArray{QJsonObject{{"id", 1}, {"keyword", "spam"}}};
  // Two members boost from the start; the demo accounts may add their own.
  g.boosters = QStringList{"ayse", "mehmet"};
  return g;
}

// The demo account is not in this guild's member list, so GET /guilds leaves it out until the
// account joins with the invite code. GET /guilds/discover shows it because "public" is true.
DemoGuild openGuild() {
  DemoGuild g;
  g.info = QJsonObject{{"id", "g-open"},
                       {"name", "Open Square"},
                       {"ownerId", "ayse"},
                       {"public", true},
                       {"description", "A public guild to find through the directory."}};
  g.channels = QJsonArray{channel("c-open-chat", "chat", "text", ""), channel("c-open-voice", "Voice", "voice", "")};
  g.members = {{"ayse", "owner", "", "", "online", "", 0}};
  g.inviteCode = "SQUARE2026";
  return g;
}

// The guild object as the signed-in user sees it, unread marks included.
QJsonObject guildJson(const DemoWorld& world, const DemoVoiceRooms& voiceRooms, const DemoGuild& g,
                      const DemoMember& me) {
  // Works on a copy of the info object, so the caller's own fields, such as "myRole" and the
  // unread counts, do not end up in the guild shared by all accounts.
  QJsonObject o = g.info;
  int online = 0;
  // Counts the stored status of each row: an empty one counts as offline, while "idle" and "dnd"
  // count as online.
  for (const auto& m : g.members) online += m.status.isEmpty() ? 0 : 1;
  o.insert("inviteCode", g.inviteCode);
  o.insert("myRole", me.role);
  // The managers wrote the rules; everyone else agrees once per account.
  o.insert("screeningPending", g.info.value("screeningEnabled").toBool() && me.role == "member" &&
                                   !g.screeningAccepted.contains(me.username));
  // Each entry in boosters is one boost. Two or more give level 1, fewer give level 0, so the demo
  // guild with its two starting boosters is at level 1, and one account withdrawing would drop it
  // to 0.
  const int boosts = static_cast<int>(g.boosters.size());
  o.insert("boosted", g.boosters.contains(me.username, Qt::CaseInsensitive));
  o.insert("boostCount", boosts);
  o.insert("boostLevel", boosts >= 2 ? 1 : 0);
  o.insert("memberCount", static_cast<int>(g.members.size()));
  o.insert("onlineCount", online);
  QJsonArray channels;
  for (const QJsonValue& v : g.channels) {
    QJsonObject c = v.toObject();
    // A channel the member may not see is dropped before its unread marks are read, so neither its
    // name nor its counts reach that member's client.
    if (!demoChannelVisibleTo(c, me)) continue;
    // A channel without an entry in overwrites yields an undefined value, which toArray() turns
    // into an empty array, so it reports false without a separate lookup.
    c.insert("hasOverwrites", !g.overwrites.value(c.value("id").toString()).toArray().isEmpty());
    const auto [unread, mentions] = world.unreadIn(me.username, c.value("id").toString());
    c.insert("unread", unread);
    c.insert("mentions", mentions);
    // Who is connected to a voice channel right now, as its tile counts them.
    const QString kind = c.value("kind").toString("voice");
    // "participants" exists for voice and stage channels alone. A channel object without a "kind"
    // falls back to "voice" in the line above and so gets the list too.
    if (kind == "voice" || kind == "stage") {
      c.insert("participants", QJsonArray::fromStringList(voiceRooms.members(c.value("id").toString())));
    }
    channels.append(c);
  }
  o.insert("channels", channels);
  return o;
}

// Optional fields are omitted when empty, so a client must treat a missing "nickname", "roleName"
// or "roleColor" as unset. "status" is sent even when empty, and the member list may replace it
// with live presence.
QJsonObject memberJson(const DemoMember& m) {
  QJsonObject o{{"username", m.username}, {"role", m.role}, {"status", m.status}, {"bot", false}};
  if (!m.nickname.isEmpty()) o.insert("nickname", m.nickname);
  if (!m.roleName.isEmpty()) o.insert("roleName", m.roleName);
  if (!m.color.isEmpty()) o.insert("roleColor", m.color);
  return o;
}

// The shared replies for a guild id that matches nothing (404) and for a caller who lacks the
// membership or role (403).
FakeReply missing() { return FakeReply::error(QStringLiteral("guild not found"), 404); }
FakeReply forbidden() { return FakeReply::error(QStringLiteral("missing permission"), 403); }

// Who may read a channel: the members of the guild that has it.
std::optional<DemoWorld::ChannelInfo> guildChannelInfo(const DemoState& state, const QString& channelId) {
  // Scans every channel of every guild and stops at the first id that matches. The member names
  // are collected at the time of the call, so someone who has just joined or left is already
  // accounted for. An id that no guild has yields nullopt, which is different from a channel with
  // no members.
  for (const DemoGuild& g : state.guilds) {
    for (const QJsonValue& c : g.channels) {
      if (c.toObject().value("id").toString() != channelId) continue;
      DemoWorld::ChannelInfo info{c.toObject().value("name").toString(), g.info.value("id").toString(), {}};
      for (const DemoMember& m : g.members) info.members.append(m.username);
      return info;
    }
  }
  return std::nullopt;
}

// Sets up the guild state, hands the world its lookups into that state, then builds the shared
// helpers and registers the routes on top of them. The closures each hold the shared_ptr, so the
// state lives as long as any of them. The world, the audit log and the voice rooms are captured as
// raw pointers and must outlive the routes.
void installGuildDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto state = std::make_shared<DemoState>();
  // The second demo account is put into the demo guild too, so two signed-in clients share a guild
  // from the start and can see each other's changes.
  state->guilds = {demoGuild(account.username, secondDemoAccount(account).username), openGuild()};
  world.setChannelLookup([state](const QString& channel) { return guildChannelInfo(*state, channel); });
  world.setGuildMembersLookup([state](const QString& guild) -> std::optional<QStringList> {
    // An unknown guild gives nullopt rather than an empty list, so the caller can tell "no such
    // guild" from "nobody in it".
    DemoGuild* g = state->find(guild);
    if (!g) return std::nullopt;
    QStringList names;
    for (const DemoMember& m : g->members) names.append(m.username);
    return names;
  });
  world.setGuildsOfLookup([state](const QString& user) {
    QStringList ids;
    // Walks all the guilds and compares names without regard to case. The id is added once per
    // matching row, so each guild appears once as long as a user has one row in it.
    for (const DemoGuild& g : state->guilds) {
      for (const DemoMember& m : g.members) {
        if (m.username.compare(user, Qt::CaseInsensitive) == 0) ids.append(g.info.value("id").toString());
      }
    }
    return ids;
  });
  world.setManagerLookup([state](const QString& guild, const QString& user) {
    // An unknown guild and a user who is not a member both end as a null pointer here, and the
    // answer is then false.
    DemoGuild* g = state->find(guild);
    const DemoMember* m = g ? DemoState::member(*g, user) : nullptr;
    return m && (m->role == "owner" || m->role == "admin");
  });
  // Signs a request in: state->me is its caller while it is answered.
  const auto authorized = [state, w](const RecordedRequest& r) {
    // Each request overwrites this one field, and it is left empty when the caller is not
    // recognised. A route therefore has to call `authorized` before it reads state->me or uses
    // `audit`, and must not keep relying on the field after its reply.
    state->me = w->caller(r);
    return !state->me.isEmpty();
  };
  // Takes a snapshot of the names at the moment of the call. A push meant to reach a newcomer has
  // to build the list after the member was appended.
  const auto membersOf = [](const DemoGuild& g) {
    QStringList names;
    for (const DemoMember& m : g.members) names.append(m.username);
    return names;
  };

  // Every route: the demo token, then the guild named by "guildId" (body or
  // query) with the demo user's membership when the route needs one.
  using GuildHandler = std::function<FakeReply(const RecordedRequest&, DemoGuild&, DemoMember&)>;
  const auto guarded = [state, authorized](GuildHandler handler) {
    // The checks run in a fixed order: 401 for an unknown caller, 404 for an unknown guild, 403
    // for someone who is not a member. The handler then gets references straight into the state's
    // lists, so what it writes is kept, but a reference is dead once its element has been removed
    // from the list.
    return [state, authorized, handler](const RecordedRequest& r) {
      if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
      // A GET carries no body, so its guild id comes from the query; the other methods send it in
      // the JSON body.
      const QString id =
          r.method == "GET" ? r.query.queryItemValue("guildId") : r.jsonObject().value("guildId").toString();
      DemoGuild* g = state->find(id);
      if (!g) return missing();
      DemoMember* me = DemoState::member(*g, state->me);
      if (!me) return forbidden();
      return handler(r, *g, *me);
    };
  };
  // Owner and admin count as managers. Routes reserved for the owner compare the role themselves
  // instead of calling this.
  const auto canManage = [](const DemoMember& me) { return me.role == "owner" || me.role == "admin"; };
  // An administrative write goes into the guild's log under its caller.
  DemoAuditLog* auditLog = &DemoAuditLog::of(service);
  // The actor is taken from state->me, so this works only inside a request that has been
  // authorized. The target is passed by reference: log a member before removing the row the name
  // lives in.
  const auto audit = [state, auditLog](const DemoGuild& g, const QString& action, const QString& target) {
    auditLog->record(g.info.value("id").toString(), state->me, action, target);
  };

  DemoVoiceRooms* voiceRooms = &DemoVoiceRooms::of(service);
  service.on("GET", "/guilds", [state, authorized, w, voiceRooms](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    QJsonArray out;
    // Guilds the caller does not belong to are skipped, and each remaining one is rendered for
    // that caller, so two accounts can get different channels and unread counts for the same
    // guild.
    for (auto& g : state->guilds)
      if (const DemoMember* me = DemoState::member(g, state->me)) out.append(guildJson(*w, *voiceRooms, g, *me));
    return FakeReply::json(out);
  });
  // The guild's members hear that a voice channel's company changed, and
  // read it again with the guild list.
  QObject::connect(voiceRooms, &DemoVoiceRooms::membersChanged, &service,
                   [state, w, voiceRooms, membersOf](const QString& channel) {
                     // The signal names just the channel, so the guild is found by searching for
                     // it. The first match is notified and the search ends; a channel that is in
                     // no guild causes no event.
                     for (const DemoGuild& g : state->guilds) {
                       for (const QJsonValue& v : g.channels) {
                         if (v.toObject().value("id").toString() != channel) continue;
                         const QString guild = g.info.value("id").toString();
                         w->push(membersOf(g), QStringLiteral("VOICE_UPDATE"), channel,
                                 QJsonObject{{"guild", guild},
                                             {"channel", channel},
                                             {"participants", QJsonArray::fromStringList(voiceRooms->members(channel))}},
                                 guild);
                         return;
                       }
                     }
                   });

  service.on("POST", "/guilds/create", [state, authorized](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    // Trimmed before the check, so a name made of spaces is refused like an empty one.
    const QString name = r.jsonObject().value("name").toString().trimmed();
    if (name.isEmpty()) return FakeReply::error(QStringLiteral("name required"), 400);
    DemoGuild g;
    // One counter numbers new guilds, spawned rooms and created channels alike. With the counter
    // at 4, the next guild becomes "g-new-5" with the invite "NEW5"; the invite line reads the
    // counter without raising it again, so both carry the same number.
    const QString id = QStringLiteral("g-new-%1").arg(++state->created);
    // No "public" key is set, which reads as false in the directory route, so a new guild can be
    // joined by its invite code but is not listed there.
    g.info = QJsonObject{{"id", id}, {"name", name}, {"ownerId", state->me}};
    g.channels =
        QJsonArray{channel("c-new-general", "general", "text", ""), channel("c-new-voice", "Voice", "voice", "")};
    g.members = {{state->me, "owner", "", "", "online", "", 0}};
    g.inviteCode = QStringLiteral("NEW%1").arg(state->created);
    state->guilds.append(g);
    return FakeReply::json(QJsonObject{{"id", id}});
  });

  service.on("POST", "/guilds/join", [state, authorized, w, membersOf](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    DemoGuild* g = state->byInvite(r.jsonObject().value("inviteCode").toString());
    if (!g) return FakeReply::error(QStringLiteral("invalid invite"), 404);
    // The ban list is checked before membership, since a banned user's member row is already gone
    // and this entry is what keeps them from coming back with the same invite.
    for (const auto& b : g->bans)
      if (b.toObject().value("username").toString() == state->me)
        return FakeReply::error(QStringLiteral("you are banned"), 403);
    // Joining twice is harmless: an existing member gets the same reply with the guild id, but no
    // second row, no higher use count and no event.
    if (!DemoState::member(*g, state->me)) {
      g->members.append({state->me, "member", "", "", "online", "", 0});
      ++g->inviteUses;
      // Sent after the append, so the newcomer is among the receivers and members.last() is their
      // own row.
      w->push(membersOf(*g), "GUILD_MEMBER_ADD", {},
              QJsonObject{{"guild", g->info.value("id")}, {"member", memberJson(g->members.last())}},
              g->info.value("id").toString());
    }
    return FakeReply::json(QJsonObject{{"id", g->info.value("id")}});
  });

  service.on("GET", "/guilds/discover", [state, authorized](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    // The query is fully decoded, so an escaped space or letter matches as typed. An empty search
    // lists every public guild; "open" finds "Open Square" because case is ignored.
    const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded).trimmed();
    QJsonArray out;
    for (const auto& g : state->guilds) {
      // Membership plays no part here: guilds the caller is already in are listed too, and a
      // missing "public" key counts as false.
      if (!g.info.value("public").toBool()) continue;
      const QString name = g.info.value("name").toString();
      if (!q.isEmpty() && !name.contains(q, Qt::CaseInsensitive)) continue;
      out.append(QJsonObject{{"name", name},
                             {"description", g.info.value("description")},
                             {"iconUrl", QJsonValue::Null},
                             {"bannerUrl", QJsonValue::Null},
                             {"members", static_cast<int>(g.members.size())},
                             {"inviteCode", g.inviteCode}});
    }
    return FakeReply::json(QJsonObject{{"guilds", out}});
  });

  // Pages of the service's size: a guild of the demo's size fits in the
  // first, and a larger one goes on through "nextCursor".
  service.on("GET", "/guilds/members", guarded([w](const RecordedRequest& r, DemoGuild& g, DemoMember&) {
               // The cursor is simply an index into the member list. A first request has no
               // "after", which converts to 0.
               const int start = r.query.queryItemValue("after").toInt();
               QJsonArray page;
               for (int i = start; i < g.members.size() && i < start + kMembersPerPage; ++i) {
                 QJsonObject m = memberJson(g.members[i]);
                 // For a user the world knows, live presence replaces the stored status; the other
                 // members keep the status from their seed row.
                 if (w->userNamed(g.members[i].username)) m.insert("status", w->presenceOf(g.members[i].username));
                 page.append(m);
               }
               // With 250 members the pages start at 0, 100 and 200: the first two return the
               // cursors "100" and "200", and the third returns null because 300 is not below 250.
               // Exactly 100 members give one page with a null cursor.
               const bool more = start + kMembersPerPage < g.members.size();
               return FakeReply::json(QJsonObject{
                   {"members", page},
                   {"nextCursor", more ? QJsonValue(QString::number(start + kMembersPerPage)) : QJsonValue()}});
             }));

  service.on("GET", "/guilds/bans", guarded([canManage](const RecordedRequest&, DemoGuild& g, DemoMember& me) {
               if (!canManage(me)) return forbidden();
               return FakeReply::json(QJsonObject{{"bans", g.bans}});
             }));

  service.on("POST", "/guilds/read", guarded([w](const RecordedRequest&, DemoGuild& g, DemoMember& me) {
               // Moves the caller's read mark in each channel to the newest message there, which
               // is what the unread counts in the guild list are taken from. The event goes to the
               // caller alone, as nobody else's marks have changed.
               for (const QJsonValue& c : g.channels) {
                 const QString id = c.toObject().value("id").toString();
                 w->setReadMark(me.username, id, w->conversations().lastId(id));
               }
               w->push({me.username}, "GUILD_READ", {}, QJsonObject{{"guild", g.info.value("id")}},
                       g.info.value("id").toString());
               return FakeReply::empty(204);
             }));

  service.on("POST", "/guilds/leave", guarded([state](const RecordedRequest&, DemoGuild& g, DemoMember& me) {
               // The owner has to transfer or delete the guild instead, otherwise it would be left
               // with nobody allowed to rename it or add channels.
               if (me.role == "owner") return FakeReply::error(QStringLiteral("the owner cannot leave"), 400);
               // Compares with state->me and not me.username: `me` refers to a row of the very
               // list being changed, and its contents may move or vanish while removeIf runs.
               g.members.removeIf([&](const DemoMember& m) { return m.username == state->me; });
               return FakeReply::empty(204);
             }));

  service.on("POST", "/guilds/delete", guarded([state](const RecordedRequest&, DemoGuild& g, DemoMember& me) {
               if (me.role != "owner") return forbidden();
               // The id is copied first because `g` is itself an element of the list. After
               // removeIf both `g` and `me` are gone, so nothing but the reply may follow.
               const QString id = g.info.value("id").toString();
               state->guilds.removeIf([&](const DemoGuild& x) { return x.info.value("id").toString() == id; });
               return FakeReply::empty(204);
             }));

  // Moderation: the target must be a member other than the owner.
  using TargetHandler = std::function<FakeReply(const QJsonObject&, DemoGuild&, DemoMember& me, DemoMember& target)>;
  const auto moderate = [guarded, canManage](TargetHandler handler) {
    // Adds three checks on top of `guarded`: 403 for a caller who is no manager, 404 when the
    // named user is not in the guild, and 403 when the target is the owner. An admin may still be
    // the target of another admin.
    return guarded([handler, canManage](const RecordedRequest& r, DemoGuild& g, DemoMember& me) {
      if (!canManage(me)) return forbidden();
      const QJsonObject body = r.jsonObject();
      DemoMember* target = DemoState::member(g, body.value("username").toString());
      if (!target) return FakeReply::error(QStringLiteral("member not found"), 404);
      if (target->role == "owner") return forbidden();
      return handler(body, g, me, *target);
    });
  };
  // By value: the name may live in the very list being changed.
  const auto removeMember = [](DemoGuild& g, QString username) {
    g.members.removeIf([&](const DemoMember& m) { return m.username == username; });
  };

  service.on("POST", "/guilds/members/timeout",
             moderate([audit](const QJsonObject& b, DemoGuild& g, DemoMember&, DemoMember& t) {
               // Stored on the member's row. A missing "minutes", or one that is not a whole
               // number, is stored as 0.
               t.timeoutMinutes = b.value("minutes").toInt();
               audit(g, QStringLiteral("timeout"), t.username);
               return FakeReply::empty(204);
             }));
  service.on("POST", "/guilds/members/ban",
             moderate([removeMember, state, audit](const QJsonObject& b, DemoGuild& g, DemoMember&, DemoMember& t) {
               // The entry and the log line are written while `t` still exists; removing the row
               // comes last because it ends the life of `t`. The name stored here is what
               // /guilds/join looks for.
               g.bans.append(QJsonObject{{"username", t.username}, {"by", state->me}, {"reason", b.value("reason")}});
               audit(g, QStringLiteral("ban"), t.username);
               removeMember(g, t.username);
               return FakeReply::empty(204);
             }));
  service.on("POST", "/guilds/members/kick",
             moderate([removeMember, audit](const QJsonObject&, DemoGuild& g, DemoMember&, DemoMember& t) {
               // Logged first, for `t` is gone after the removal. Unlike a ban this leaves no
               // entry behind, so the member can return with the invite code.
               audit(g, QStringLiteral("kick"), t.username);
               removeMember(g, t.username);
               return FakeReply::empty(204);
             }));
  service.on("POST", "/guilds/members/role",
             moderate([audit](const QJsonObject& b, DemoGuild& g, DemoMember& me, DemoMember& t) {
               const QString role = b.value("role").toString();
               // "owner" is not accepted as a value, since ownership changes hands through
               // /guilds/transfer, which keeps "ownerId" in step. The value is checked before the
               // caller's rank, so an admin who sends a bad role gets 400 and one who sends a
               // valid role gets 403.
               if (role != "admin" && role != "member") return FakeReply::error(QStringLiteral("bad role"), 400);
               if (me.role != "owner") return forbidden();
               t.role = role;
               audit(g, QStringLiteral("member_role"), t.username);
               return FakeReply::empty(204);
             }));
  service.on("POST", "/guilds/members/unban",
             guarded([canManage, audit](const RecordedRequest& r, DemoGuild& g, DemoMember& me) {
               // Built on `guarded` and not on `moderate`, because a banned user has no member row
               // and would be answered with "member not found".
               if (!canManage(me)) return forbidden();
               const QString username = r.jsonObject().value("username").toString();
               for (qsizetype i = 0; i < g.bans.size(); ++i) {
                 if (g.bans[i].toObject().value("username").toString() != username) continue;
                 // Removing an element while indexing would skip the next one, but the route
                 // returns right after this first match.
                 g.bans.removeAt(i);
                 audit(g, QStringLiteral("unban"), username);
                 return FakeReply::empty(204);
               }
               return FakeReply::error(QStringLiteral("not banned"), 404);
             }));
  service.on("POST", "/guilds/members/nickname", guarded([](const RecordedRequest& r, DemoGuild&, DemoMember& me) {
               // Members set their own nickname here, so no rank is needed. An empty or blank one
               // clears it, and memberJson then leaves the key out.
               me.nickname = r.jsonObject().value("nickname").toString().trimmed();
               return FakeReply::empty(204);
             }));
  // The settings the guild list reads back. Renaming is the owner's; the
  // safety rules any manager's.
  // Every member's client hears of the change and reads the guild again.
  const auto announce = [w, membersOf](const DemoGuild& g) {
    // The event carries just the guild's id. Call it after the change is stored, because clients
    // that reload on it must find the new values.
    w->push(membersOf(g), "GUILD_UPDATE", {}, QJsonObject{{"guild", g.info.value("id")}}, g.info.value("id").toString());
  };
  // A boost is the caller's own: each account boosts as many guilds at once
  // as its boosts allow, and one more needs premium (402).
  const auto boost = [state, w, announce](bool on) {
    // One handler serves both routes, with `on` fixed when the route is registered. Repeating a
    // request changes nothing and sends no event: boosting a guild already boosted, or withdrawing
    // from one that is not, just returns the current count.
    return [state, w, announce, on](const RecordedRequest&, DemoGuild& g, DemoMember& me) {
      const bool boosting = g.boosters.contains(me.username, Qt::CaseInsensitive);
      if (on && !boosting) {
        int inUse = 0;
        // Counts the guilds this account boosts across the whole state. An account with one boost
        // that already supports "g-open" has inUse 1, and 1 >= 1 answers 402 for "g-demo"; after
        // an unboost the count is 0 and the same request succeeds.
        for (const DemoGuild& other : state->guilds) inUse += other.boosters.contains(me.username, Qt::CaseInsensitive) ? 1 : 0;
        const DemoUser* account = w->userNamed(me.username);
        if (!account || inUse >= account->boosts) return FakeReply::error(QStringLiteral("premium required"), 402);
        g.boosters.append(me.username);
        announce(g);
      } else if (!on && boosting) {
        g.boosters.removeIf([&](const QString& n) { return n.compare(me.username, Qt::CaseInsensitive) == 0; });
        announce(g);
      }
      return FakeReply::json(QJsonObject{{"boosted", on}, {"boostCount", static_cast<int>(g.boosters.size())}});
    };
  };
  service.on("POST", "/guilds/boost", guarded(boost(true)));
  service.on("POST", "/guilds/unboost", guarded(boost(false)));
  service.on("POST", "/guilds/rename", guarded([announce, audit](const RecordedRequest& r, DemoGuild& g, DemoMember& me) {
               // Stricter than the other settings: an admin passes canManage elsewhere but is
               // turned away here.
               if (me.role != "owner") return forbidden();
               const QString name = r.jsonObject().value("name").toString().trimmed();
               if (name.isEmpty()) return FakeReply::error(QStringLiteral("name required"), 400);
               g.info.insert("name", name);
               audit(g, QStringLiteral("rename"), name);
               announce(g);
               return FakeReply::empty(204);
             }));
  service.on("POST", "/guilds/safety", [state, authorized, canManage, announce, audit](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    const QJsonObject b = r.jsonObject();
    // This body names the guild under "guild" and not "guildId", so `guarded` cannot be used and
    // its checks are repeated by hand. Here someone who is no member and a member without rank get
    // the same 403.
    DemoGuild* g = state->find(b.value("guild").toString());
    if (!g) return missing();
    const DemoMember* me = DemoState::member(*g, state->me);
    if (!me || !canManage(*me)) return forbidden();
    // The default of -1 makes a missing or non-numeric value fail the range check below instead of
    // passing as 0. Both values are checked before either is stored, so a refused request leaves
    // the old settings whole.
    const int level = b.value("verificationLevel").toInt(-1);
    const int hours = b.value("minAccountAgeHours").toInt(-1);
    if (level < 0 || level > 3 || hours < 0) return FakeReply::error(QStringLiteral("invalid value"), 400);
    g->info.insert("verificationLevel", level);
    g->info.insert("minAccountAgeHours", hours);
    audit(*g, QStringLiteral("guild_safety"), g->info.value("name").toString());
    announce(*g);
    return FakeReply::empty(204);
  });
  service.on("POST", "/guilds/transfer", guarded([audit](const RecordedRequest& r, DemoGuild& g, DemoMember& me) {
               if (me.role != "owner") return forbidden();
               DemoMember* target = DemoState::member(g, r.jsonObject().value("username").toString());
               // Naming oneself is refused: the two role changes below would then hit the same row
               // and leave it as "admin", and the guild without an owner.
               if (!target || target->username == me.username)
                 return FakeReply::error(QStringLiteral("member not found"), 404);
               // Three values change together: the new owner's role, the old owner's role and
               // "ownerId". The routes go by the role and clients are sent the id, so leaving one
               // out would make them disagree.
               target->role = "owner";
               me.role = "admin";
               g.info.insert("ownerId", target->username);
               audit(g, QStringLiteral("owner_transfer"), target->username);
               return FakeReply::empty(204);
             }));

  // A join-to-create hub makes the caller a voice room of their own next
  // to it; the guild's members reload the channel list.
  service.on("POST", "/channels/jtc/spawn", [state, authorized, w, membersOf](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    const QString hubId = r.jsonObject().value("channelId").toString();
    for (DemoGuild& g : state->guilds) {
      // Guilds the caller is not in are passed over, so a hub in one of them is answered as
      // "channel not found" and not as forbidden.
      if (!DemoState::member(g, state->me)) continue;
      for (const QJsonValue& c : g.channels) {
        const QJsonObject hub = c.toObject();
        if (hub.value("id").toString() != hubId) continue;
        if (!hub.value("jtc").toBool()) return FakeReply::error(QStringLiteral("not a join-to-create channel"), 400);
        // The new id extends the hub's: with the counter at 6, "c-jtc" gives "c-jtc-7". The shared
        // counter keeps rooms from the same hub apart.
        const QString id = QStringLiteral("%1-%2").arg(hubId).arg(++state->created);
        QJsonObject room = channel("", "", "voice", "", 0);
        room.insert("id", id);
        room.insert("name", state->me + QStringLiteral("'s room"));
        // The room lands in the hub's category. If the hub has none, the value is undefined, and
        // inserting an undefined value leaves the key out.
        room.insert("parentId", hub.value("parentId"));
        // This appends to the array the loop is walking, which may invalidate its iterators, so
        // the loop must be left without another step, as the return below does.
        g.channels.append(room);
        w->push(membersOf(g), "GUILD_UPDATE", {}, QJsonObject{{"guild", g.info.value("id")}}, g.info.value("id").toString());
        return FakeReply::json(QJsonObject{{"channelId", id}});
      }
    }
    return FakeReply::error(QStringLiteral("channel not found"), 404);
  });

  // Only the owner adds channels; every member's list shows the new one.
  service.on("POST", "/channels/create", guarded([state, announce, audit](const RecordedRequest& r, DemoGuild& g, DemoMember& me) {
               if (me.role != "owner") return forbidden();
               const QJsonObject b = r.jsonObject();
               const QString name = b.value("name").toString().trimmed();
               const QString kind = b.value("kind").toString();
               static const QStringList kinds{"voice", "text", "announcement", "forum", "stage", "category"};
               if (name.isEmpty() || !kinds.contains(kind)) return FakeReply::error(QStringLiteral("invalid value"), 400);
               // A category ignores any "parentId" sent with it, so categories do not nest.
               const QString parent = kind == "category" ? QString() : b.value("parentId").toString();
               if (!parent.isEmpty()) {
                 bool isCategory = false;
                 // The parent has to be a channel of this same guild and of kind "category"; an id
                 // from another guild or of a text channel is refused.
                 for (const QJsonValue& c : g.channels) {
                   const QJsonObject o = c.toObject();
                   isCategory = isCategory || (o.value("id").toString() == parent && o.value("kind") == "category");
                 }
                 if (!isCategory) return FakeReply::error(QStringLiteral("category not found"), 400);
               }
               // A missing slowmode reads as 0 and passes. This is the last check, and the counter
               // and the channel list are touched only after it, so a refused request leaves no
               // trace.
               if (b.value("slowmode").toDouble(0) < 0) return FakeReply::error(QStringLiteral("invalid value"), 400);
               // Voice and stage channels get room for 20 users, the other kinds 0. With the
               // counter at 2, the id becomes "c-new-3".
               QJsonObject c{{"id", QStringLiteral("c-new-%1").arg(++state->created)},
                             {"name", name},
                             {"kind", kind},
                             {"maxUsers", kind == "voice" || kind == "stage" ? 20 : 0}};
               if (!parent.isEmpty()) c.insert("parentId", parent);
               const QString topic = b.value("topic").toString().trimmed();
               if (!topic.isEmpty()) c.insert("topic", topic);
               g.channels.append(c);
               audit(g, QStringLiteral("channel_create"), name);
               announce(g);
               return FakeReply::json(QJsonObject{{"id", c.value("id")}});
             }));

  // The four installers get the same state and helpers as the routes here, so they see the same
  // guilds, and their changes are logged and announced in the same way. They rely on `authorized`
  // setting state->me just as these routes do.
  installGuildChannelRoutes(service, GuildChannelRoutesContext{state, authorized, announce, audit});
  installGuildSettingsRoutes(service, GuildChannelRoutesContext{state, authorized, announce, audit});
  installGuildRoleRoutes(service, GuildChannelRoutesContext{state, authorized, announce, audit});
  installGuildStatsRoutes(service, GuildChannelRoutesContext{state, authorized, announce, audit});

  // A voice channel's status line, set by one of its guild's members.
  service.on("POST", "/channels/status", [state, authorized, w, membersOf](const RecordedRequest& r) {
    if (!authorized(r)) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    const QJsonObject b = r.jsonObject();
    const QString id = b.value("channel").toString();
    const QString status = b.value("status").toString().trimmed();
    // Measured after trimming and in UTF-16 units: 120 pass and 121 are refused, and an emoji
    // outside the basic plane counts as two. An empty status is accepted and replaces the previous
    // text.
    if (status.size() > 120) return FakeReply::error(QStringLiteral("status too long"), 400);
    for (DemoGuild& g : state->guilds) {
      // The request names no guild, so the channel is searched for in all of them, and membership
      // is checked once it is found. An outsider therefore gets 403 for an existing channel and
      // 404 for an unknown one.
      for (qsizetype i = 0; i < g.channels.size(); ++i) {
        QJsonObject c = g.channels[i].toObject();
        if (c.value("id").toString() != id) continue;
        if (!DemoState::member(g, state->me)) return forbidden();
        const QString kind = c.value("kind").toString();
        if (kind != "voice" && kind != "stage") return FakeReply::error(QStringLiteral("not a voice channel"), 400);
        c.insert("status", status);
        // `c` is a copy of the array's entry, so the status is lost unless the object is written
        // back at the same index.
        g.channels[i] = c;
        const QString guildId = g.info.value("id").toString();
        // The members' clients read the guild again on this event.
        w->push(membersOf(g), "CHANNEL_STATUS", {}, QJsonObject{{"channel", id}, {"status", status}}, guildId);
        return FakeReply::empty(204);
      }
    }
    return FakeReply::error(QStringLiteral("channel not found"), 404);
  });
}

// Constructing this object at program start hands over the installer under the name "guilds";
// nothing else here calls installGuildDemo. The order in which such objects in different source
// files are constructed is not fixed, so the installer should not count on another one having been
// registered first.
const DemoRegistration kGuildsDemoRegistration("guilds", &installGuildDemo);

}  // namespace

}  // namespace tavrune::devservice
