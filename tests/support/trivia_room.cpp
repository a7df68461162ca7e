/*
 * Runs a quiz as a small state machine: player frames enter through apply(), timeouts through
 * deadlinePassed(), and view() builds the state one viewer gets. The phase goes from lobby to
 * question and reveal, repeats those two for each entry of bank_, and ends in done. ask() and
 * reveal() open the timed phases and set their deadlines from the shared Clock. players_ is copied
 * from joined_ at the start, and picks_ and scores_ use those seated names as keys. Two free
 * functions build question lists, one from JSON and one from fixed text.
 */
#include "support/trivia_room.h"

#include "core/json/json_read.h"
#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::testing {

// builtIn_ is declared before bank_, so it already holds the list when bank_ copies it; the bank
// parameter has been moved from by then.
TriviaRoomRules::TriviaRoomRules(GameRoomEnv env, QList<TriviaQuestion> bank, ChannelQuestions channelQuestions)
    : StandInRoomRules(std::move(env), 0),
      builtIn_(std::move(bank)),
      channelQuestions_(std::move(channelQuestions)),
      bank_(builtIn_) {}

GameRules::Verdict TriviaRoomRules::apply(const QString& user, const QJsonObject& frame) {
  const QString op = frame.value(QLatin1String("op")).toString();
  if (lobbyFrame(joined_, user, op)) return Verdict::ok();
  if (roomNameIn(joined_, user).isEmpty()) return Verdict::refuse(QStringLiteral("not in the room"));
  if (op == QLatin1String("start")) {
    if (phase_ != QLatin1String("lobby")) return Verdict::refuse(QStringLiteral("a game runs"));
    // Looked up at each start, so a switched pack takes effect with the next game while a running
    // one keeps its bank_. No function, no value or an empty list all fall back to builtIn_.
    std::optional<QList<TriviaQuestion>> own = channelQuestions_ ? channelQuestions_() : std::nullopt;
    const QList<TriviaQuestion> questions = own && !own->isEmpty() ? *own : builtIn_;
    if (joined_.size() < 2 || questions.isEmpty()) return Verdict::refuse(QStringLiteral("two players and a question"));
    bank_ = questions;
    // A copy, so later changes to joined_ do not alter how many answers a question waits for.
    players_ = joined_;
    scores_.clear();
    for (const QString& p : players_) scores_.append({p, 0});
    ask(0);
    return Verdict::ok();
  }
  // Accepted in any phase from anyone in the room, seated or not. A finished game needs it too,
  // since "start" is refused outside the lobby.
  if (op == QLatin1String("reset")) {
    phase_ = QStringLiteral("lobby");
    players_.clear();
    scores_.clear();
    picks_.clear();
    index_ = -1;
    deadlineMs_ = 0;
    return Verdict::ok();
  }
  if (op == QLatin1String("answer")) return answer(user, frame);
  if (op == QLatin1String("next")) {
    if (phase_ != QLatin1String("reveal")) return Verdict::refuse(QStringLiteral("nothing revealed"));
    if (seatedName(user).isEmpty()) return Verdict::refuse(QStringLiteral("not seated"));
    // Takes the same path as a timeout, which from reveal leads to the next question or to done.
    deadlinePassed();
    return Verdict::ok();
  }
  return Verdict::refuse(QStringLiteral("unknown op"));
}

GameRules::Verdict TriviaRoomRules::answer(const QString& user, const QJsonObject& frame) {
  if (phase_ != QLatin1String("question")) return Verdict::refuse(QStringLiteral("no question open"));
  const QString seat = seatedName(user);
  if (seat.isEmpty()) return Verdict::refuse(QStringLiteral("not seated"));
  // Rounds count from 1 and index_ from 0, so the first question expects round 1. An empty
  // optional equals no number and is refused as well.
  if (json::strictInt(frame.value(QLatin1String("round"))) != index_ + 1) return Verdict::refuse(QStringLiteral("another round"));
  const std::optional<qint64> option = json::strictInt(frame.value(QLatin1String("option")));
  const TriviaQuestion& q = bank_.at(index_);
  if (!option || *option < 0 || *option >= q.options.size()) return Verdict::refuse(QStringLiteral("no such option"));
  // Checked after the option's range, so a refused option does not use up the player's one answer.
  if (picks_.contains(seat)) return Verdict::refuse(QStringLiteral("the first answer counts"));
  picks_.insert(seat, static_cast<int>(*option));
  if (*option == q.correct) {
    for (auto& entry : scores_) {
      if (entry.first == seat) ++entry.second;
    }
  }
  if (picks_.size() == players_.size()) reveal();
  return Verdict::ok();
}

// The caller keeps index inside bank_: apply() refuses an empty list before ask(0), and
// deadlinePassed() compares with the size.
void TriviaRoomRules::ask(int index) {
  index_ = index;
  picks_.clear();
  phase_ = QStringLiteral("question");
  deadlineMs_ = Clock::instance().nowMs() + kQuestionMs;
}

void TriviaRoomRules::reveal() {
  phase_ = QStringLiteral("reveal");
  deadlineMs_ = Clock::instance().nowMs() + kRevealMs;
}

void TriviaRoomRules::deadlinePassed() {
  if (phase_ == QLatin1String("question")) {
    reveal();
  } else if (phase_ == QLatin1String("reveal")) {
    // With five questions, index_ 4 gives 5 < 5, which is false, and the game is done. Scores stay
    // for the final view.
    if (index_ + 1 < bank_.size()) {
      ask(index_ + 1);
    } else {
      phase_ = QStringLiteral("done");
      deadlineMs_ = 0;
    }
  }
}

std::optional<QJsonObject> TriviaRoomRules::botAction(const QString& bot) const {
  const QString seat = seatedName(bot);
  if (phase_ != QLatin1String("question") || seat.isEmpty() || picks_.contains(seat)) return std::nullopt;
  return QJsonObject{{"op", "answer"}, {"round", index_ + 1}, {"option", 0}};
}

QJsonObject TriviaRoomRules::view(const QString& viewer) const {
  // Outside these two phases no question is read: index_ is -1 before the first game and after a
  // reset.
  const bool asking = phase_ == QLatin1String("question") || phase_ == QLatin1String("reveal");
  const TriviaQuestion* q = asking ? &bank_.at(index_) : nullptr;
  QStringList answered;
  for (const QString& p : players_) {
    if (picks_.contains(p)) answered.append(p);
  }
  QJsonObject scores;
  for (const auto& entry : scores_) scores.insert(entry.first, entry.second);
  const QString seat = seatedName(viewer);
  return QJsonObject{{"phase", phase_},
                     {"joined", QJsonArray::fromStringList(joined_)},
                     {"players", QJsonArray::fromStringList(players_)},
                     {"round", asking ? index_ + 1 : 0},
                     {"rounds", static_cast<int>(bank_.size())},
                     {"q", q ? q->q : QString()},
                     {"options", QJsonArray::fromStringList(q ? q->options : QStringList())},
                     {"answered", QJsonArray::fromStringList(answered)},
                     {"scores", scores},
                     {"deadlineMs", deadlineMs_},
                     {"myPick", asking && !seat.isEmpty() ? picks_.value(seat, -1) : -1},
                     {"correct", phase_ == QLatin1String("reveal") ? q->correct : -1}};
}

QList<TriviaQuestion> triviaFromPack(const QJsonArray& items) {
  QList<TriviaQuestion> out;
  for (const QJsonValue& v : items) {
    const QJsonObject item = v.toObject();
    TriviaQuestion q;
    q.q = json::text(item.value(QLatin1String("q")));
    q.options = json::texts(item.value(QLatin1String("wrong")));
    // out.size() is the number of questions already built. For the second item with wrong answers
    // A, B, C it is 1 % 4 = 1, giving A, answer, B, C. The + 1 also keeps the divisor above zero
    // when there are no wrong answers.
    q.correct = static_cast<int>(out.size() % (q.options.size() + 1));
    q.options.insert(q.correct, json::text(item.value(QLatin1String("answer"))));
    out.append(q);
  }
  return out;
}

// The number closing each entry is the zero-based place of the right option, so Ankara is 1.
QList<TriviaQuestion> triviaBuiltInBank(const QString& lang) {
  if (lang == QLatin1String("tr")) {
    return {{"Türkiye'nin başkenti neresidir?", {"İstanbul", "Ankara", "İzmir", "Bursa"}, 1},
            {"Bir haftada kaç gün vardır?", {"5", "6", "7", "8"}, 2},
            {"Hangisi bir gezegendir?", {"Mars", "Ay", "Güneş", "Kuyrukluyıldız"}, 0},
            {"Suyun kimyasal formülü nedir?", {"CO2", "O2", "NaCl", "H2O"}, 3},
            {"Gökkuşağında kaç renk vardır?", {"5", "7", "9", "12"}, 1}};
  }
  return {{"What is the capital of France?", {"Berlin", "Madrid", "Paris", "Rome"}, 2},
          {"How many legs does a spider have?", {"6", "8", "10", "12"}, 1},
          {"Which planet is known as the red planet?", {"Mars", "Venus", "Jupiter", "Saturn"}, 0},
          {"What is the chemical formula of water?", {"CO2", "O2", "NaCl", "H2O"}, 3},
          {"How many colours are in a rainbow?", {"5", "7", "9", "12"}, 1}};
}

}  // namespace tavrune::testing
