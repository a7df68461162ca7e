#pragma once

#include "features/games/platform/presentation/game_room_page.h"
#include "features/games/platform/presentation/game_score_end.h"
#include "features/games/quiplash/domain/ql_duel_marks.h"

#include "shared/widgets/line_edit_caret.h"

#include <QPointer>

class QLabel;
class QLineEdit;

namespace tavrune {

class QuiplashController;
struct QuiplashNetState;

// The answer duel in the shared game frame: the duel header and prompt over
// the answer, vote or reveal view, and the final standings. An answer or a
// vote shows at once through the page's own marks; a typed answer goes out
// by itself in the last two seconds.
class QuiplashPage final : public GameRoomPage {
  Q_OBJECT
 public:
  QuiplashPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);

  QuiplashController& quiplash() const { return *controller_; }

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  bool refreshPhaseBody(const QString& phase) override;
  void onNewState() override;
  void onTick() override;

 private:
  QWidget* activeBody(QWidget* parent);
  QWidget* endBody(QWidget* parent);
  void addAnswerView(QWidget* body);
  void addVoteView(QWidget* body);
  void addRevealView(QWidget* body);
  QWidget* answerCard(const QString& text, bool chosen, int side, QWidget* parent, const QString& author = {},
                      int votes = -1, bool won = false);
  // What the answer view shows; a frame that leaves it alike updates it in place.
  QString answerViewKey() const;
  QString submittedText() const;

  void submitAnswer();
  void vote(int side);
  void maybeAutoSubmit();

  QuiplashController* controller_ = nullptr;
  QuiplashDuelMarks marks_;
  QString typed_;  // the answer field's text, kept across rebuilds of one duel
  LineEditCaret typedCaret_;  // and where its caret stood
  int opensSeen_ = 0;
  QString shownAnswerKey_;
  QPointer<QLineEdit> field_;
  QPointer<QLabel> submitted_;
  QPointer<GameScoreEndView> end_;  // while the end shows; later end frames update it
};

// What the duel's end shows for a frame: the winners' pill, or "no scores",
// and the players by score, the user's row marked. The page adds its room
// and its play-again action.
GameScoreEnd quiplashScoreEnd(const QuiplashNetState& s, const QString& me);

// The panel and catalogue entry of the answer duel.
void registerQuiplashGame();

}  // namespace tavrune
