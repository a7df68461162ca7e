#pragma once

#include "features/games/drawing/domain/bt_frame.h"
#include "features/games/drawing/domain/dg_stroke.h"
#include "support/party_room_rules.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <optional>

// The stand-in's drawing-game rooms. The service is the authority: it picks
// the drawer and the words, keeps the word from the guessers, checks every
// stroke and frame with the client's own rules, and refuses moves out of turn.
namespace tavrune::testing {

inline constexpr char kDrawguessGameKey[] = "drawguess";
inline constexpr char kBozuktelefonGameKey[] = "bozuktelefon";
inline constexpr char kKamuflajGameKey[] = "kamuflaj";

// Each seated player draws once: "pick" (15 s, three idea words in the
// drawer's join language, or from the channel's own words while a word pack
// is switched on there), "draw" (80 s), "reveal" (5 s), then "done".
class DrawguessRoomRules final : public PartyRoomRules {
 public:
  static constexpr qint64 kPickMs = 15'000;
  static constexpr qint64 kDrawMs = 80'000;
  static constexpr qint64 kRevealMs = 5'000;
  // The words switched on for the room's channel now, if any.
  using ChannelWords = std::function<std::optional<QStringList>()>;
  DrawguessRoomRules(GameRoomEnv env, int standIns = 0, ChannelWords channelWords = {});

  const QString& word() const { return word_; }
  const QString& drawer() const { return drawer_; }
  const DgStrokes& strokes() const { return strokes_; }

 protected:
  void startGame() override;
  Verdict act(const QString& player, const QString& op, const QJsonObject& frame) override;
  void phaseTimedOut() override;
  void addView(QJsonObject& view, const QString& viewer, int seat) const override;
  std::optional<QJsonObject> standInMove(const QString& standIn) const override;

 private:
  struct FeedLine {
    QString k;
    QString u;
    QString t;
  };
  void beginRound();
  void pickWord(int index);
  void reveal();
  Verdict guess(const QString& player, const QString& text);
  Verdict stroke(const QJsonObject& frame);

  ChannelWords channelWords_;
  int round_ = 0;
  QString drawer_;
  QStringList choices_;
  QString word_;
  DgStrokes strokes_;
  QList<FeedLine> feed_;
  QStringList guessed_;
  QString winner_;
  QString revealed_;
  QHash<QString, qint64> scores_;
  mutable QSet<QString> standInsGuessed_;  // a stand-in guesses once a round
};

// Books handed on by (b + i) mod n: round 0 writes, odd rounds draw, even
// rounds describe (60 s each); then "reveal" step by step ("next" or 10 s),
// "vote" (30 s) and "done".
class BozuktelefonRoomRules final : public PartyRoomRules {
 public:
  static constexpr qint64 kRoundMs = 60'000;
  static constexpr qint64 kStepMs = 10'000;
  static constexpr qint64 kVoteMs = 30'000;
  BozuktelefonRoomRules(GameRoomEnv env, int standIns = 0);

  const QList<QList<BtFrame>>& books() const { return books_; }

 protected:
  void startGame() override;
  Verdict act(const QString& player, const QString& op, const QJsonObject& frame) override;
  void phaseTimedOut() override;
  void addView(QJsonObject& view, const QString& viewer, int seat) const override;
  std::optional<QJsonObject> standInMove(const QString& standIn) const override;

 private:
  int bookOf(int seat) const;
  QString kindOf(int round) const;
  void endRound();
  void step();
  void finishVotes();

  int round_ = 0;
  int totalRounds_ = 0;
  QList<QList<BtFrame>> books_;
  QStringList submitted_;
  int revealBook_ = 0;
  int revealStep_ = 0;
  QStringList voted_;
  QHash<QString, QString> votes_;  // voter (lower case) → owner
};

// Three rounds of "paint" (90 s, or until everyone is ready), "vote" (40 s,
// or until everyone voted) and "reveal" (6 s), then "done".
class KamuflajRoomRules final : public PartyRoomRules {
 public:
  static constexpr qint64 kPaintMs = 90'000;
  static constexpr qint64 kVoteMs = 40'000;
  static constexpr qint64 kRevealMs = 6'000;
  static constexpr int kRounds = 3;
  static constexpr int kMaxStrokes = 24;
  static constexpr int kMaxPoints = 235;
  KamuflajRoomRules(GameRoomEnv env, int standIns = 0);

  DgStrokes paintingOf(const QString& player) const { return paintings_.value(player.toLower()); }

 protected:
  void startGame() override;
  Verdict act(const QString& player, const QString& op, const QJsonObject& frame) override;
  void phaseTimedOut() override;
  void addView(QJsonObject& view, const QString& viewer, int seat) const override;
  std::optional<QJsonObject> standInMove(const QString& standIn) const override;

 private:
  void beginPaint();
  void beginVote();
  void reveal();
  QStringList authors() const;

  int round_ = 0;
  QList<qint64> bgs_;
  QHash<QString, DgStrokes> paintings_;  // by lower-case name
  QStringList ready_;
  QStringList voted_;
  QHash<QString, qint64> results_;
  QHash<QString, qint64> scores_;
};

}  // namespace tavrune::testing
