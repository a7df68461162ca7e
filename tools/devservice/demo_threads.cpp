#include "demo_data.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

// Threads of #general, a forum in #ideas with tags, one poll, and the demo
// user's saved messages, reminders and mentions. Writes change the data in
// memory, so a running client sees its own changes after each reload.
struct ThreadsDemoState {
  QJsonArray threads;                   // thread summaries, all in c-general
  QMap<QString, QJsonArray> messages;   // thread or post id -> messages
  QJsonArray posts;                     // forum posts of c-ideas
  QJsonArray tags;                      // tags of c-ideas
  QJsonObject poll;
  QMap<qint64, QStringList> voters;     // option id -> user names
  qint64 nextMessageId = 9'007'199'254'740'000;  // above 2^53 on purpose
  int nextThread = 3;
  int nextTag = 3;
};

ThreadsDemoState& threadsDemo() {
  static ThreadsDemoState state;
  return state;
}

QString demoNowIso() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

QJsonObject demoThreadMessage(ThreadsDemoState& s, const QString& user, const QString& text) {
  return QJsonObject{{"id", QJsonValue(s.nextMessageId++)}, {"username", user}, {"text", text}, {"at", demoNowIso()}};
}

QJsonObject tagById(const QJsonArray& tags, const QString& id) {
  for (const QJsonValue& t : tags) {
    if (t.toObject().value("id").toString() == id) return t.toObject();
  }
  return {};
}

// The reply counts and snippets follow the stored messages.
QJsonObject postWithCounts(ThreadsDemoState& s, QJsonObject post) {
  const QJsonArray& list = s.messages[post.value("id").toString()];
  post.insert("replies", std::max<qsizetype>(0, list.size() - 1));
  if (!list.isEmpty()) post.insert("snippet", list.first().toObject().value("text"));
  return post;
}

void seedThreadsDemo(ThreadsDemoState& s, const DemoAccount& account) {
  s.threads = QJsonArray{
      QJsonObject{{"id", "t1"}, {"title", "Weekend game night"}, {"by", "ayse"}, {"archived", false}},
      QJsonObject{{"id", "t2"}, {"title", "Old patch notes"}, {"by", account.username}, {"archived", true}},
  };
  s.messages["t1"] = QJsonArray{demoThreadMessage(s, "ayse", "Who is in for Saturday? **8 pm**"),
                                demoThreadMessage(s, account.username, "Count me in!"),
                                demoThreadMessage(s, "mehmet", "Same here, see https://tavrune.app")};
  QJsonObject reacted = s.messages["t1"][0].toObject();
  reacted.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", true}},
                                        QJsonObject{{"emoji", "🔥"}, {"count", 1}, {"mine", false}}});
  s.messages["t1"].replace(0, reacted);
  s.messages["t2"] = QJsonArray{demoThreadMessage(s, account.username, "Version 0.1 is out.")};
  s.tags = QJsonArray{QJsonObject{{"id", "tg1"}, {"name", "Bug"}, {"emoji", "🐞"}},
                      QJsonObject{{"id", "tg2"}, {"name", "Idea"}, {"emoji", "💡"}}};
  s.posts = QJsonArray{
      QJsonObject{{"id", "p1"}, {"title", "Dark mode for the overlay"}, {"by", "ayse"}, {"pinned", true},
                  {"lastActivity", demoNowIso()}, {"tags", QJsonArray{s.tags[1]}}},
      QJsonObject{{"id", "p2"}, {"title", "Voice drops after 10 minutes"}, {"by", account.username},
                  {"lastActivity", demoNowIso()}, {"tags", QJsonArray{s.tags[0]}}},
      QJsonObject{{"id", "p3"}, {"title", "Archived: old launcher"}, {"by", "mehmet"}, {"archived", true},
                  {"lastActivity", demoNowIso()}},
  };
  s.messages["p1"] = QJsonArray{demoThreadMessage(s, "ayse", "The overlay is too bright at night."),
                                demoThreadMessage(s, "mehmet", "+1")};
  s.messages["p2"] = QJsonArray{demoThreadMessage(s, account.username, "Happens on every network I tried.")};
  s.messages["p3"] = QJsonArray{demoThreadMessage(s, "mehmet", "Replaced by the new one.")};
  s.poll = QJsonObject{{"id", 42},
                       {"by", account.username},
                       {"anonymous", false},
                       {"closed", false},
                       {"options", QJsonArray{QJsonObject{{"id", 1}, {"text", "Pizza"}, {"votes", 2}},
                                              QJsonObject{{"id", 2}, {"text", "Sushi"}, {"votes", 1}},
                                              QJsonObject{{"id", 3}, {"text", "Salad"}, {"votes", 0}}}}};
  s.voters = {{1, {"ayse", "mehmet"}}, {2, {"zeynep"}}, {3, {}}};
}

QJsonObject pollFor(const ThreadsDemoState& s, const QString& viewer) {
  QJsonObject poll = s.poll;
  QJsonArray options;
  for (const QJsonValue& v : poll.value("options").toArray()) {
    QJsonObject o = v.toObject();
    const QStringList& names = s.voters.value(o.value("id").toInteger());
    o.insert("votes", names.size());
    o.insert("mine", names.contains(viewer));
    options.append(o);
  }
  poll.insert("options", options);
  return poll;
}

void installThreadsDemo(testing::FakeService& service, const DemoAccount& account) {
  ThreadsDemoState& s = threadsDemo();
  seedThreadsDemo(s, account);
  const QString me = account.username;

  service.on("GET", "/threads", [](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    if (r.query.queryItemValue("channel") != QLatin1String("c-general")) {
      return FakeReply::json(QJsonObject{{"threads", QJsonArray{}}});
    }
    QJsonArray out;
    for (const QJsonValue& t : st.threads) out.append(postWithCounts(st, t.toObject()));
    return FakeReply::json(QJsonObject{{"threads", out}});
  });
  service.on("POST", "/threads/create", [me](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    const QString id = QStringLiteral("t%1").arg(st.nextThread++);
    st.threads.append(QJsonObject{{"id", id}, {"title", bodyText(b, "title")}, {"by", me}, {"archived", false}});
    st.messages[id] = QJsonArray{};
    if (!bodyText(b, "body").isEmpty()) st.messages[id].append(demoThreadMessage(st, me, bodyText(b, "body")));
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  service.on("POST", "/threads/archive", [](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    for (qsizetype i = 0; i < st.threads.size(); ++i) {
      QJsonObject t = st.threads[i].toObject();
      if (t.value("id").toString() != bodyText(b, "thread")) continue;
      t.insert("archived", b.value("archived").toBool());
      st.threads.replace(i, t);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("GET", "/threads/messages", [](const RecordedRequest& r) {
    return FakeReply::json(QJsonObject{{"messages", threadsDemo().messages.value(r.query.queryItemValue("thread"))}});
  });
  service.on("POST", "/threads/send", [me](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    const QString thread = bodyText(b, "thread");
    if (!st.messages.contains(thread)) return FakeReply::error("unknown thread", 404);
    QJsonObject m = demoThreadMessage(st, me, bodyText(b, "text"));
    if (b.contains("attachment")) m.insert("attachment", b.value("attachment"));
    if (b.contains("replyTo")) {
      for (const QJsonValue& v : st.messages[thread]) {
        if (v.toObject().value("id").toInteger() != b.value("replyTo").toInteger()) continue;
        m.insert("replyUser", v.toObject().value("username"));
        m.insert("replyText", v.toObject().value("text"));
      }
    }
    st.messages[thread].append(m);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  service.on("GET", "/forum/posts", [](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    if (r.query.queryItemValue("channel") != QLatin1String("c-ideas")) {
      return FakeReply::json(QJsonObject{{"posts", QJsonArray{}}, {"tags", QJsonArray{}}});
    }
    const QString tag = r.query.queryItemValue("tag");
    QList<QJsonObject> shown;
    for (const QJsonValue& v : st.posts) {
      const QJsonObject p = v.toObject();
      bool match = tag.isEmpty();
      for (const QJsonValue& t : p.value("tags").toArray()) match = match || t.toObject().value("id").toString() == tag;
      if (match) shown.append(postWithCounts(st, p));
    }
    // "new" lists the newest first; "recent" keeps pinned posts on top.
    if (r.query.queryItemValue("sort") == QLatin1String("new")) {
      std::reverse(shown.begin(), shown.end());
    } else {
      std::stable_sort(shown.begin(), shown.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("pinned").toBool() && !b.value("pinned").toBool();
      });
    }
    QJsonArray posts;
    for (const QJsonObject& p : shown) posts.append(p);
    return FakeReply::json(QJsonObject{{"posts", posts}, {"tags", st.tags}});
  });
  service.on("POST", "/forum/posts/create", [me](const RecordedRequest& r) {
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
    st.messages[id] = QJsonArray{demoThreadMessage(st, me, bodyText(b, "body"))};
    return FakeReply::json(QJsonObject{{"id", id}});
  });
  const auto editPost = [](const QString& id, const std::function<void(QJsonObject&)>& change) {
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
    editPost(bodyText(b, "thread"), [&](QJsonObject& p) { p.insert("pinned", b.value("pinned").toBool()); });
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/forum/posts/tags", [editPost](const RecordedRequest& r) {
    const QJsonObject b = r.jsonObject();
    editPost(bodyText(b, "thread"), [&](QJsonObject& p) {
      QJsonArray tags;
      for (const QJsonValue& t : b.value("tags").toArray()) {
        const QJsonObject tag = tagById(threadsDemo().tags, t.toString());
        if (!tag.isEmpty()) tags.append(tag);
      }
      p.insert("tags", tags);
    });
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/channels/forum/tags/create", [](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QJsonObject b = r.jsonObject();
    st.tags.append(QJsonObject{{"id", QStringLiteral("tg%1").arg(st.nextTag++)},
                               {"name", bodyText(b, "name")},
                               {"emoji", bodyText(b, "emoji")}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  service.on("POST", "/channels/forum/tags/delete", [](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    const QString id = bodyText(r.jsonObject(), "tag");
    for (qsizetype i = st.tags.size() - 1; i >= 0; --i) {
      if (st.tags[i].toObject().value("id").toString() == id) st.tags.removeAt(i);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });

  service.on("GET", "/polls/get", [me](const RecordedRequest&) { return FakeReply::json(pollFor(threadsDemo(), me)); });
  service.on("POST", "/polls/vote", [me](const RecordedRequest& r) {
    ThreadsDemoState& st = threadsDemo();
    if (st.poll.value("closed").toBool()) return FakeReply::error("poll closed", 403);
    const qint64 option = r.jsonObject().value("option").toInteger();
    for (QStringList& names : st.voters) names.removeAll(me);
    st.voters[option].append(me);
    return FakeReply::json(pollFor(st, me));
  });
  service.on("GET", "/polls/voters", [](const RecordedRequest& r) {
    const qint64 option = r.query.queryItemValue("option").toLongLong();
    return FakeReply::json(QJsonObject{{"voters", QJsonArray::fromStringList(threadsDemo().voters.value(option))}});
  });
  service.on("POST", "/polls/close", [me](const RecordedRequest&) {
    ThreadsDemoState& st = threadsDemo();
    st.poll.insert("closed", true);
    return FakeReply::json(pollFor(st, me));
  });
  service.on("POST", "/reports", FakeReply::json(QJsonObject{{"ok", true}}));

  service.on("GET", "/saved",
             FakeReply::json(QJsonObject{{"saved", QJsonArray{QJsonObject{{"messageId", 1001},
                                                                          {"channelId", "c-general"},
                                                                          {"username", "ayse"},
                                                                          {"text", "Server rules are pinned."},
                                                                          {"available", true}}}}}));
  service.on("GET", "/reminders",
             FakeReply::json(QJsonObject{{"reminders", QJsonArray{QJsonObject{
                                                           {"id", "r1"},
                                                           {"text", "Game night"},
                                                           {"remindAt", "2030-01-04T19:00:00.000Z"}}}}}));
  service.on("GET", "/mentions",
             FakeReply::json(QJsonObject{{"mentions", QJsonArray{QJsonObject{{"username", "mehmet"},
                                                                            {"channelId", "c-general"},
                                                                            {"channelName", "general"},
                                                                            {"text", "@" + me + " are you in?"}}}}}));
}

const DemoRegistration kThreadsDemoRegistration("threads", &installThreadsDemo);

}  // namespace

}  // namespace tavrune::devservice
