// "/replays": the finished chess, checkers and connect-four matches the game
// rooms recorded, the caller's own or (scope "public") everyone's public
// ones; "/replays/<id>" one replay's positions; "/replays/consent" a player
// agrees that their latest match of a game may be shown, and it is public
// once both players agreed.
#include "demo_replays.h"

#include "demo_world.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

QJsonObject replayListItem(const DemoReplays::Replay& r, const QString& me) {
  // Worked out once, because "mineShared" depends on it: that flag is true only while the caller
  // has agreed and the other player has not, and it turns false again once the replay is public.
  const bool isPublic = r.isPublic();
  return QJsonObject{{"id", r.id},
                     {"game", r.game},
                     {"playerA", r.playerA},
                     {"playerB", r.playerB},
                     {"winner", r.winner},
                     {"moves", static_cast<int>(r.boards.size()) - 1},
                     {"public", isPublic},
                     {"mineShared", !isPublic && r.consent.contains(me.toLower())}};
}

void installReplaysDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  FakeService* s = &service;
  DemoReplays::of(service);
  world.onSignedIn("GET", "/replays", [s](const RecordedRequest& r, const QString& me) {
    // Every other scope, or none at all, means the caller's own matches.
    const bool everyone = r.query.queryItemValue(QStringLiteral("scope")) == QLatin1String("public");
    QJsonArray items;
    const QList<DemoReplays::Replay>& all = DemoReplays::of(*s).replays();
    // Newest first.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
      if (everyone ? it->isPublic() : it->playedBy(me)) items.append(replayListItem(*it, me));
    }
    return FakeReply::json(QJsonObject{{"replays", items}});
  });
  world.onSignedIn("POST", "/replays/consent", [s](const RecordedRequest& r, const QString& me) {
    const QString game = r.jsonObject().value(QLatin1String("game")).toString();
    // A reference to the stored list, not a copy, so the consent added below stays with the
    // replay.
    QList<DemoReplays::Replay>& all = DemoReplays::of(*s).replays();
    // Walks from the newest back and stops at the first match the caller played, so with chess
    // replays 1 and 3 the consent goes to 3. Agreeing twice changes nothing, as consent is a set.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->game != game || !it->playedBy(me)) continue;
      it->consent.insert(me.toLower());
      return FakeReply::json(QJsonObject{{"ok", true}, {"public", it->isPublic()}});
    }
    // No match of that game to share.
    return FakeReply::json(QJsonObject{{"ok", false}});
  });
}

const DemoRegistration kReplaysDemoRegistration("replays", &installReplaysDemo);

}  // namespace

DemoReplays& DemoReplays::of(FakeService& service) {
  // Finds the store by the object name its constructor sets. The two texts must stay equal, or
  // each call would make another, empty store. The service is the parent and deletes it.
  if (auto* replays = service.findChild<DemoReplays*>(QStringLiteral("demo-replays"), Qt::FindDirectChildrenOnly)) {
    return *replays;
  }
  return *new DemoReplays(service);
}

DemoReplays::DemoReplays(FakeService& service) : QObject(&service), service_(service) {
  setObjectName(QStringLiteral("demo-replays"));
}

void DemoReplays::record(const QString& game, const testing::GameRules::FinishedMatch& match) {
  // Checked before an id is taken, so a refused match uses up no number and gets no route.
  if (match.players.size() < 2 || match.boards.isEmpty()) return;
  Replay replay;
  replay.id = nextId_++;
  replay.game = game;
  replay.playerA = match.players.at(0);
  replay.playerB = match.players.at(1);
  replay.winner = match.winner;
  replay.boards = match.boards;
  replays_.append(replay);
  const qint64 id = replay.id;
  FakeService* s = &service_;
  // Each replay gets a route of its own. The handler keeps only the id and searches the list on
  // every request, because consent can change later and appending may move the list's elements.
  DemoWorld::of(service_).onSignedIn(
      "GET", QStringLiteral("/replays/%1").arg(id), [s, id](const RecordedRequest&, const QString& me) {
        for (const Replay& r : DemoReplays::of(*s).replays()) {
          if (r.id != id) continue;
          // Leaves the loop for the 404 below, so a caller who may not see a private replay gets
          // the same answer as for an id that is not in the list.
          if (!r.isPublic() && !r.playedBy(me)) break;
          return FakeReply::json(QJsonObject{{"replay", QJsonObject{{"id", r.id},
                                                                    {"game", r.game},
                                                                    {"playerA", r.playerA},
                                                                    {"playerB", r.playerB},
                                                                    {"winner", r.winner},
                                                                    {"boards", QJsonArray::fromStringList(r.boards)}}}});
        }
        return FakeReply::error(QStringLiteral("not found"), 404);
      });
}

}  // namespace tavrune::devservice
