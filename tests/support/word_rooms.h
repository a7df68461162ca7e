#pragma once

#include "support/stand_in_room_rules.h"

#include <QHash>
#include <QList>
#include <QStringList>

// The stand-in's rooms of the word games: the service keeps what is hidden
// (the duel's word) and shows each viewer only its own share.
namespace tavrune::testing {

inline constexpr char kKelimeGameKey[] = "kelime";

// The word duel. The lobby's "start" seats everyone joined (two at least);
// {"op":"guess","w"} scores any five letters of the room's alphabet (a
// refused word would vanish unseen); the first to find the word wins, six
// guesses each, five minutes in all. The word shows only at "end", each board
// only to its owner. "reset" by anyone joined goes back to the lobby.
class KelimeRoomRules final : public StandInRoomRules {
 public:
  static constexpr qint64 kRoundMs = 5 * 60'000;
  static constexpr int kMaxGuesses = 6;

  // `pool`: folded five-letter words of `lang`'s alphabet to pick from.
  KelimeRoomRules(GameRoomEnv env, QStringList pool, QString lang = QStringLiteral("en"));

  Verdict apply(const QString& user, const QJsonObject& frame) override;
  QJsonObject view(const QString& viewer) const override;
  void deadlinePassed() override;
  // A stand-in player keeps pace: one wrong word of the pool for each guess
  // the quickest other player has made.
  std::optional<QJsonObject> botAction(const QString& bot) const override;

  const QString& word() const { return word_; }
  const QString& winner() const { return winner_; }

 private:
  struct Guess {
    QString w;
    QList<int> f;
  };
  Verdict guess(const QString& user, const QJsonObject& frame);
  void end(const QString& winner);

  QStringList pool_;
  QString lang_;
  QString word_;
  QString winner_;
  QHash<QString, QList<Guess>> boards_;  // by seated name
};

// Five-letter words for the duel from the system's word lists: the small
// American English list (words with q, w or x left out, so a Turkish keyboard
// can type every one) or, for "tr", the Turkish spelling dictionary's stems.
// Empty when the list is not installed.
QStringList kelimeDictionaryWords(const QString& lang);

}  // namespace tavrune::testing
