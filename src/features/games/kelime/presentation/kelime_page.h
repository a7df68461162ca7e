#pragma once

#include "features/games/platform/presentation/game_room_page.h"

#include <QList>
#include <QPointer>

class QLineEdit;
class QToolButton;

namespace tavrune {

class KelimeController;
class KelimeTileView;

// The word duel in the shared game frame: the racers, the user's board, the
// guess field with its on-screen keyboard, and the end view. The typed text
// is the page's own and survives the rebuild a state frame brings; a
// keystroke repaints only the active row and the send button.
class KelimePage final : public GameRoomPage {
  Q_OBJECT
 public:
  KelimePage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);

  KelimeController& kelime() const { return *controller_; }
  const QString& typed() const { return typed_; }

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  void onNewState() override;
  void onBodyPlaced() override;

 private:
  QWidget* playBody(QWidget* parent);
  QWidget* endBody(QWidget* parent);
  QWidget* racersStrip(QWidget* parent);
  QWidget* grid(QWidget* parent, int side);
  QWidget* inputRow(QWidget* parent);
  QWidget* keyboard(QWidget* parent);
  void onTextChanged(const QString& text);
  void refreshActiveRow();
  void submit();
  void typeLetter(const QString& letter);
  void backspace();

  KelimeController* controller_ = nullptr;
  QString typed_;
  bool fieldHadFocus_ = false;
  QPointer<QLineEdit> field_;
  QPointer<QToolButton> send_;
  QList<QList<KelimeTileView*>> tiles_;
};

// The panel and catalogue entry of the word duel.
void registerKelimeGame();

}  // namespace tavrune
