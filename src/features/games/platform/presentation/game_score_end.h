#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tavrune {

struct GameScoreLine {
  QString name;
  int score = 0;
};

// The end of a scored game (trivia, the answer duel): an icon, the headline,
// a card titled "trivia_final" with one row per player, "cv_close" and,
// outside match rooms, "game_play_again". Each game says what differs.
struct GameScoreEnd {
  QString icon;
  QColor iconColour;
  QString headline;
  QColor headlineColour = Qt::white;
  // A pill filled with the colour in place of large coloured text.
  bool headlineAsPill = false;
  QString subline;  // under the headline; none when empty
  QList<GameScoreLine> lines;  // in the order shown
  bool ranked = false;  // "1." before each name
  // This user's row is white and bold, the others dimmer; empty: every row alike.
  QString me;
  QColor accent;  // the play-again button
  QString room;   // whose surface "cv_close" closes
  std::function<void()> playAgain;
};

// Object names: gameEndHeadline, gameEndSubline, gameEndCard, gameEndName,
// gameEndScore, gameEndMore, gameEndNoScores, gameEndClose, gameEndPlayAgain.
// The card shows the first kRoomNamesShown lines and "+N" for the rest.
QWidget* gameScoreEndView(const GameScoreEnd& end, QWidget* parent);

class GameScoreRows;

// The same view, kept while the end shows: a later frame's end changes the
// headline, the subline and the card's rows in place. The icon and the
// buttons stay as first built: the room and what "game_play_again" does are
// the page's, not the frame's.
class GameScoreEndView : public QWidget {
  Q_OBJECT
 public:
  explicit GameScoreEndView(const GameScoreEnd& end, QWidget* parent = nullptr);
  ~GameScoreEndView() override;

  void setEnd(const GameScoreEnd& end);

 private:
  void showHeadline(const GameScoreEnd& end);
  void showSubline(const GameScoreEnd& end);

  QWidget* body_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QLabel* headline_ = nullptr;
  QString headlineStyle_;
  QPointer<QLabel> subline_;
  std::unique_ptr<GameScoreRows> rows_;
};

// The end's buttons, centred: "cv_close" closes `room`'s surface and, outside
// match rooms and when `playAgain` is set, "game_play_again" in `accent`;
// object names `namePrefix` + "Close" and + "PlayAgain".
QHBoxLayout* gameEndButtons(QWidget* body, const QString& room, const QColor& accent, std::function<void()> playAgain,
                            const QString& namePrefix);

// The view's card of scores alone (the lines, ranked, me), headed
// "trivia_final" when `titled`; `cardName` is the card's object name.
QFrame* gameScoreCard(const GameScoreEnd& end, QWidget* parent, bool titled = true,
                      const char* cardName = "gameEndCard");

}  // namespace tavrune
