#include "support/quiplash_room.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

#include <QJsonArray>

#include <algorithm>

namespace tavrune::testing {

namespace {

// Must not be less than kQuiplashMaxSeats: start draws one prompt per player without putting any
// back, so a smaller pool would run empty.
constexpr int kQuiplashPromptCount = 40;
constexpr int kQuiplashMaxSeats = 8;
constexpr int kQuiplashMaxStandInActs = 32;

const QStringList& quiplashStandInAnswers() {
  static const QStringList answers{QStringLiteral("A very polite llama"), QStringLiteral("Socks with sandals"),
                                   QStringLiteral("Unlimited homework"), QStringLiteral("Just one more minute")};
  return answers;
}

}  // namespace

QuiplashRoomRules::QuiplashRoomRules(GameRoomEnv env, int standIns) : StandInRoomRules(std::move(env), standIns) {}

GameRules::Verdict QuiplashRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  // Lobby frames are tried before the membership check, which would refuse a user who is not yet
  // in joined_.
  if (lobbyFrame(joined_, user, op)) return Verdict::ok();
  // Being in the room is enough up to here; a seat is asked for only after start and reset, so a
  // spectator may use those two.
  if (roomNameIn(joined_, user).isEmpty() && seatedName(user).isEmpty()) {
    return Verdict::refuse(QStringLiteral("not in the room"));
  }
  if (op == QLatin1String("start")) {
    // A finished game counts as running here: from "end" the way to a new start goes through
    // reset.
    if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("a game runs"));
    if (joined_.size() < 3) return Verdict::refuse(QStringLiteral("three players at least"));
    // Seats go by the order in joined_. With ten in the room the first eight play and the other
    // two watch.
    players_ = joined_.mid(0, kQuiplashMaxSeats);
    scores_.clear();
    for (const QString& p : players_) scores_.append({p, 0});
    // Distinct prompts, one per duel.
    QList<int> pool;
    for (int i = 0; i < kQuiplashPromptCount; ++i) pool.append(i);
    prompts_.clear();
    // takeAt removes what it draws, so the bound shrinks from 40 to 39 and on, and no prompt comes
    // twice. The size of prompts_ is also the number of duels, which afterReveal and view rely on.
    for (int i = 0; i < players_.size(); ++i) {
      prompts_.append(pool.takeAt(static_cast<int>(env_.random->bounded(static_cast<quint32>(pool.size())))));
    }
    beginDuel(0);
    letStandInsAct();
    return Verdict::ok();
  }
  // Works in every phase and keeps joined_, so the same people can start again. unanimous_ may
  // keep an old value, but view masks it outside the reveal and beginDuel clears it.
  if (op == QLatin1String("reset")) {
    phase_ = QStringLiteral("lobby");
    players_.clear();
    prompts_.clear();
    scores_.clear();
    answers_.clear();
    votes_.clear();
    sides_.clear();
    duel_ = 0;
    deadlineMs_ = 0;
    return Verdict::ok();
  }
  if (phase_ == QLatin1String("lobby") || phase_ == QLatin1String("end")) return Verdict::refuse(QStringLiteral("no game runs"));
  const QString seat = seatedName(user);
  if (seat.isEmpty()) return Verdict::refuse(QStringLiteral("not seated"));
  const Verdict verdict = act(seat, op, frame);
  if (verdict.accepted) letStandInsAct();
  return verdict;
}

GameRules::Verdict QuiplashRoomRules::act(const QString& seat, const QString& op, const QJsonObject& frame) {
  const QString key = seat.toLower();
  if (op == QLatin1String("answer")) {
    if (phase_ != QLatin1String("answer")) return Verdict::refuse(QStringLiteral("no answers now"));
    if (!isDuelist(seat)) return Verdict::refuse(QStringLiteral("not a duelist"));
    // A missing or unreadable number compares unequal too, so it is refused like an answer that
    // arrives late for an earlier duel.
    if (json::strictInt(frame.value(QLatin1String("duel"))) != duel_) return Verdict::refuse(QStringLiteral("another duel"));
    const QJsonValue text = frame.value(QLatin1String("text"));
    // Trimming serves only this test for blank text. The answer is stored as sent, and spaces at
    // its ends count towards kAnswerMax.
    if (!text.isString() || text.toString().trimmed().isEmpty()) return Verdict::refuse(QStringLiteral("no answer"));
    if (text.toString().size() > kAnswerMax) return Verdict::refuse(QStringLiteral("answer too long"));
    if (answers_.contains(key)) return Verdict::refuse(QStringLiteral("the first answer counts"));
    answers_.insert(key, text.toString());
    // The second answer opens the vote ahead of the deadline. If one is missing, deadlinePassed
    // opens it instead.
    if (answers_.size() == sides_.size()) openVote();
    return Verdict::ok();
  }
  if (op == QLatin1String("vote")) {
    if (phase_ != QLatin1String("vote")) return Verdict::refuse(QStringLiteral("no vote now"));
    if (isDuelist(seat)) return Verdict::refuse(QStringLiteral("duelists do not vote"));
    const std::optional<qint64> side = json::strictInt(frame.value(QLatin1String("side")));
    if (!side || (*side != 0 && *side != 1)) return Verdict::refuse(QStringLiteral("no such side"));
    if (votes_.contains(key)) return Verdict::refuse(QStringLiteral("voted already"));
    votes_.insert(key, static_cast<int>(*side));
    // With five players two duel and three may vote, so the third vote reveals at once.
    if (votes_.size() == eligibleVoters()) reveal();
    return Verdict::ok();
  }
  // Any seated player may skip the wait, duelists included.
  if (op == QLatin1String("next")) {
    if (phase_ != QLatin1String("reveal")) return Verdict::refuse(QStringLiteral("nothing revealed"));
    afterReveal();
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

// Needs a filled players_, since it is the divisor. The pairs wrap around: three players give 0
// and 1, 1 and 2, 2 and 0, so each player duels twice. Clearing the answers and votes matters
// because both also serve as the "acted already" test.
void QuiplashRoomRules::beginDuel(int duel) {
  duel_ = duel;
  answers_.clear();
  votes_.clear();
  unanimous_ = false;
  const QString first = players_.at(duel % players_.size());
  const QString second = players_.at((duel + 1) % players_.size());
  // Which answer shows on which side says nothing of who wrote it.
  sides_ = env_.random->bounded(2U) == 0 ? QStringList{first, second} : QStringList{second, first};
  phase_ = QStringLiteral("answer");
  deadlineMs_ = Clock::instance().nowMs() + kAnswerMs;
}

// Also runs with answers missing, after a time-out; view then shows an empty text for that side.
void QuiplashRoomRules::openVote() {
  phase_ = QStringLiteral("vote");
  deadlineMs_ = Clock::instance().nowMs() + kVoteMs;
}

// Adds to the scores, so it must run once per duel. Setting the phase first thing sees to that:
// further votes are refused, and the next deadline leads on to afterReveal.
void QuiplashRoomRules::reveal() {
  phase_ = QStringLiteral("reveal");
  deadlineMs_ = Clock::instance().nowMs() + kRevealMs;
  const int left = votesFor(0);
  const int right = votesFor(1);
  // A single vote is not unanimous, and neither is a duel without votes. Three players leave one
  // voter, so the bonus takes at least four.
  unanimous_ = left + right >= 2 && (left == 0 || right == 0);
  for (auto& [name, score] : scores_) {
    // A 3 to 0 vote pays the left side 300 and 100 on top; 2 to 1 pays 200 and 100 with no bonus.
    // Plain comparison will do, as both lists copy their names from players_.
    if (name == sides_.at(0)) score += left * kVotePoints + (unanimous_ && left > 0 ? kVotePoints : 0);
    if (name == sides_.at(1)) score += right * kVotePoints + (unanimous_ && right > 0 ? kVotePoints : 0);
  }
}

// With three prompts, duels 0 and 1 lead to the next and duel 2 ends the game. The scores stay, so
// view still reports them at the end.
void QuiplashRoomRules::afterReveal() {
  if (duel_ + 1 < prompts_.size()) {
    beginDuel(duel_ + 1);
  } else {
    phase_ = QStringLiteral("end");
    deadlineMs_ = 0;
  }
}

void QuiplashRoomRules::deadlinePassed() {
  if (phase_ == QLatin1String("answer")) {
    openVote();
  } else if (phase_ == QLatin1String("vote")) {
    reveal();
  } else if (phase_ == QLatin1String("reveal")) {
    afterReveal();
  }
  letStandInsAct();
}

// Stand-ins act until none has anything left to do, so their moves land in
// the same state frame as the change that allowed them.
void QuiplashRoomRules::letStandInsAct() {
  runStandIns(
      standIns_, players_, kQuiplashMaxStandInActs,
      [this](const QString& seat) -> std::optional<QJsonObject> {
        return standInMove(seat);
      },
      [this](const QString& seat, const QJsonObject& move) {
        return act(seat, move.value(QLatin1String("op")).toString(), move).accepted;
      });
}

std::optional<QJsonObject> QuiplashRoomRules::standInMove(const QString& seat) const {
  const QString key = seat.toLower();
  if (phase_ == QLatin1String("answer") && isDuelist(seat) && !answers_.contains(key)) {
    const QStringList& answers = quiplashStandInAnswers();
    // The text follows from duel and seat, not from chance: in duel 1, seats 1 and 2 give entries
    // 2 and 3 of the list.
    return QJsonObject{{"op", "answer"}, {"duel", duel_}, {"text", answers.at((duel_ + players_.indexOf(seat)) % answers.size())}};
  }
  if (phase_ == QLatin1String("vote") && !isDuelist(seat) && !votes_.contains(key)) {
    return QJsonObject{{"op", "vote"}, {"side", static_cast<int>(env_.random->bounded(2U))}};
  }
  return std::nullopt;
}

bool QuiplashRoomRules::isDuelist(const QString& seat) const { return !roomNameIn(sides_, seat).isEmpty(); }

int QuiplashRoomRules::votesFor(int side) const {
  return static_cast<int>(std::count(votes_.begin(), votes_.end(), side));
}

// Counts seats, not people in the room, because spectators may not vote and waiting for them would
// hold up the reveal.
int QuiplashRoomRules::eligibleVoters() const {
  return static_cast<int>(std::count_if(players_.begin(), players_.end(), [&](const QString& p) { return !isDuelist(p); }));
}

QJsonObject QuiplashRoomRules::view(const QString& viewer) const {
  const bool running = phase_ == QLatin1String("answer") || phase_ == QLatin1String("vote") ||
                       phase_ == QLatin1String("reveal");
  const bool shown = phase_ == QLatin1String("vote") || phase_ == QLatin1String("reveal");
  const bool revealed = phase_ == QLatin1String("reveal");
  QStringList answered;
  QStringList voted;
  for (const QString& p : players_) {
    // Who has answered is told at once; the text itself waits for the vote.
    if (running && answers_.contains(p.toLower())) answered.append(p);
    if (running && votes_.contains(p.toLower())) voted.append(p);
  }
  QJsonObject scores;
  for (const auto& [name, score] : scores_) scores.insert(name, score);
  const QString seat = seatedName(viewer);
  // -1 stands for no vote, since 0 is a valid side.
  const int myVote = running && !seat.isEmpty() ? votes_.value(seat.toLower(), -1) : -1;
  const auto answerOf = [&](int side) {
    return shown && side < sides_.size() ? answers_.value(sides_.at(side).toLower()) : QString();
  };
  const auto authorOf = [&](int side) { return revealed && side < sides_.size() ? sides_.at(side) : QString(); };
  // The running test also guards prompts_.at, as the list is empty in the lobby.
  return QJsonObject{{"phase", phase_},
                     {"joined", QJsonArray::fromStringList(joined_)},
                     {"players", QJsonArray::fromStringList(players_)},
                     {"duel", running ? duel_ : 0},
                     {"duels", static_cast<int>(prompts_.size())},
                     {"prompt", running ? prompts_.at(duel_) : -1},
                     {"duelists", QJsonArray::fromStringList(running ? sides_ : QStringList())},
                     {"answered", QJsonArray::fromStringList(answered)},
                     {"voted", QJsonArray::fromStringList(voted)},
                     {"scores", scores},
                     {"deadlineMs", deadlineMs_},
                     {"startInMs", 0},
                     {"myVote", myVote},
                     {"leftText", answerOf(0)},
                     {"rightText", answerOf(1)},
                     {"leftAuthor", authorOf(0)},
                     {"rightAuthor", authorOf(1)},
                     {"leftVotes", revealed ? votesFor(0) : 0},
                     {"rightVotes", revealed ? votesFor(1) : 0},
                     {"unanimous", revealed && unanimous_}};
}

}  // namespace tavrune::testing
