// The guild channels' messages: #general seeded with a long, varied
// history (its size an option of the service), every other channel starting
// empty; sending, editing, deleting, reacting and pinning, each pushed live to
// everyone in the channel's guild; pins, search, read markers and typing.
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

// Fills one channel with generated rows, then registers the chat handlers on the fake service. The
// handlers work on the message store they reach through DemoWorld, and a successful change is
// pushed as an event to the conversation's audience. Edit, delete, react and pin find their
// message through channelMessage and report the change through pushChannelChange, which treats
// threads apart. The three forms of search share searchConversation. Typing signals are kept
// outside the world, in a ChatDemoState shared by the two typing handlers.
constexpr int kDemoChatPage = 50;
// The seeded history, the poll and the first read mark all use this key, so they must keep naming
// the same channel.
const char* const kDemoChatChannel = "c-general";
constexpr qint64 kTypingShownMs = 5000;

// Held by a shared pointer that the typing handlers capture, so it lives as long as they do. Old
// signals are not removed; typingNow filters them out by age when it reads.
struct ChatDemoState {
  QHash<QString, QHash<QString, QDateTime>> typing;  // conversation key -> user -> last signal
};

// Varied rows: short and long texts, formatting, code, replies, embeds,
// reactions, attachments, system lines and one poll near the end.
QJsonObject demoChatMessage(qint64 id, qint64 total, const QDateTime& at, const QString& mediaBase) {
  static const QStringList authors{"ayse", "mehmet", "demo", "zeynep", "can", "elif"};
  static const QStringList lines{
      "selam herkese!",
      "Bu akşam oyun var mı?",
      "**Toplantı** yarın 18:00'de, _unutmayın_.",
      "Şuna bakın: https://example.org/docs/getting_started",
      "```\nfor (int i = 0; i < 3; ++i) print(i);\n```",
      "Uzun bir mesaj: bu kanalda geçen hafta konuştuğumuz her şeyi toparlayan, birkaç satıra yayılan ve pencere "
      "daraldıkça satır satır kırılan bir özet. Yeni sürüm, yeni harita ve turnuva takvimi burada.",
      "||spoiler: kazanan belli|| 😄",
      "👍",
      "> alıntı satırı\ncevap satırı",
      "@demo sen de gelir misin?",
  };
  // Both indexes are taken modulo the list sizes, so lines or authors can be added freely. A line
  // count divisible by 7 would make the text step skip entries, though.
  QJsonObject m{{"username", authors[(id / 3) % authors.size()]},
                {"text", lines[(id * 7) % lines.size()]},
                {"at", at.toString(Qt::ISODateWithMs)}};
  // Returns before the decorations below, so a system row gets no reactions, embeds, attachment or
  // pin from this function.
  if (id % 150 == 0) return QJsonObject{{"username", "system"}, {"system", true},
                                        {"text", "yeni bir üye katıldı"}, {"at", at.toString(Qt::ISODateWithMs)}};
  if (id % 5 == 0) {
    // Counts run from 1 to 9 and never reach zero. Row 10 gets 10 % 9 + 1 = 2 and counts as the
    // reader's own; row 45 gets 1 and does not.
    m.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", int(id % 9) + 1}, {"mine", id % 10 == 0}},
                                     QJsonObject{{"emoji", "🎉"}, {"count", 1}, {"mine", false}}});
  }
  if (id % 37 == 0) {
    // The divisors 37, 53 and 97 are primes, so these extras rarely fall on the same row, yet they
    // can: row 1961 is 37 * 53 and carries both an embed and an attachment.
    m.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org"}, {"siteName", "Example"},
                                              {"title", "Bağlantı önizlemesi"},
                                              {"description", "Sayfanın kendi hakkında söylediği."}}});
  }
  if (id % 53 == 0) m.insert("attachment", QStringLiteral("/files/uploads/demo-%1.txt").arg(id));
  if (id % 97 == 0) m.insert("edited", true);
  // Counted from the end, so the pin stays on the newest page of 50 however long the history is.
  // The pins route then has one message to show from the start.
  if (id == total - 20) m.insert("pinned", true);
  // The newest page shows each kind of picture and an audio attachment
  // (their files are served by the chat media demo).
  if (id == total - 1) {
    // From here on, insert replaces a value already set under the same key, so these fixed rows
    // override the text and attachment chosen above. Reactions given by the row number stay.
    m.insert("text", QStringLiteral("Dünkü maçtan bir kare"));
    m.insert("attachment", QStringLiteral("/files/uploads/demo-photo.png"));
  }
  if (id == total - 2) {
    // An empty text leaves the attachment to stand alone. The row just before this one, total - 3,
    // is missing from this list because seedDemoChat turns it into the poll.
    m.insert("text", QString());
    m.insert("attachment", QStringLiteral("/files/uploads/demo-voice.wav"));
  }
  if (id == total - 4) {
    m.insert("text", QString());
    m.insert("sticker", QStringLiteral("/files/stickers/selam.png"));
  }
  if (id == total - 5) {
    m.insert("text", QStringLiteral("Yeni harita: https://example.org/maps/bazaar"));
    // Replaces the whole embed list, including one the rule for multiples of 37 may have set. The
    // image address is built on the service's base URL, while attachments and stickers are given
    // as bare paths.
    m.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org/maps/bazaar"}, {"siteName", "Example"},
                                              {"title", "Çarşı haritası"}, {"description", "Dar sokaklar ve iki meydan."},
                                              {"image", mediaBase + QStringLiteral("/files/previews/bazaar.png")}}});
  }
  if (id == total - 7) {
    m.insert("text", QStringLiteral("Hassas içerik, dikkat"));
    m.insert("attachment", QStringLiteral("/files/uploads/s_demo-secret.png"));
  }
  if (id == total - 6) {
    // A bot message with components, answered by the interactions demo.
    m.insert("username", "dicebot");
    m.insert("text", QStringLiteral("Bu akşamki turnuva için hazır mısın?"));
    // Two rows of components: four buttons, then one select. The link button carries a url where
    // the others carry a custom_id, and the last button is disabled, so the page has each of these
    // states to draw.
    m.insert("components",
             QJsonArray{QJsonObject{{"components", QJsonArray{QJsonObject{{"type", "button"}, {"style", "primary"}, {"label", "Katıl"},
                                                                          {"emoji", "✅"}, {"custom_id", "join"}},
                                                              QJsonObject{{"type", "button"}, {"style", "danger"}, {"label", "Vazgeç"},
                                                                          {"custom_id", "leave"}},
                                                              QJsonObject{{"type", "button"}, {"style", "link"}, {"label", "Kurallar"},
                                                                          {"url", "https://example.org/rules"}},
                                                              QJsonObject{{"type", "button"}, {"label", "Dolu"}, {"disabled", true},
                                                                          {"custom_id", "full"}}}}},
                        QJsonObject{{"components", QJsonArray{QJsonObject{
                                                       {"type", "select"}, {"custom_id", "team"}, {"placeholder", "Takım seç"},
                                                       {"options", QJsonArray{QJsonObject{{"value", "red"}, {"label", "Kırmızı"}, {"emoji", "🔴"}},
                                                                              QJsonObject{{"value", "blue"}, {"label", "Mavi"}, {"emoji", "🔵"}}}}}}}}});
  }
  return m;
}

// Builds the history in one pass, oldest row first, and stores it in that order. The poll is made
// before the loop because one row quotes its id.
void seedDemoChat(DemoWorld& world, const DemoAccount& account) {
  // At least 30 rows, whatever the option says, so the offsets counted from the end stay positive:
  // with 30 rows the pin falls on row 10 and the earliest special row, total - 7, on row 23.
  const qint64 total = std::max(account.channelMessages, 30);
  const QDateTime last = QDateTime::currentDateTimeUtc();
  DemoPoll poll;
  poll.id = world.nextPollId();
  poll.by = QStringLiteral("ayse");
  poll.channel = kDemoChatChannel;
  poll.question = QStringLiteral("Bu akşam ne oynayalım?");
  poll.options = QJsonArray{QJsonObject{{"id", 1}, {"text", "Satranç"}}, QJsonObject{{"id", 2}, {"text", "Okey"}},
                            QJsonObject{{"id", 3}, {"text", "Çizim oyunu"}}};
  // Voters are listed by option id, and the ids must match those in poll.options. The third option
  // is there with no votes.
  poll.voters = {{1, {"ayse", "mehmet"}}, {2, {"zeynep"}}, {3, {}}};
  world.polls().insert(poll.id, poll);
  qint64 previous = 0;
  for (qint64 i = 1; i <= total; ++i) {
    // Rows lie 90 seconds apart and the last one is dated now. With 30 rows the first is 90 * 29 =
    // 2610 seconds old, which is 43 and a half minutes.
    QJsonObject m = demoChatMessage(i, total, last.addSecs(-90 * (total - i)), world.service().baseUrl());
    // A reply needs the id the store gave to the row before, not the loop counter, hence
    // `previous`. Row 41 answers row 40; a history shorter than 41 rows has no replies.
    if (i % 41 == 0 && previous > 0) m.insert("replyToId", previous);
    // The [poll:id] mark in the text is what ties this row to the poll inserted above, so the two
    // must use the same id.
    if (i == total - 3) m.insert("text", QStringLiteral("📊 %1 [poll:%2]").arg(poll.question).arg(poll.id));
    previous = world.conversations().post(kDemoChatChannel, m).value("id").toInteger();
  }
  // Puts the mark 12 ids below the newest message, so the channel opens with unread messages at
  // its end.
  world.setFirstReadMark(kDemoChatChannel, world.conversations().lastId(kDemoChatChannel) - 12);
}

FakeReply chatOk() { return FakeReply::json(QJsonObject{{"ok", true}}); }

// The message `id` of a guild channel (not a direct or group one), or none.
QJsonObject* channelMessage(DemoWorld& world, qint64 id) {
  // An empty key means that the id belongs to no conversation. Direct and group messages are
  // turned down here too, so the routes using this helper answer them with 404, just as they do an
  // unknown id.
  const QString key = world.conversations().keyOf(id);
  if (key.isEmpty() || key.startsWith(QLatin1String("dm:")) || key.startsWith(QLatin1String("group:"))) return nullptr;
  return world.conversations().find(id);
}

// One change of a channel message, pushed to its channel; a thread's
// message tells the thread view to reload instead.
void pushChannelChange(DemoWorld& world, const QString& t, const QString& channel, const QJsonObject& d) {
  // For a thread, the event names the parent channel and carries only the thread's key; `t` and
  // `d` are dropped. The audience is still looked up by the thread itself.
  const QString parent = world.threadChannel(channel);
  if (!parent.isEmpty()) {
    world.push(world.audienceOf(channel), "THREAD_MESSAGE", parent, QJsonObject{{"thread", channel}});
    return;
  }
  // A key without channel info is still pushed, with a default guild argument, so the optional
  // must be tested before it is read.
  const std::optional<DemoWorld::ChannelInfo> info = world.channel(channel);
  world.push(world.audienceOf(channel), t, channel, d, info ? info->guild : QString());
}

// Walks the list from its end and stops at `limit` hits, so the latest matches win. The callers
// here keep the default, which makes 25 a cap for one conversation and not for a whole search. An
// empty `q` would match every message; the search route returns before that can happen.
QJsonArray searchConversation(DemoWorld& world, const QString& key, const QString& q, const QString& me,
                              int limit = 25) {
  QJsonArray found;
  const std::vector<QJsonObject>& list = world.conversations().messages(key);
  for (auto it = list.rbegin(); it != list.rend() && found.size() < limit; ++it) {
    // Hits go through view with the reader's name, not out of the store as they are, so `me` must
    // be the account asking.
    if (it->value("text").toString().contains(q, Qt::CaseInsensitive)) found.append(world.conversations().view(*it, me));
  }
  return found;
}

// Direct and group messages of `me` whose text holds `q`, with the peer
// (or group id) and kind the inbox opens.
QJsonArray searchDirect(DemoWorld& world, const QString& me, const QString& q) {
  QJsonArray found;
  for (const QString& key : world.conversations().keys()) {
    const bool dm = key.startsWith(QLatin1String("dm:"));
    if (!dm && !key.startsWith(QLatin1String("group:"))) continue;
    // Without this test a search would return the conversations of other accounts.
    if (!world.audienceOf(key).contains(me, Qt::CaseInsensitive)) continue;
    // Cuts the prefix off, 3 characters for "dm:" and 6 for "group:". For reader "demo", the key
    // "dm:ayse:demo" leaves "ayse:demo", whose first name is not the reader's, so the peer is
    // "ayse".
    QString peer = key.mid(dm ? 3 : 6);
    if (dm) {
      const QStringList both = peer.split(QLatin1Char(':'));
      // Only `me` is lowered, so this relies on the keys holding names in lower case.
      peer = both.value(0) == me.toLower() ? both.value(1) : both.value(0);
    }
    for (const QJsonValue& v : searchConversation(world, key, q, me)) {
      QJsonObject m = v.toObject();
      m.insert("peer", peer);
      m.insert("kind", dm ? "dm" : "group");
      if (!dm) m.insert("channelName", world.groups().value(peer).toObject().value("name"));
      found.append(m);
    }
  }
  return found;
}

// Compares ages at the moment of asking: a signal 4000 ms old still counts, one exactly 5000 ms
// old does not. An unknown key gives an empty list, and names come in no fixed order because they
// are read from a hash.
QStringList typingNow(const ChatDemoState& s, const QString& key, const QString& me) {
  QStringList names;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QHash<QString, QDateTime> byUser = s.typing.value(key);
  for (auto it = byUser.begin(); it != byUser.end(); ++it) {
    if (it.key().compare(me, Qt::CaseInsensitive) != 0 && it.value().msecsTo(now) < kTypingShownMs) names.append(it.key());
  }
  return names;
}

// The account is needed only for seeding and is not captured. The handlers hold a plain pointer to
// the world, which therefore has to outlive them, and share ownership of the typing state.
void installChatDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  auto state = std::make_shared<ChatDemoState>();
  seedDemoChat(world, account);
  DemoWorld* w = &world;

  world.onSignedIn("GET", "/messages", [w](const RecordedRequest& r, const QString& me) {
    const QString channel = r.query.queryItemValue("channel");
    if (!w->audienceOf(channel).contains(me, Qt::CaseInsensitive)) return FakeReply::error("no_access", 403);
    const bool older = r.query.hasQueryItem("before");
    std::optional<qint64> before;
    // A `before` that is not a number becomes 0 instead of an error, as toLongLong returns 0 when
    // it fails.
    if (older) before = r.query.queryItemValue("before").toLongLong();
    QJsonObject body{{"messages", w->conversations().page(channel, me, before, kDemoChatPage)}};
    // The read mark goes out with the newest page only; a request for older messages gets none.
    if (!older) body.insert("lastReadId", w->readMark(me, channel));
    return FakeReply::json(body);
  });
  world.onSignedIn("POST", "/messages", [w](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString channel = bodyText(b, "channel");
    if (channel.isEmpty()) return FakeReply::error("channel required", 400);
    if (!w->audienceOf(channel).contains(me, Qt::CaseInsensitive)) return FakeReply::error("no_access", 403);
    // White space alone counts as empty, but a message with an attachment or sticker may go
    // without text.
    if (bodyText(b, "text").trimmed().isEmpty() && !b.contains("attachment") && !b.contains("sticker")) {
      return FakeReply::error("empty message", 400);
    }
    // The sender is the signed-in account, whatever the body claims. A missing nonce leaves no key
    // behind, since a JSON object drops an undefined value on insert.
    QJsonObject m{{"username", me}, {"text", bodyText(b, "text")}, {"nonce", b.value("nonce")}};
    // Fields are copied by name, so anything else in the body is ignored; a new message field has
    // to be added here.
    for (const char* key : {"attachment", "sticker"}) {
      if (b.contains(QLatin1String(key))) m.insert(QLatin1String(key), b.value(QLatin1String(key)));
    }
    // The client sends `replyTo` and the stored message has `replyToId`. Null or text is skipped,
    // leaving an ordinary message.
    if (b.value("replyTo").isDouble()) m.insert("replyToId", b.value("replyTo").toInteger());
    return FakeReply::json(w->postChannelMessage(channel, m));
  });
  world.onSignedIn("POST", "/messages/edit", [w](const RecordedRequest& r, const QString& me) {
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    QJsonObject* m = channelMessage(*w, id);
    if (!m) return FakeReply::error("not_found", 404);
    if (m->value("username").toString() != me) return FakeReply::error("no_perm", 403);
    // `m` points into the store, so these inserts change the kept message itself and no write back
    // is needed.
    m->insert("text", r.jsonObject().value("text"));
    m->insert("edited", true);
    // The event holds only the fields that changed, beside the id. Pinning sends the same event
    // with `pinned` in place of the text.
    pushChannelChange(*w, "MESSAGE_UPDATE", w->conversations().keyOf(id),
                      QJsonObject{{"id", id}, {"text", m->value("text")}, {"edited", true}});
    return chatOk();
  });
  world.onSignedIn("POST", "/messages/delete", [w](const RecordedRequest& r, const QString& me) {
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    const QJsonObject* m = channelMessage(*w, id);
    if (!m) return FakeReply::error("not_found", 404);
    if (m->value("username").toString() != me) return FakeReply::error("no_perm", 403);
    // The channel has to be read before the removal, because the push afterwards needs it and
    // finds it by the message id. `m` must not be used after the removal either.
    const QString channel = w->conversations().keyOf(id);
    w->conversations().remove(id);
    pushChannelChange(*w, "MESSAGE_DELETE", channel, QJsonObject{{"id", id}});
    return chatOk();
  });
  world.onSignedIn("POST", "/messages/react", [w](const RecordedRequest& r, const QString& me) {
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    const QString emoji = bodyText(r.jsonObject(), "emoji");
    // One answer covers both an unknown message and a missing emoji.
    if (!channelMessage(*w, id) || emoji.isEmpty()) return FakeReply::error("not_found", 404);
    w->conversations().toggleReaction(id, me, emoji);
    pushChannelChange(*w, "REACTION_UPDATE", w->conversations().keyOf(id),
                      QJsonObject{{"id", id}, {"emoji", emoji}, {"user", me}});
    return chatOk();
  });
  world.onSignedIn("POST", "/messages/pin", [w](const RecordedRequest& r, const QString&) {
    const qint64 id = r.jsonObject().value("messageId").toInteger();
    QJsonObject* m = channelMessage(*w, id);
    if (!m) return FakeReply::error("not_found", 404);
    // A body without `pinned` pins the message; only an explicit false takes the pin off.
    const bool pinned = r.jsonObject().value("pinned").toBool(true);
    m->insert("pinned", pinned);
    pushChannelChange(*w, "MESSAGE_UPDATE", w->conversations().keyOf(id), QJsonObject{{"id", id}, {"pinned", pinned}});
    return chatOk();
  });
  world.onSignedIn("GET", "/messages/pins", [w](const RecordedRequest& r, const QString& me) {
    QJsonArray pins;
    for (const QJsonObject& m : w->conversations().messages(r.query.queryItemValue("channel"))) {
      if (m.value("pinned").toBool()) pins.append(w->conversations().view(m, me));
    }
    return FakeReply::json(QJsonObject{{"messages", pins}});
  });
  // One channel ("channel"), the direct and group histories (scope "dm"), or
  // every channel of a guild ("guild", with each hit's channel name).
  world.onSignedIn("GET", "/messages/search", [w](const RecordedRequest& r, const QString& me) {
    // Full decoding is needed for signs the default form leaves encoded: "50%25" is searched as
    // "50%".
    const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded).trimmed();
    if (q.isEmpty()) return FakeReply::json(QJsonObject{{"messages", QJsonArray{}}});
    // The scope is tested first, then the channel, and the guild search is what remains, so a
    // request that gives several gets the first of these.
    if (r.query.queryItemValue("scope") == QLatin1String("dm")) {
      return FakeReply::json(QJsonObject{{"messages", searchDirect(*w, me, q)}});
    }
    if (r.query.hasQueryItem("channel")) {
      return FakeReply::json(QJsonObject{{"messages", searchConversation(*w, r.query.queryItemValue("channel"), q, me)}});
    }
    const QString guild = r.query.queryItemValue("guild");
    QJsonArray found;
    for (const QString& key : w->conversations().keys()) {
      const std::optional<DemoWorld::ChannelInfo> info = w->channel(key);
      // Conversations without channel info, channels of other guilds and channels the reader is no
      // member of are passed over.
      if (!info || info->guild != guild || !info->members.contains(me, Qt::CaseInsensitive)) continue;
      // Hits stay grouped by channel, up to 25 from each, so three busy channels can give 75. They
      // are not merged by time.
      for (const QJsonValue& v : searchConversation(*w, key, q, me)) {
        QJsonObject m = v.toObject();
        m.insert("channelId", key);
        m.insert("channelName", info->name);
        found.append(m);
      }
    }
    return FakeReply::json(QJsonObject{{"messages", found}});
  });
  // An unknown message gives an empty list, not an error. Without an emoji the users of all
  // reactions are joined, so someone who reacted with two emojis appears twice.
  world.onSignedIn("GET", "/messages/reactors", [w](const RecordedRequest& r, const QString&) {
    const QJsonObject* m = w->conversations().find(r.query.queryItemValue("messageId").toLongLong());
    const QString emoji = r.query.queryItemValue("emoji", QUrl::FullyDecoded);
    QJsonArray users;
    if (m) {
      for (const QJsonValue& v : m->value("reactors").toArray()) {
        if (emoji.isEmpty() || v.toObject().value("emoji").toString() == emoji) {
          for (const QJsonValue& u : v.toObject().value("users").toArray()) users.append(u);
        }
      }
    }
    return FakeReply::json(QJsonObject{{"users", users}});
  });
  world.onSignedIn("POST", "/messages/forward", [w](const RecordedRequest& r, const QString& me) {
    const QJsonObject* m = w->conversations().find(r.jsonObject().value("messageId").toInteger());
    const QString target = bodyText(r.jsonObject(), "channel");
    if (!m || target.isEmpty()) return FakeReply::error("not_found", 404);
    if (!w->audienceOf(target).contains(me, Qt::CaseInsensitive)) return FakeReply::error("no_access", 403);
    // A message from a guild channel is credited to "#" and the channel's name; one from elsewhere
    // has no channel info and is credited to its author.
    const std::optional<DemoWorld::ChannelInfo> from = w->channel(w->conversations().keyOf(m->value("id").toInteger()));
    // The values are copied out before the post, because `m` points into the store that the post
    // adds to.
    QJsonObject copy{{"username", me}, {"text", m->value("text")},
                     {"forwardedFrom", from ? QStringLiteral("#") + from->name : m->value("username").toString()}};
    if (m->contains("attachment")) copy.insert("attachment", m->value("attachment"));
    w->postChannelMessage(target, copy);
    return chatOk();
  });
  // Refused for all accounts, with the same error that editing someone else's message gives.
  world.onSignedIn("POST", "/messages/purge",
                   [](const RecordedRequest&, const QString&) { return FakeReply::error("no_perm", 403); });
  // Read markers: the reader's other clients and the guild list follow.
  world.onSignedIn("POST", "/channels/read", [w](const RecordedRequest& r, const QString& me) {
    const QString channel = bodyText(r.jsonObject(), "channel");
    // Marks everything up to the newest message as read, whatever message the client had on
    // screen.
    w->setReadMark(me, channel, w->conversations().lastId(channel));
    w->push({me}, "CHANNEL_READ", channel, QJsonObject{{"channel", channel}});
    return chatOk();
  });
  world.onSignedIn("POST", "/channels/unread", [w](const RecordedRequest& r, const QString& me) {
    const QString channel = bodyText(r.jsonObject(), "channel");
    // The mark names the last message read, so one less than `beforeId` makes that message the
    // first unread: 40 sets the mark to 39.
    w->setReadMark(me, channel, r.jsonObject().value("beforeId").toInteger() - 1);
    w->push({me}, "CHANNEL_READ", channel, QJsonObject{{"channel", channel}});
    return chatOk();
  });
  // Typing, for channels and the direct and group conversations alike (by
  // their conversation key); the typist's own clients ignore their echo.
  world.onSignedIn("GET", "/presence/typing/list", [state](const RecordedRequest& r, const QString& me) {
    const QStringList names = typingNow(*state, r.query.queryItemValue("channel"), me);
    return FakeReply::json(QJsonObject{{"typing", QJsonArray::fromStringList(names)}});
  });
  world.onSignedIn("POST", "/presence/typing", [w, state](const RecordedRequest& r, const QString& me) {
    const QString key = bodyText(r.jsonObject(), "channel");
    if (key.isEmpty()) return FakeReply::error("channel required", 400);
    // A repeated signal overwrites the time of the last one, so a user has one entry for a
    // conversation and stays listed while signals keep coming.
    state->typing[key].insert(me, QDateTime::currentDateTimeUtc());
    w->push(w->audienceOf(key), "TYPING", key, QJsonObject{{"user", me}});
    return chatOk();
  });
}

// Nothing here calls installChatDemo directly; its address is handed over by constructing this
// constant.
const DemoRegistration kChatDemoRegistration("chat", &installChatDemo);

}  // namespace

}  // namespace tavrune::devservice
