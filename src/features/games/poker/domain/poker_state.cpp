#include "features/games/poker/domain/poker_state.h"

#include "core/json/json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace tavrune {

namespace {

// Reads one frame; the first mistyped integer or list marks it unreadable.
class PokerFrameReader {
 public:
  bool ok() const { return ok_; }

  qint64 integer(const QJsonObject& o, QLatin1StringView key, qint64 fallback = 0) {
    const QJsonValue v = o.value(key);
    if (!json::present(v)) return fallback;
    if (!v.isDouble()) {
      ok_ = false;
      return fallback;
    }
    return json::numberInt(v);
  }

  int smallInteger(const QJsonObject& o, QLatin1StringView key) {
    const qint64 n = integer(o, key);
    return static_cast<int>(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }

  static QString text(const QJsonObject& o, QLatin1StringView key, const QString& fallback = {}) {
    return json::textOr(o.value(key), fallback);
  }

  // A list that must be an array when it is there at all.
  QJsonArray strictArray(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    if (!json::present(v)) return {};
    if (!v.isArray()) {
      ok_ = false;
      return {};
    }
    return v.toArray();
  }

  QStringList names(const QJsonObject& o, QLatin1StringView key) {
    QStringList out;
    for (const QJsonValue& item : strictArray(o, key)) out.append(json::text(item));
    return out;
  }

  // The same names kept as the frame's list: a room of thousands becomes
  // texts only as far as the page reads it.
  RoomNames roomNames(const QJsonObject& o, QLatin1StringView key) {
    return RoomNames::fromJson(strictArray(o, key));
  }

  // Cards are lenient about the list, strict about the numbers in it.
  QList<PkCard> cards(const QJsonObject& o, QLatin1StringView key) {
    QList<PkCard> out;
    for (const QJsonObject& c : json::objects(o.value(key))) {
      out.append(PkCard{smallInteger(c, QLatin1String("r")), smallInteger(c, QLatin1String("s"))});
    }
    return out;
  }

 private:
  bool ok_ = true;
};

bool pokerSameName(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }

}  // namespace

std::optional<PkState> PkState::fromJson(const QJsonObject& f) {
  PokerFrameReader rd;
  PkState s;
  s.phase = rd.text(f, QLatin1String("phase"), s.phase);
  s.street = rd.text(f, QLatin1String("street"));
  s.board = rd.cards(f, QLatin1String("board"));
  s.pot = rd.integer(f, QLatin1String("pot"));
  s.currentBet = rd.integer(f, QLatin1String("currentBet"));
  s.minRaise = rd.integer(f, QLatin1String("minRaise"));
  s.callAmt = rd.integer(f, QLatin1String("callAmt"));
  s.sb = rd.integer(f, QLatin1String("sb"), s.sb);
  s.bb = rd.integer(f, QLatin1String("bb"), s.bb);
  s.toAct = rd.text(f, QLatin1String("toAct"));
  s.deadlineMs = rd.integer(f, QLatin1String("deadlineMs"));
  s.startInMs = rd.integer(f, QLatin1String("startInMs"));
  for (const QJsonValue& item : rd.strictArray(f, QLatin1String("seats"))) {
    if (!item.isObject()) continue;
    const QJsonObject o = item.toObject();
    PkSeat seat;
    seat.id = rd.text(o, QLatin1String("id"));
    seat.stack = rd.integer(o, QLatin1String("stack"));
    seat.bet = rd.integer(o, QLatin1String("bet"));
    seat.folded = json::isTrue(o.value(QLatin1String("folded")));
    seat.allIn = json::isTrue(o.value(QLatin1String("allIn")));
    seat.out = json::isTrue(o.value(QLatin1String("out")));
    seat.turn = json::isTrue(o.value(QLatin1String("turn")));
    seat.cards = rd.cards(o, QLatin1String("cards"));
    if (!seat.id.isEmpty()) s.players.append(seat.id);
    s.seats.append(seat);
  }
  s.joined = rd.roomNames(f, QLatin1String("joined"));
  s.reveal = json::isTrue(f.value(QLatin1String("reveal")));
  s.handOver = json::isTrue(f.value(QLatin1String("handOver")));
  s.winners = rd.names(f, QLatin1String("winners"));
  s.winDesc = rd.text(f, QLatin1String("winDesc"));
  for (const QJsonValue& item : rd.strictArray(f, QLatin1String("wins"))) {
    if (!item.isObject()) continue;
    const QJsonObject o = item.toObject();
    PkWin win;
    win.id = rd.text(o, QLatin1String("id"));
    win.amount = rd.integer(o, QLatin1String("amount"));
    win.desc = rd.text(o, QLatin1String("desc"));
    win.cards = rd.cards(o, QLatin1String("cards"));
    s.wins.append(win);
  }
  s.splitNote = rd.text(f, QLatin1String("splitNote"));
  if (!rd.ok()) return std::nullopt;
  return s;
}

const PkSeat* PkState::mySeat(const QString& me) const {
  for (const PkSeat& seat : seats) {
    if (pokerSameName(seat.id, me)) return &seat;
  }
  return nullptr;
}

bool PkState::isMyTurn(const QString& me) const { return pokerSameName(toAct, me); }

qint64 PkState::maxRaiseTo(const QString& me) const {
  const PkSeat* seat = mySeat(me);
  if (!seat) return 0;
  qint64 total = 0;
  if (__builtin_add_overflow(seat->stack, seat->bet, &total)) {
    return seat->bet > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  return total;
}

bool PkState::canStart() const { return phase == QLatin1String("lobby") && joined.size() >= 2; }

PokerLobbyPlan pokerLobbyPlanFor(const RoomNames& joined, const QString& me) {
  PokerLobbyPlan plan;
  plan.names.reserve(kRoomNamesShown);
  qsizetype all = 0;
  joined.forEach([&](const QString& name) {
    ++all;
    if (!plan.joined && name.compare(me, Qt::CaseInsensitive) == 0) plan.joined = true;
    const bool full = plan.names.size() >= kRoomNamesShown;
    // Most names of a big room sort after the last one kept.
    if (full && !(name < plan.names.constLast())) return;
    if (full) plan.names.removeLast();
    plan.names.insert(std::upper_bound(plan.names.begin(), plan.names.end(), name), name);
  });
  plan.moreNames = static_cast<int>(all - plan.names.size());
  return plan;
}

}  // namespace tavrune
