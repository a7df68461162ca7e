/*
 * Serves the threads of c-general and a forum in c-ideas from one in-memory ThreadsDemoState that
 * the handlers share. The state holds titles, tags and flags; the messages live in DemoWorld's
 * conversations under the thread or post id, and the lists take their reply counts and snippets
 * from there on each read. A thread or post has to be tied to its channel through
 * addThreadMessages() before a reply can be sent to it. Creating and sending store first and push
 * afterwards, so a client that reloads on the push finds the new data.
 */
#include "demo_world.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Threads of #general and a forum in #ideas with tags. Writes change the
// data in memory and push THREAD_CREATE or THREAD_MESSAGE to the channel's
// guild, so every open threads page, forum page and thread view reloads.
struct ThreadsDemoState {
  QJsonArray threads;                   // thread summaries, all in c-general
  DemoWorld* world = nullptr;           // keeps the messages, under the thread or post id
  QJsonArray posts;                     // forum posts of c-ideas
  QJsonArray tags;                      // tags of c-ideas
  // 2^53 is 992 above this start. Beyond it a double can no longer hold each integer, so ids have
  // to be handled as 64-bit integers, as toInteger() does for replyTo.
  qint64 nextMessageId = 9'007'199'254'740'000;  // just under 2^53 on purpose: later ids pass it
  int nextThread = 3;
  int nextTag = 3;
};

QString demoNowIso() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// Uses up an id but stores nothing; the caller adds optional fields such as reactions or an
// attachment and then posts the message.
QJsonObject demoThreadMessage(ThreadsDemoState& s, const QString& user, const QString& text) {
  return QJsonObject{{"id", QJsonValue(s.nextMessageId++)}, {"username", user}, {"text", text}, {"at", demoNowIso()}};
}

// Returns an empty object for an unknown id; callers test isEmpty() and drop that tag, so a post
// is only given tags that exist at that moment.
QJsonObject tagById(const QJsonArray& tags, const QString& id) {
  for (const QJsonValue& t : tags) {
    if (t.toObject().value("id").toString() == id) return t.toObject();
  }
  return {};
}

// The reply counts and snippets follow the stored messages.
QJsonObject postWithCounts(ThreadsDemoState& s, QJsonObject post) {
  // post is a copy, so the counts go into the reply only and the stored summary cannot hold an
  // outdated number.
  const std::vector<QJsonObject>& list = s.world->conversations().messages(post.value("id").toString());
  // The first message is the opener and not a reply: the seeded t1 has 4 messages and so 3
  // replies. The vector's size() is unsigned, so it is cast before subtracting; an empty thread
  // gives max(0, -1) = 0 instead of a huge number.
  post.insert("replies", std::max<qsizetype>(0, static_cast<qsizetype>(list.size()) - 1));
  if (!list.empty()) post.insert("snippet", list.front().value("text"));
  return post;
}

// A thread or post of `channel` and its first messages.
void addThreadMessages(ThreadsDemoState& s, const QString& thread, const QString& channel, const QList<QJsonObject>& messages) {
  // Runs even when messages is empty: /threads/send treats a thread without a channel as unknown.
  s.world->setThreadChannel(thread, channel);
  for (const QJsonObject& m : messages) s.world->conversations().post(thread, m);
}

void seedThreadsDemo(ThreadsDemoState& s, const DemoAccount& account) {
  s.threads = QJsonArray{
      QJsonObject{{"id", "t1"}, {"title", "Weekend game night"}, {"by", "ayse"}, {"archived", false}},
      QJsonObject{{"id", "t2"}, {"title", "Old patch notes"}, {"by", account.username}, {"archived", true}},
  };
  QJsonObject reacted = demoThreadMessage(s, "ayse", "Who is in for Saturday? **8 pm**");
  reacted.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", true}},
                                        QJsonObject{{"emoji", "🔥"}, {"count", 1}, {"mine", false}}});
  // Ids follow the order of the thread, so each message is made in turn.
  const QJsonObject countMeIn = demoThreadMessage(s, account.username, "Count me in!");
  const QJsonObject sameHere = demoThreadMessage(s, "mehmet", "Same here, see https://tavrune.app");
  // A bot's sign-up buttons, answered by the interactions demo.
  QJsonObject signUp = demoThreadMessage(s, "dicebot", "Sign up for Saturday's table:");
  signUp.insert("components",
                QJsonArray{QJsonObject{{"components", QJsonArray{QJsonObject{{"type", "button"}, {"style", "primary"},
                                                                             {"label", "Sign up"}, {"custom_id", "thread-join"}},
                                                                 QJsonObject{{"type", "button"}, {"style", "link"},
                                                                             {"label", "Rules"}, {"url", "https://example.org/rules"}}}}}});
  addThreadMessages(s, "t1", "c-general", {reacted, countMeIn, sameHere, signUp});
  addThreadMessages(s, "t2", "c-general", {demoThreadMessage(s, account.username, "Version 0.1 is out.")});
  s.tags = QJsonArray{QJsonObject{{"id", "tg1"}, {"name", "Bug"}, {"emoji", "🐞"}},
                      QJsonObject{{"id", "tg2"}, {"name", "Idea"}, {"emoji", "💡"}}};
  // The posts copy tag objects out of s.tags, so the tags have to be filled first. p3 has no tags
  // and is listed only when no tag filter is given.
  s.posts = QJsonArray{
      QJsonObject{{"id", "p1"}, {"title", "Dark mode for the overlay"}, {"by", "ayse"}, {"pinned", true},
                  {"lastActivity", demoNowIso()}, {"tags", QJsonArray{s.tags[1]}}},
      QJsonObject{{"id", "p2"}, {"title", "Voice drops after 10 minutes"}, {"by", account.username},
                  {"lastActivity", demoNowIso()}, {"tags", QJsonArray{s.tags[0]}}},
      QJsonObject{{"id", "p3"}, {"title", "Archived: old launcher"}, {"by", "mehmet"}, {"archived", true},
                  {"lastActivity", demoNowIso()}},
  };
  addThreadMessages(s, "p1", "c-ideas",
                    {demoThreadMessage(s, "ayse", "The overlay is too bright at night."), demoThreadMessage(s, "mehmet", "+1")});
  addThreadMessages(s, "p2", "c-ideas", {demoThreadMessage(s, account.username, "Happens on every network I tried.")});
  addThreadMessages(s, "p3", "c-ideas", {demoThreadMessage(s, "mehmet", "Replaced by the new one.")});
}

void installThreadsDemo(testing::FakeService& service, const DemoAccount& account) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto shared = std::make_shared<ThreadsDemoState>();
  // Needed before seeding, since addThreadMessages() goes through this pointer.
  shared->world = w;
  seedThreadsDemo(*shared, account);
  // A handler that copies this lambda also copies the shared pointer in it, so the state lives as
  // long as one of those handlers does.
  const auto threadsDemo = [shared]() -> ThreadsDemoState& { return *shared; };
  const auto tell = [w](const char* t, const QString& channel, const QString& thread) {
    w->push(w->audienceOf(channel), QLatin1String(t), channel, QJsonObject{{"thread", thread}});
  };

  world.onSignedIn("GET", "/threads", [threadsDemo](const RecordedRequest& r, const QString&) {
    ThreadsDemoState& st = threadsDemo();
    // Another channel gets an empty list, not an error.
    if (r.query.queryItemValue("channel") != QLatin1String("c-general")) {
      return FakeReply::json(QJsonObject{{"threads", QJsonArray{}}});
    }
    QJsonArray out;
    for (const QJsonValue& t : st.threads) out.append(postWithCounts(st, t.toObject()));
    return FakeReply::json(QJsonObject{{"threads", out}});
  });
  world.onSignedIn("POST", "/threads/create", [threadsDemo, tell](const RecordedRequest& r, const QString& me) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    const QString id = QStringLiteral("t%1").arg(st.nextThread++);
    st.threads.append(QJsonObject{{"id", id}, {"title", bodyText(b, "title")}, {"by", me}, {"archived", false}});
    QList<QJsonObject> first;
    // An empty body makes a thread with no messages; addThreadMessages() still ties it to the
    // channel, so that replies can follow.
    if (!bodyText(b, "body").isEmpty()) first.append(demoThreadMessage(st, me, bodyText(b, "body")));
    addThreadMessages(st, id, QStringLiteral("c-general"), first);
    tell("THREAD_CREATE", QStringLiteral("c-general"), id);
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  world.onSignedIn("POST", "/threads/archive", [threadsDemo](const RecordedRequest& r, const QString&) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    for (qsizetype i = 0; i < st.threads.size(); ++i) {
      // toObject() gives a copy, so the changed summary has to be written back with replace(). An
      // unknown id changes nothing and is still answered with ok.
      QJsonObject t = st.threads[i].toObject();
      if (t.value("id").toString() != bodyText(b, "thread")) continue;
      // A missing or non-boolean archived counts as false and takes the thread out of the archive.
      t.insert("archived", b.value("archived").toBool());
      st.threads.replace(i, t);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("GET", "/threads/messages", [w](const RecordedRequest& r, const QString& me) {
    const QString thread = r.query.queryItemValue("thread");
    return FakeReply::json(QJsonObject{{"messages", w->conversations().page(thread, me, std::nullopt, 200)}});
  });
  world.onSignedIn("POST", "/threads/send", [threadsDemo, tell](const RecordedRequest& r, const QString& me) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    const QString thread = bodyText(b, "thread");
    // An empty channel marks an id that addThreadMessages() never registered; without this check
    // the message would be stored under an id that no list shows.
    if (st.world->threadChannel(thread).isEmpty()) return FakeReply::error("unknown thread", 404);
    QJsonObject m = demoThreadMessage(st, me, bodyText(b, "text"));
    if (b.contains("attachment")) m.insert("attachment", b.value("attachment"));
    if (b.value("replyTo").isDouble()) m.insert("replyToId", b.value("replyTo").toInteger());
    st.world->conversations().post(thread, m);
    tell("THREAD_MESSAGE", st.world->threadChannel(thread), thread);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  world.onSignedIn("GET", "/forum/posts", [threadsDemo](const RecordedRequest& r, const QString&) {
    ThreadsDemoState& st = threadsDemo();
    if (r.query.queryItemValue("channel") != QLatin1String("c-ideas")) {
      return FakeReply::json(QJsonObject{{"posts", QJsonArray{}}, {"tags", QJsonArray{}}});
    }
    const QString tag = r.query.queryItemValue("tag");
    QList<QJsonObject> shown;
    for (const QJsonValue& v : st.posts) {
      const QJsonObject p = v.toObject();
      // Without a tag filter each post matches; otherwise one of the post's own tag copies must
      // have that id, so tg2 shows p1 alone among the seeded posts.
      bool match = tag.isEmpty();
      for (const QJsonValue& t : p.value("tags").toArray()) match = match || t.toObject().value("id").toString() == tag;
      if (match) shown.append(postWithCounts(st, p));
    }
    // "new" lists the newest first; "recent" keeps pinned posts on top.
    if (r.query.queryItemValue("sort") == QLatin1String("new")) {
      // Posts are appended as they are created, so reversing is enough: the seeded p1, p2, p3 come
      // out as p3, p2, p1.
      std::reverse(shown.begin(), shown.end());
    } else {
      // Stable, so posts with the same pinned state keep their stored order; a missing pinned
      // reads as false. Two pinned posts must compare false both ways, as the sort requires for
      // equal elements, and the second half of the test sees to that.
      std::stable_sort(shown.begin(), shown.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("pinned").toBool() && !b.value("pinned").toBool();
      });
    }
    QJsonArray posts;
    for (const QJsonObject& p : shown) posts.append(p);
    return FakeReply::json(QJsonObject{{"posts", posts}, {"tags", st.tags}});
  });
  world.onSignedIn("POST", "/forum/posts/create", [threadsDemo, tell](const RecordedRequest& r, const QString& me) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    const QString id = QStringLiteral("p%1").arg(st.nextThread++);
    QJsonArray tags;
    for (const QJsonValue& t : b.value("tags").toArray()) {
      const QJsonObject tag = tagById(st.tags, t.toString());
      if (!tag.isEmpty()) tags.append(tag);
    }
    st.posts.append(QJsonObject{{"id", id}, {"title", bodyText(b, "title")}, {"by", me},
                                {"lastActivity", demoNowIso()}, {"tags", tags}});
    // Unlike a thread, a post gets its first message even when the body is empty, so its reply
    // count starts from an opener.
    addThreadMessages(st, id, QStringLiteral("c-ideas"), {demoThreadMessage(st, me, bodyText(b, "body"))});
    tell("THREAD_CREATE", QStringLiteral("c-ideas"), id);
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  // Runs change on a copy of each post with this id and stores the result. For an unknown id
  // change is never called, and the routes using it still answer ok.
  const auto editPost = [threadsDemo](const QString& id, const std::function<void(QJsonObject&)>& change) {
    ThreadsDemoState& st = threadsDemo();
    for (qsizetype i = 0; i < st.posts.size(); ++i) {
      QJsonObject p = st.posts[i].toObject();
      if (p.value("id").toString() != id) continue;
      change(p);
      st.posts.replace(i, p);
    }
  };
  service.on("POST", "/forum/posts/pin", [editPost](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    // Capturing by reference works here because editPost() calls the lambda before it returns and
    // does not keep it.
    editPost(bodyText(b, "thread"), [&](QJsonObject& p) { p.insert("pinned", b.value("pinned").toBool()); });
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/forum/posts/tags", [editPost, threadsDemo](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    editPost(bodyText(b, "thread"), [&](QJsonObject& p) {
      QJsonArray tags;
      for (const QJsonValue& t : b.value("tags").toArray()) {
        const QJsonObject tag = tagById(threadsDemo().tags, t.toString());
        if (!tag.isEmpty()) tags.append(tag);
      }
      // The new list replaces the old one whole, so an empty or missing tags array removes all of
      // the post's tags.
      p.insert("tags", tags);
    });
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/channels/forum/tags/create", [threadsDemo](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    st.tags.append(QJsonObject{{"id", QStringLiteral("tg%1").arg(st.nextTag++)},
                               {"name", bodyText(b, "name")},
                               {"emoji", bodyText(b, "emoji")}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/channels/forum/tags/delete", [threadsDemo](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QString id = bodyText(r.jsonObject(), "tag");
    // Runs backwards because removeAt() moves the later entries down by one; going forwards would
    // skip the entry after each removed one.
    for (qsizetype i = st.tags.size() - 1; i >= 0; --i) {
      if (st.tags[i].toObject().value("id").toString() == id) st.tags.removeAt(i);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });


}

const DemoRegistration kThreadsDemoRegistration("threads", &installThreadsDemo);

}  // namespace

}  // namespace tavrune::devservice
