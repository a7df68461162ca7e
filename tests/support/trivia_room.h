#pragma once

#include "support/stand_in_room_rules.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrune::testing {

inline constexpr char kTriviaGameKey[] = "trivia";

struct TriviaQuestion {
  QString q;
  QStringList options;
  int correct = 0;
};

// The quiz. "start" seats everyone joined (two at least) and asks the
// bank's questions in order: 20 s a question, the first answer of each
// player counts (a point when right), and the question is revealed once
// every player answered or the time is up; "next" by a player, or 8 s,
// moves on, and after the last question the game is "done". "correct"
// shows only while a question is revealed, each pick only to its owner.
//
// A channel's own questions (a content pack switched on there) take the
// bank's place for each game started while they are on.
class TriviaRoomRules final : public StandInRoomRules {
 public:
  static constexpr qint64 kQuestionMs = 20'000;
  static constexpr qint64 kRevealMs = 8'000;
  // The questions switched on for the room's channel now, if any.
  using ChannelQuestions = std::function<std::optional<QList<TriviaQuestion>>()>;

  TriviaRoomRules(GameRoomEnv env, QList<TriviaQuestion> bank, ChannelQuestions channelQuestions = {});

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  void deadlinePassed() override;
  // A stand-in player answers the first option of every question.
  std::optional<QJsonObject> botAction(const QString& bot) const override;


 private:
  Verdict answer(const QString& user, const QJsonObject& frame);
  void ask(int index);
  void reveal();

  QList<TriviaQuestion> builtIn_;
  ChannelQuestions channelQuestions_;
  QList<TriviaQuestion> bank_;  // this game's questions
  int index_ = -1;
  QHash<QString, int> picks_;   // by seated name, this question
  QList<std::pair<QString, int>> scores_;
};

// A pack's questions ({q, answer, wrong}) as the quiz asks them: the right
// answer among the wrong ones at a place that moves from question to question.
QList<TriviaQuestion> triviaFromPack(const QJsonArray& items);

// A small built-in bank in "en" or "tr" (anything else: "en").
QList<TriviaQuestion> triviaBuiltInBank(const QString& lang);

}  // namespace tavrune::testing
