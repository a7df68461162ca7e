// Demo routes of direct and group calls: the service keeps each call, rings
// the other side over the gateway and hands each side its own credentials
// for the call's media room "call:<id>": the in-process room, or with a
// media server named (demo_media_server.h) a signed token for the call's own
// room there, so two clients in two processes hear each other.
#include "demo_media_server.h"
#include "demo_world.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

struct DemoCall {
  QString id;
  QString from;
  QString kind;  // "direct" or "group"
  QStringList people;  // everyone the call rings, the caller included
  QStringList declined;  // invitees who turned it down
};

struct DemoCallState {
  QMap<QString, DemoCall> calls;
  int next = 1;
};

QJsonObject demoCallJson(const DemoCall& call) {
  return QJsonObject{{"id", call.id}, {"from", call.from}, {"kind", call.kind}, {"room", "call:" + call.id}};
}

// Where the media of calls goes, and the tokens handed out for it.
struct DemoCallMedia {
  DemoMediaServer* server = nullptr;

  // The reply of a start or an accept: the call and `me`'s way into its
  // room; an error when the media server took no token.
  FakeReply entry(const DemoCall& call, const QString& me) const {
    const QString room = QStringLiteral("call:") + call.id;
    if (!server->enabled()) {
      return FakeReply::json(QJsonObject{{"call", demoCallJson(call)},
                                         {"url", QStringLiteral("loopback://media/") + room},
                                         {"token", me + QLatin1Char(':') + room}});
    }
    std::optional<QJsonObject> reply = server->entry(me, room);
    if (!reply) return FakeReply::error(QStringLiteral("media server unavailable"), 503);
    reply->insert(QStringLiteral("call"), demoCallJson(call));
    return FakeReply::json(*reply);
  }

  // Nobody gets in with a token of a call that is over, and its room goes.
  void revoke(const DemoCall& call) const {
    const QString room = QStringLiteral("call:") + call.id;
    for (const QString& p : call.people) server->revoke(p, room);
    server->close(room);
  }
};

QStringList demoCallOthers(const DemoCall& call, const QString& me) {
  QStringList others = call.people;
  others.removeIf([&me](const QString& p) { return p.compare(me, Qt::CaseInsensitive) == 0; });
  return others;
}

void installCallDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  auto state = std::make_shared<DemoCallState>();
  const DemoCallMedia media{&DemoMediaServer::of(service)};
  const auto callOf = [state](const RecordedRequest& r, const QString& me) -> DemoCall* {
    auto it = state->calls.find(bodyText(r.jsonObject(), "id"));
    if (it == state->calls.end()) return nullptr;
    const bool mine = it->people.contains(me, Qt::CaseInsensitive);
    return mine ? &*it : nullptr;
  };

  world.onSignedIn("POST", "/dm/call/start", [state, w, media](const RecordedRequest& r, const QString& me) {
    const QString peer = bodyText(r.jsonObject(), "peer").trimmed();
    const QString group = bodyText(r.jsonObject(), "group").trimmed();
    DemoCall call;
    call.from = me;
    if (!group.isEmpty()) {
      const QJsonObject g = w->groups().value(group).toObject();
      if (g.isEmpty()) return FakeReply::error(QStringLiteral("group not found"), 404);
      call.kind = QStringLiteral("group");
      for (const QJsonValue& m : g.value("members").toArray()) call.people.append(m.toString());
      if (!call.people.contains(me, Qt::CaseInsensitive)) return FakeReply::error(QStringLiteral("not a member"), 403);
    } else {
      if (peer.isEmpty()) return FakeReply::error(QStringLiteral("peer required"), 400);
      if (peer.compare(me, Qt::CaseInsensitive) == 0) return FakeReply::error(QStringLiteral("cannot call yourself"), 400);
      call.kind = QStringLiteral("direct");
      call.people = QStringList{me, peer};
    }
    call.id = QString::number(state->next++);
    const FakeReply entry = media.entry(call, me);
    if (entry.status != 200) return entry;
    state->calls.insert(call.id, call);
    w->push(demoCallOthers(call, me), QStringLiteral("CALL_RING"), {},
            QJsonObject{{"id", call.id}, {"from", me}, {"kind", call.kind}});
    return entry;
  });
  world.onSignedIn("POST", "/dm/call/accept", [callOf, w, media](const RecordedRequest& r, const QString& me) {
    DemoCall* call = callOf(r, me);
    // Gone: hung up or turned down before the answer came.
    if (!call) return FakeReply::error(QStringLiteral("call not found"), 410);
    const FakeReply entry = media.entry(*call, me);
    if (entry.status != 200) return entry;
    w->push({call->from}, QStringLiteral("CALL_ACCEPTED"), {}, QJsonObject{{"id", call->id}, {"by", me}});
    return entry;
  });
  world.onSignedIn("POST", "/dm/call/decline", [callOf, state, w, media](const RecordedRequest& r, const QString& me) {
    DemoCall* call = callOf(r, me);
    if (!call) return FakeReply::error(QStringLiteral("call not found"), 404);
    w->push({call->from}, QStringLiteral("CALL_DECLINED"), {}, QJsonObject{{"id", call->id}});
    if (!call->declined.contains(me, Qt::CaseInsensitive)) call->declined.append(me);
    // A group call goes on while someone it rang may still answer; once
    // every invitee who can answer (an account, not a made-up person) has
    // said no, it is over for the caller too.
    QStringList canAnswer = demoCallOthers(*call, call->from);
    canAnswer.removeIf([w](const QString& p) { return w->userNamed(p) == nullptr; });
    const bool everyoneSaidNo = call->declined.size() >= canAnswer.size();
    if (call->kind == QLatin1String("group") && everyoneSaidNo) {
      w->push({call->from}, QStringLiteral("CALL_ENDED"), {}, QJsonObject{{"id", call->id}});
    }
    if (call->kind == QLatin1String("direct") || everyoneSaidNo) {
      media.revoke(*call);
      state->calls.remove(call->id);
    }
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/dm/call/end", [callOf, state, w, media](const RecordedRequest& r, const QString& me) {
    DemoCall* call = callOf(r, me);
    if (!call) return FakeReply::error(QStringLiteral("call not found"), 404);
    const DemoCall ended = *call;
    media.revoke(ended);
    state->calls.remove(ended.id);
    w->push(demoCallOthers(ended, me), QStringLiteral("CALL_ENDED"), {}, QJsonObject{{"id", ended.id}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kCallDemoRegistration("calls", &installCallDemo);

}  // namespace

}  // namespace tavrune::devservice
