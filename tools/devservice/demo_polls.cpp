// Polls: creating one posts its chat message (with the "[poll:id]" marker
// the poll card reads); every vote and the close push POLL_UPDATE to the
// poll's channel, so each open card reloads its counts.
#include "demo_world.h"

#include <QJsonArray>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::RecordedRequest;

void pushPollChange(DemoWorld& world, const DemoPoll& poll) {
  world.push(world.audienceOf(poll.channel), "POLL_UPDATE", poll.channel, QJsonObject{{"poll", poll.id}});
}

void installPollsDemo(testing::FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoWorld* w = &world;
  const auto pollOf = [w](qint64 id) -> DemoPoll* {
    auto it = w->polls().find(id);
    return it == w->polls().end() ? nullptr : &*it;
  };

  world.onSignedIn("POST", "/polls/create", [w](const RecordedRequest& r, const QString& me) {
    const QJsonObject b = r.jsonObject();
    const QString channel = bodyText(b, "channel");
    const QString question = bodyText(b, "question").trimmed();
    const QJsonArray texts = b.value("options").toArray();
    if (channel.isEmpty() || question.isEmpty() || texts.size() < 2) return FakeReply::error("poll_need", 400);
    DemoPoll poll;
    poll.id = w->nextPollId();
    poll.by = me;
    poll.channel = channel;
    poll.question = question;
    poll.multi = b.value("multi").toBool();
    poll.anonymous = b.value("anonymous").toBool();
    for (qsizetype i = 0; i < texts.size(); ++i) {
      poll.options.append(QJsonObject{{"id", i + 1}, {"text", texts[i].toString()}});
      poll.voters.insert(i + 1, {});
    }
    w->polls().insert(poll.id, poll);
    w->postChannelMessage(channel, QJsonObject{{"username", me},
                                               {"text", QStringLiteral("📊 %1 [poll:%2]").arg(question).arg(poll.id)}});
    return FakeReply::json(QJsonObject{{"ok", true}, {"poll", poll.id}});
  });
  world.onSignedIn("GET", "/polls/get", [w, pollOf](const RecordedRequest& r, const QString& me) {
    const DemoPoll* poll = pollOf(r.query.queryItemValue("poll").toLongLong());
    if (!poll) return FakeReply::error("not_found", 404);
    return FakeReply::json(w->pollView(*poll, me));
  });
  world.onSignedIn("POST", "/polls/vote", [w, pollOf](const RecordedRequest& r, const QString& me) {
    DemoPoll* poll = pollOf(r.jsonObject().value("poll").toInteger());
    if (!poll) return FakeReply::error("not_found", 404);
    if (poll->closed) return FakeReply::error("poll closed", 403);
    const qint64 option = r.jsonObject().value("option").toInteger();
    if (!poll->voters.contains(option)) return FakeReply::error("no such option", 400);
    // One choice moves the vote; with several allowed a vote toggles its option.
    if (poll->multi && poll->voters[option].contains(me)) {
      poll->voters[option].removeAll(me);
    } else {
      if (!poll->multi) {
        for (QStringList& names : poll->voters) names.removeAll(me);
      }
      poll->voters[option].append(me);
    }
    pushPollChange(*w, *poll);
    return FakeReply::json(w->pollView(*poll, me));
  });
  world.onSignedIn("GET", "/polls/voters", [pollOf](const RecordedRequest& r, const QString&) {
    const DemoPoll* poll = pollOf(r.query.queryItemValue("poll").toLongLong());
    if (!poll) return FakeReply::error("not_found", 404);
    if (poll->anonymous) return FakeReply::json(QJsonObject{{"voters", QJsonArray{}}});
    const qint64 option = r.query.queryItemValue("option").toLongLong();
    return FakeReply::json(QJsonObject{{"voters", QJsonArray::fromStringList(poll->voters.value(option))}});
  });
  world.onSignedIn("POST", "/polls/close", [w, pollOf](const RecordedRequest& r, const QString& me) {
    DemoPoll* poll = pollOf(r.jsonObject().value("poll").toInteger());
    if (!poll) return FakeReply::error("not_found", 404);
    if (poll->by != me) return FakeReply::error("no_perm", 403);
    poll->closed = true;
    pushPollChange(*w, *poll);
    return FakeReply::json(w->pollView(*poll, me));
  });
}

const DemoRegistration kPollsDemoRegistration("polls", &installPollsDemo);

}  // namespace

}  // namespace tavrune::devservice
