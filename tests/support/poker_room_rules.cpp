#include "support/poker_room_rules.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

#include <QJsonArray>

#include <algorithm>
#include <numeric>

namespace tavrune::testing {

namespace {

bool pokerSameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool pokerSeatInHand(const auto& s) { return s.inHand(); }
bool pokerSeatCanAct(const auto& s) { return s.canAct(); }
bool pokerSeatNotOut(const auto& s) { return !s.out; }

QJsonArray pokerCardsJson(const QList<int>& cards) {
  QJsonArray out;
  for (int card : cards) out.append(QJsonObject{{"r", pkRankOf(card)}, {"s", pkSuitOf(card)}});
  return out;
}

}  // namespace

PokerRoomRules::PokerRoomRules(GameRoomEnv env) : env_(std::move(env)) {}

QStringList PokerRoomRules::players() const {
  QStringList names;
  for (const Seat& s : seats_) names.append(s.id);
  return names;
}

qint64 PokerRoomRules::stackOf(const QString& name) const {
  const int seat = seatOf(name);
  return seat < 0 ? 0 : seats_.at(seat).stack;
}

int PokerRoomRules::seatOf(const QString& name) const {
  for (int i = 0; i < seats_.size(); ++i) {
    if (pokerSameName(seats_.at(i).id, name)) return i;
  }
  return -1;
}

int PokerRoomRules::nextSeat(int from, bool (*test)(const Seat&)) const {
  const int n = static_cast<int>(seats_.size());
  for (int step = 1; step <= n; ++step) {
    const int i = ((from + step) % n + n) % n;
    if (test(seats_.at(i))) return i;
  }
  return -1;
}

qint64 PokerRoomRules::collected() const {
  qint64 sum = 0;
  for (const Seat& s : seats_) sum += s.committed - s.bet;
  return sum;
}

GameRules::Verdict PokerRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  const bool isJoined = std::any_of(joined_.begin(), joined_.end(), [&](const QString& n) { return pokerSameName(n, user); });
  if (op == QLatin1String("join")) {
    if (!isJoined) joined_.append(user);
    return Verdict::ok();
  }
  if (op == QLatin1String("leave")) {
    // A seated player who leaves keeps the seat; the clock folds for them.
    joined_.removeIf([&](const QString& n) { return pokerSameName(n, user); });
    return Verdict::ok();
  }
  if (op == QLatin1String("start")) {
    if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("a game runs"));
    if (joined_.size() < 2) return Verdict::refuse(QStringLiteral("two players are needed"));
    startGame();
    return Verdict::ok();
  }
  if (op == QLatin1String("reset")) {
    if (!isJoined && seatOf(user) < 0) return Verdict::refuse(QStringLiteral("not in the room"));
    phase_ = QStringLiteral("lobby");
    seats_.clear();
    board_.clear();
    wins_.clear();
    street_ = splitNote_ = QString();
    reveal_ = handOver_ = false;
    toAct_ = dealer_ = -1;
    turnDeadlineMs_ = clockMs_ = 0;
    return Verdict::ok();
  }
  if (op == QLatin1String("action")) {
    if (phase_ != QLatin1String("play") || handOver_) return Verdict::refuse(QStringLiteral("no hand runs"));
    const int seat = seatOf(user);
    if (seat < 0 || seat != toAct_) return Verdict::refuse(QStringLiteral("not your turn"));
    return act(seat, frame);
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

void PokerRoomRules::startGame() {
  seats_.clear();
  for (int i = 0; i < joined_.size() && i < kMaxSeats; ++i) {
    Seat s;
    s.id = joined_.at(i);
    s.stack = startStacks_.value(i, kStartStack);
    seats_.append(s);
  }
  phase_ = QStringLiteral("play");
  dealer_ = -1;
  hands_ = 0;
  startHand();
}

void PokerRoomRules::startHand() {
  for (Seat& s : seats_) {
    s.out = s.stack <= 0;
    s.bet = s.committed = 0;
    s.folded = s.allIn = s.acted = false;
    s.cards.clear();
  }
  board_.clear();
  wins_.clear();
  splitNote_ = QString();
  reveal_ = handOver_ = false;
  const int alive = static_cast<int>(std::count_if(seats_.begin(), seats_.end(), pokerSeatNotOut<Seat>));
  if (alive < 2) {
    // The last seat with chips has won the game.
    phase_ = QStringLiteral("end");
    handOver_ = true;
    toAct_ = -1;
    street_ = QString();
    turnDeadlineMs_ = clockMs_ = 0;
    const int champion = nextSeat(-1, pokerSeatNotOut<Seat>);
    if (champion >= 0) wins_.append(Win{champion, 0, {}, false});
    return;
  }
  ++hands_;

  // The deck: the stacked cards first, then the rest shuffled.
  QList<int> rest(52);
  std::iota(rest.begin(), rest.end(), 0);
  rest.removeIf([&](int c) { return stacked_.contains(c); });
  std::shuffle(rest.begin(), rest.end(), *env_.random);
  deck_ = stacked_ + rest;
  stacked_.clear();
  int next = 0;
  for (Seat& s : seats_) {
    if (s.out) continue;
    s.cards = {deck_.at(next), deck_.at(next + 1)};
    next += 2;
  }
  deck_ = deck_.mid(next);

  dealer_ = nextSeat(dealer_, pokerSeatNotOut<Seat>);
  const bool headsUp = alive == 2;
  const int sbSeat = headsUp ? dealer_ : nextSeat(dealer_, pokerSeatNotOut<Seat>);
  const int bbSeat = nextSeat(sbSeat, pokerSeatNotOut<Seat>);
  pay(seats_[sbSeat], std::min(kSmallBlind, seats_.at(sbSeat).stack));
  pay(seats_[bbSeat], std::min(kBigBlind, seats_.at(bbSeat).stack));
  currentBet_ = kBigBlind;
  minRaise_ = kBigBlind;
  street_ = QStringLiteral("preflop");
  toAct_ = nextSeat(bbSeat, pokerSeatCanAct<Seat>);
  const int canAct = static_cast<int>(std::count_if(seats_.begin(), seats_.end(), pokerSeatCanAct<Seat>));
  if (toAct_ < 0 || (canAct == 1 && seats_.at(toAct_).bet >= currentBet_)) {
    nextStreet();
    return;
  }
  armTurn();
}

void PokerRoomRules::pay(Seat& seat, qint64 amount) {
  seat.stack -= amount;
  seat.bet += amount;
  seat.committed += amount;
  if (seat.stack == 0) seat.allIn = true;
}

GameRules::Verdict PokerRoomRules::act(int index, const QJsonObject& frame) {
  Seat& seat = seats_[index];
  const QString action = frame.value(QLatin1String("action")).toString();
  const qint64 owed = currentBet_ - seat.bet;
  auto raiseTo = [&](qint64 amount) -> Verdict {
    if (amount - seat.bet > seat.stack) return Verdict::refuse(QStringLiteral("a raise above the stack"));
    if (amount <= currentBet_) return Verdict::refuse(QStringLiteral("a raise must go above the bet"));
    const bool allIn = amount - seat.bet == seat.stack;
    const bool full = amount - currentBet_ >= minRaise_;
    if (!full && !allIn) return Verdict::refuse(QStringLiteral("a raise short of the minimum"));
    // A short all-in does not reopen the betting for those who have acted.
    if (seat.acted) return Verdict::refuse(QStringLiteral("the betting is not open to you again"));
    pay(seat, amount - seat.bet);
    if (full) {
      minRaise_ = amount - currentBet_;
      for (Seat& other : seats_) other.acted = false;
    }
    currentBet_ = amount;
    return Verdict::ok();
  };

  Verdict verdict = Verdict::ok();
  if (action == QLatin1String("fold")) {
    seat.folded = true;
  } else if (action == QLatin1String("check")) {
    if (owed > 0) return Verdict::refuse(QStringLiteral("a bet is to be called"));
  } else if (action == QLatin1String("call")) {
    if (owed <= 0) return Verdict::refuse(QStringLiteral("nothing to call"));
    pay(seat, std::min(owed, seat.stack));
  } else if (action == QLatin1String("raise")) {
    const std::optional<qint64> amount = json::strictInt(frame.value(QLatin1String("amount")));
    if (!amount) return Verdict::refuse(QStringLiteral("a raise needs its amount"));
    verdict = raiseTo(*amount);
  } else if (action == QLatin1String("allin")) {
    const qint64 total = seat.bet + seat.stack;
    if (total > currentBet_) {
      verdict = raiseTo(total);
    } else {
      pay(seat, seat.stack);
    }
  } else {
    return Verdict::refuse(QStringLiteral("unknown action"));
  }
  if (!verdict.accepted) return verdict;
  seats_[index].acted = true;
  afterAction(index);
  return Verdict::ok();
}

void PokerRoomRules::afterAction(int index) {
  const int inHand = static_cast<int>(std::count_if(seats_.begin(), seats_.end(), pokerSeatInHand<Seat>));
  if (inHand == 1) {
    awardUncontested(nextSeat(-1, pokerSeatInHand<Seat>));
    return;
  }
  const int canAct = static_cast<int>(std::count_if(seats_.begin(), seats_.end(), pokerSeatCanAct<Seat>));
  int due = -1;
  const int n = static_cast<int>(seats_.size());
  for (int step = 1; step <= n && due < 0; ++step) {
    const int i = (index + step) % n;
    const Seat& s = seats_.at(i);
    if (!s.canAct()) continue;
    // Alone against all-ins, a matched bet has no one left to bet against.
    if (canAct == 1 && s.bet >= currentBet_) continue;
    if (!s.acted || s.bet < currentBet_) due = i;
  }
  if (due < 0) {
    nextStreet();
    return;
  }
  toAct_ = due;
  armTurn();
}

void PokerRoomRules::nextStreet() {
  for (Seat& s : seats_) {
    s.bet = 0;
    s.acted = false;
  }
  currentBet_ = 0;
  minRaise_ = kBigBlind;
  auto deal = [&](int count) {
    board_ += deck_.mid(0, count);
    deck_ = deck_.mid(count);
  };
  if (street_ == QLatin1String("preflop")) {
    street_ = QStringLiteral("flop");
    deal(3);
  } else if (street_ == QLatin1String("flop")) {
    street_ = QStringLiteral("turn");
    deal(1);
  } else if (street_ == QLatin1String("turn")) {
    street_ = QStringLiteral("river");
    deal(1);
  } else {
    showdown();
    return;
  }
  const int canAct = static_cast<int>(std::count_if(seats_.begin(), seats_.end(), pokerSeatCanAct<Seat>));
  if (canAct <= 1) {
    nextStreet();  // nobody left to bet: the board runs out
    return;
  }
  toAct_ = nextSeat(dealer_, pokerSeatCanAct<Seat>);
  armTurn();
}

void PokerRoomRules::showdown() {
  street_ = QStringLiteral("showdown");
  reveal_ = true;
  const int n = static_cast<int>(seats_.size());
  QList<PkHandValue> values(n);
  for (int i = 0; i < n; ++i) {
    if (seats_.at(i).inHand()) values[i] = pkBestHand(seats_.at(i).cards + board_);
  }
  // Pot levels: what each seat still in the hand put in; chips above the
  // highest level (a folder's) go to the last pot.
  QList<qint64> levels;
  for (const Seat& s : seats_) {
    if (s.inHand() && !levels.contains(s.committed)) levels.append(s.committed);
  }
  std::sort(levels.begin(), levels.end());
  QList<qint64> won(n, 0);
  qint64 below = 0;
  for (int k = 0; k < levels.size(); ++k) {
    const qint64 level = levels.at(k);
    const bool last = k + 1 == levels.size();
    qint64 pot = 0;
    for (const Seat& s : seats_) pot += (last ? s.committed : std::min(s.committed, level)) - std::min(s.committed, below);
    QList<int> eligible;
    for (int i = 0; i < n; ++i) {
      if (seats_.at(i).inHand() && seats_.at(i).committed >= level) eligible.append(i);
    }
    PkHandValue best = values.at(eligible.first());
    for (int i : eligible) best = std::max(best, values.at(i));
    QList<int> winners;
    // In seat order from the first seat after the button: the odd chips go first in that order.
    for (int step = 1; step <= n; ++step) {
      const int i = (dealer_ + step) % n;
      if (eligible.contains(i) && values.at(i) == best) winners.append(i);
    }
    const qint64 share = pot / winners.size();
    qint64 odd = pot % winners.size();
    for (int i : winners) won[i] += share + (odd-- > 0 ? 1 : 0);
    if (k == 0) {
      // How the main pot was decided, for the winners' note.
      const bool boardPlays = std::all_of(winners.begin(), winners.end(), [&](int i) {
        return std::all_of(values.at(i).cards.begin(), values.at(i).cards.end(), [&](int c) { return board_.contains(c); });
      });
      bool byKicker = false;
      for (int i : eligible) {
        if (winners.contains(i)) continue;
        const PkHandValue& v = values.at(i);
        if (v.category == best.category && v.ranks.mid(0, best.madeRanks) == best.ranks.mid(0, best.madeRanks) &&
            best.madeRanks < best.ranks.size()) {
          byKicker = true;
        }
      }
      splitNote_ = winners.size() > 1 && boardPlays ? QStringLiteral("board")
                   : byKicker                       ? QStringLiteral("kicker")
                                                    : QString();
    }
    below = level;
  }
  for (int step = 1; step <= n; ++step) {
    const int i = (dealer_ + step) % n;
    if (won.at(i) > 0) {
      seats_[i].stack += won.at(i);
      wins_.append(Win{i, won.at(i), values.at(i), true});
    }
  }
  endHand();
}

void PokerRoomRules::awardUncontested(int index) {
  qint64 pot = 0;
  for (const Seat& s : seats_) pot += s.committed;
  seats_[index].stack += pot;
  wins_ = {Win{index, pot, {}, false}};
  endHand();
}

void PokerRoomRules::endHand() {
  for (Seat& s : seats_) s.bet = 0;
  handOver_ = true;
  toAct_ = -1;
  turnDeadlineMs_ = 0;
  clockMs_ = Clock::instance().nowMs() + kHandOverMs;
}

void PokerRoomRules::armTurn() {
  turnDeadlineMs_ = Clock::instance().nowMs() + kTurnMs;
  clockMs_ = turnDeadlineMs_;
}

void PokerRoomRules::deadlinePassed() {
  if (phase_ != QLatin1String("play")) return;
  if (handOver_) {
    startHand();
    return;
  }
  if (toAct_ < 0) return;
  // Out of time: a check when there is nothing to call, else a fold.
  const bool owes = seats_.at(toAct_).bet < currentBet_;
  act(toAct_, QJsonObject{{"action", owes ? "fold" : "check"}});
}

std::optional<QJsonObject> PokerRoomRules::botAction(const QString& bot) const {
  const int seat = seatOf(bot);
  if (phase_ != QLatin1String("play") || handOver_ || seat < 0 || seat != toAct_) return std::nullopt;
  const bool owes = seats_.at(seat).bet < currentBet_;
  return QJsonObject{{"op", "action"}, {"action", owes ? "call" : "check"}};
}

QJsonObject PokerRoomRules::view(const QString& viewer) const {
  const int me = seatOf(viewer);
  QJsonArray seats;
  for (int i = 0; i < seats_.size(); ++i) {
    const Seat& s = seats_.at(i);
    const bool shown = i == me || (reveal_ && s.inHand());
    seats.append(QJsonObject{{"id", s.id},
                             {"stack", s.stack},
                             {"bet", s.bet},
                             {"folded", s.folded},
                             {"allIn", s.allIn},
                             {"out", s.out},
                             {"turn", i == toAct_},
                             {"cards", shown ? pokerCardsJson(s.cards) : QJsonArray()}});
  }
  QJsonArray wins;
  QJsonArray winners;
  for (const Win& w : wins_) {
    winners.append(seats_.at(w.seat).id);
    wins.append(QJsonObject{{"id", seats_.at(w.seat).id},
                            {"amount", w.amount},
                            {"desc", w.shown ? pkDescribe(w.value) : QString()},
                            {"cards", w.shown ? pokerCardsJson(w.value.cards) : QJsonArray()}});
  }
  qint64 callAmt = 0;
  if (me >= 0 && !handOver_) callAmt = std::max<qint64>(0, std::min(currentBet_ - seats_.at(me).bet, seats_.at(me).stack));
  qint64 pot = collected();
  if (handOver_) pot = std::accumulate(wins_.begin(), wins_.end(), qint64(0), [](qint64 a, const Win& w) { return a + w.amount; });
  return QJsonObject{{"phase", phase_},
                     {"street", street_},
                     {"board", pokerCardsJson(board_)},
                     {"pot", pot},
                     {"currentBet", currentBet_},
                     {"minRaise", minRaise_},
                     {"callAmt", callAmt},
                     {"sb", kSmallBlind},
                     {"bb", kBigBlind},
                     {"toAct", toAct_ >= 0 ? seats_.at(toAct_).id : QString()},
                     {"deadlineMs", turnDeadlineMs_},
                     {"startInMs", 0},
                     {"seats", seats},
                     {"joined", QJsonArray::fromStringList(joined_)},
                     {"reveal", reveal_},
                     {"handOver", handOver_},
                     {"winners", winners},
                     {"winDesc", wins_.isEmpty() || !wins_.first().shown ? QString() : pkDescribe(wins_.first().value)},
                     {"wins", wins},
                     {"splitNote", splitNote_},
                     {"you", viewer}};
}

}  // namespace tavrune::testing
