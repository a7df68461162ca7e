// "/replays/consent": a player agrees that their latest match's replay may
// be shown publicly. The stand-in takes consent for the games that keep
// replays (chess, checkers, connect four) and never publishes one itself,
// so the answer is "taken, not public yet"; other games are declined.
#include "demo_world.h"

#include <QJsonObject>
#include <QSet>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

void installReplaysDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  world.onSignedIn("POST", "/replays/consent", [](const RecordedRequest& r, const QString&) {
    static const QSet<QString> kReplayGames{QStringLiteral("chess"), QStringLiteral("checkers"),
                                            QStringLiteral("connect4")};
    const QString game = r.jsonObject().value(QLatin1String("game")).toString();
    if (!kReplayGames.contains(game)) return FakeReply::json(QJsonObject{{"ok", false}});
    return FakeReply::json(QJsonObject{{"ok", true}, {"public", false}});
  });
}

const DemoRegistration kReplaysDemoRegistration("replay consent", &installReplaysDemo);

}  // namespace

}  // namespace tavrune::devservice
