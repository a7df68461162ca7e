#pragma once

#include "support/game_rules.h"
#include "support/poker_hands.h"

#include <QList>
#include <QStringList>

// The stand-in's hold'em room on "/poker/ws": 2 to 6 seats from the lobby,
// 1,000 play chips each, blinds 10/20 with the button moving every hand. Hole
// cards go to their own seat only, until a showdown reveals them. It refuses
// actions out of turn, checks facing a bet, raises short of the minimum (an
// all-in excepted), raises above the stack, and raises after a short all-in
// by a player who had already acted. Side pots are split by what each seat
// put in; a folder's chips stay in the pot. An odd chip of a split goes to
// the first winner after the button. The hand over shows for 5 s, then the
// next is dealt; a seat with no chips is out, and the last one in wins.
namespace tavrune::testing {

inline constexpr char kPokerGameKey[] = "poker";

class PokerRoomRules final : public GameRules {
 public:
  static constexpr qint64 kStartStack = 1000;
  static constexpr qint64 kSmallBlind = 10;
  static constexpr qint64 kBigBlind = 20;
  static constexpr qint64 kTurnMs = 30'000;
  static constexpr qint64 kHandOverMs = 5'000;
  static constexpr int kMaxSeats = 6;

  explicit PokerRoomRules(GameRoomEnv env);

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  qint64 deadlineMs() const override { return clockMs_; }
  void deadlinePassed() override;
  QStringList players() const override;
  std::optional<QJsonObject> botAction(const QString& bot) const override;

  // A fixed deal for the hands to come: seat i (in seat order) gets cards 2i
  // and 2i+1, the board the next five; the rest of the deck is shuffled.
  void stackDeck(QList<int> cards) { stacked_ = std::move(cards); }
  // The seats' chips at the next start, seat 0 first (missing ones get 1,000).
  void setStartStacks(QList<qint64> stacks) { startStacks_ = std::move(stacks); }

  const QString& phase() const { return phase_; }
  const QString& street() const { return street_; }
  bool handOver() const { return handOver_; }
  int handsDealt() const { return hands_; }
  qint64 stackOf(const QString& name) const;

 private:
  struct Seat {
    QString id;
    qint64 stack = 0;
    qint64 bet = 0;        // this betting round
    qint64 committed = 0;  // this hand
    bool folded = false;
    bool allIn = false;
    bool out = false;
    bool acted = false;
    QList<int> cards;
    bool inHand() const { return !out && !folded; }
    bool canAct() const { return !out && !folded && !allIn; }
  };
  struct Win {
    int seat = 0;
    qint64 amount = 0;
    PkHandValue value;
    bool shown = false;
  };

  Verdict act(int seat, const QJsonObject& frame);
  void startGame();
  void startHand();
  void pay(Seat& seat, qint64 amount);
  void afterAction(int seat);
  void nextStreet();
  void showdown();
  void awardUncontested(int seat);
  void endHand();
  int seatOf(const QString& name) const;
  int nextSeat(int from, bool (*test)(const Seat&)) const;
  qint64 collected() const;
  void armTurn();

  GameRoomEnv env_;
  QString phase_ = QStringLiteral("lobby");
  QStringList joined_;
  QList<Seat> seats_;
  QList<int> deck_;
  QList<int> board_;
  QList<int> stacked_;
  QList<qint64> startStacks_;
  QString street_;
  int dealer_ = -1;
  int toAct_ = -1;
  int hands_ = 0;
  qint64 currentBet_ = 0;
  qint64 minRaise_ = 0;
  qint64 turnDeadlineMs_ = 0;
  qint64 clockMs_ = 0;
  bool reveal_ = false;
  bool handOver_ = false;
  QList<Win> wins_;
  QString splitNote_;
};

}  // namespace tavrune::testing
