// Rated duels of match rooms and the watchers' prediction markets. The two
// seats of the room's game are the duel's only parties; an agreed duel
// stands until the service settles it and cannot be withdrawn.
#include "demo_games.h"
#include "demo_world.h"

#include <QHash>
#include <QJsonObject>

#include <cmath>
#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

// Holds one duel per room at most, keyed by the full room name. A proposal adds the entry,
// accepting changes its status in place and cancelling removes it. The handlers share the book
// through a shared_ptr, so it lives as long as any of them does.
struct DemoDuelBook {
  QHash<QString, QJsonObject> duels;  // room -> {room, game, proposer, opponent, stake, status}
};

// The signed-in name and the seat names may be spelt in different case, so every check of a party
// goes through this or a case-insensitive contains.
bool duelSameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The two seats of `game` in `room`, or none while it has not exactly two.
QStringList duelSeats(FakeService& service, const QString& game, const QString& room) {
  const testing::GameServer* server = DemoGameRooms::of(service).server(game);
  const testing::GameRules* rules = server ? server->rules(room) : nullptr;
  const QStringList players = rules ? rules->players() : QStringList();
  return players.size() == 2 ? players : QStringList();
}

// Tells both parties, and only them. The duel supplies the two names while `shown` is what they
// receive: after a cancel `shown` is null, yet the removed duel must still say whom to tell.
void announceDuel(DemoWorld& world, const QJsonObject& duel, const QString& room, const QJsonValue& shown) {
  world.push({duel.value("proposer").toString(), duel.value("opponent").toString()}, QStringLiteral("RDUEL_UPDATE"), {},
             QJsonObject{{"room", room}, {"duel", shown}});
}

void installDuelDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  auto book = std::make_shared<DemoDuelBook>();
  world.onSignedIn("GET", "/rduel", [book](const RecordedRequest& r, const QString&) {
    const QString room = r.query.queryItemValue(QStringLiteral("room"), QUrl::FullyDecoded);
    const auto it = book->duels.constFind(room);
    // A room without a duel answers with a null duel and no error, so asking before anyone has
    // proposed is a normal read.
    return FakeReply::json(QJsonObject{{"duel", it == book->duels.cend() ? QJsonValue() : QJsonValue(*it)}});
  });
  world.onSignedIn("POST", "/rduel/propose", [book, &service, &world](const RecordedRequest& r, const QString& me) {
    const QJsonObject body = r.jsonObject();
    const QString room = bodyText(body, "room");
    const QString game = bodyText(body, "game");
    const QJsonValue stake = body.value("stake");
    if (!room.startsWith(QLatin1String("mm:"))) return FakeReply::error(QStringLiteral("duels are for match rooms"), 400);
    // A JSON string such as "5" is refused because it is not a number, and 2.5 because its floor
    // is 2. A stake of 3.0 passes as 3, while 0 and negative numbers fail the lower bound.
    if (!stake.isDouble() || stake.toDouble() < 1 || stake.toDouble() != std::floor(stake.toDouble())) {
      return FakeReply::error(QStringLiteral("stake must be a whole number above 0"), 400);
    }
    const QStringList seats = duelSeats(service, game, room);
    // duelSeats returns an empty list for an unhosted game, an unknown room or a game without
    // exactly two players, so those cases end here as not_player too. Past this line there are two
    // seats and the caller has one of them.
    if (!seats.contains(me, Qt::CaseInsensitive)) return FakeReply::error(QStringLiteral("not_player"), 403);
    // An agreed duel blocks a new proposal just as an open one does, whichever seat asks.
    if (book->duels.contains(room)) return FakeReply::error(QStringLiteral("duel_exists"), 409);
    // With seats "Ada" and "Bora", a caller signed in as "ada" gets "Bora" as opponent; a plain
    // comparison would miss the match and make Ada her own opponent.
    const QString opponent = duelSameName(seats.at(0), me) ? seats.at(1) : seats.at(0);
    const QJsonObject duel{{"room", room},         {"game", game},       {"proposer", me},
                           {"opponent", opponent}, {"stake", stake.toInteger()}, {"status", "proposed"}};
    book->duels.insert(room, duel);
    announceDuel(world, duel, room, duel);
    return FakeReply::json(QJsonObject{{"duel", duel}});
  });
  world.onSignedIn("POST", "/rduel/accept", [book, &world](const RecordedRequest& r, const QString& me) {
    const QString room = bodyText(r.jsonObject(), "room");
    const auto it = book->duels.find(room);
    // A missing duel and one already agreed get the same answer, so accepting twice succeeds once
    // and then gives 409.
    if (it == book->duels.end() || it->value("status").toString() != QLatin1String("proposed")) {
      return FakeReply::error(QStringLiteral("no_offer"), 409);
    }
    if (!duelSameName(it->value("opponent").toString(), me)) return FakeReply::error(QStringLiteral("not_opponent"), 403);
    // The iterator points into the book, so this changes the stored duel itself. The copy is taken
    // afterwards so that the push and the reply both carry the new status.
    it->insert("status", "agreed");
    const QJsonObject duel = *it;
    announceDuel(world, duel, room, duel);
    return FakeReply::json(QJsonObject{{"duel", duel}});
  });
  world.onSignedIn("POST", "/rduel/cancel", [book, &world](const RecordedRequest& r, const QString& me) {
    const QString room = bodyText(r.jsonObject(), "room");
    const auto it = book->duels.find(room);
    if (it == book->duels.end()) return FakeReply::error(QStringLiteral("no_duel"), 404);
    // Either party may cancel while the duel is only proposed: the proposer takes the offer back
    // or the opponent turns it down.
    if (!duelSameName(it->value("proposer").toString(), me) && !duelSameName(it->value("opponent").toString(), me)) {
      return FakeReply::error(QStringLiteral("not_player"), 403);
    }
    if (it->value("status").toString() == QLatin1String("agreed")) return FakeReply::error(QStringLiteral("duel_locked"), 409);
    // Copied before the erase, which invalidates the iterator; the announcement still needs both
    // names.
    const QJsonObject duel = *it;
    book->duels.erase(it);
    announceDuel(world, duel, room, QJsonValue());
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // The market of a pairing; nobody bets on the stand-in, so it stays empty.
  world.onSignedIn("GET", "/predictions", [](const RecordedRequest& r, const QString&) {
    // Reads one parameter of the current request, decoded in full. It holds the request by
    // reference and so must not outlive this handler.
    const auto item = [&r](const char* key) { return r.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    if (item("game").isEmpty() || item("a").isEmpty() || item("b").isEmpty()) {
      return FakeReply::error(QStringLiteral("game, a and b required"), 400);
    }
    return FakeReply::json(QJsonObject{
        {"market", QJsonObject{{"game", item("game")}, {"a", item("a")}, {"b", item("b")}}}});
  });
}

const DemoRegistration kDuelDemoRegistration("duels and predictions", &installDuelDemo);

}  // namespace

}  // namespace tavrune::devservice
