#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace tavrune {

class BottomSheet;
class CaravanController;
class CaravanEjectScene;
class CaravanGame;
class CaravanHud;
class CaravanLobbyCard;
class CaravanMeetingView;
class CaravanMinimap;
class CaravanResultView;
class CaravanTaskDialog;
class GameEngineView;
class GameWatchChips;
class VoiceSession;

// One caravan game: the world view over the whole page and, above it, the
// layers of the phase the service is in, updated in place on every
// notification of the controller.
class CaravanPage final : public QWidget {
  Q_OBJECT
 public:
  CaravanPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);
  ~CaravanPage() override;

  CaravanController& controller() const { return *controller_; }
  CaravanGame& game() const { return *game_; }
  GameEngineView& world() const { return *world_; }
  bool mapOpen() const { return mapOpen_; }

  // What an action key does in play: the same as its button.
  void onActionKey(const QString& action);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void placeLayers();
  void openTask();
  void openSabotageMenu();
  void toggleMap();
  void giveKeysToWorld();

  VoiceSession& session_;
  QString channel_;
  CaravanController* controller_ = nullptr;
  std::unique_ptr<CaravanGame> game_;
  GameEngineView* world_ = nullptr;
  QWidget* vignette_ = nullptr;
  QToolButton* close_ = nullptr;
  QToolButton* newGame_ = nullptr;
  QWidget* presence_ = nullptr;
  GameWatchChips* chips_ = nullptr;
  QLabel* banner_ = nullptr;
  CaravanHud* hud_ = nullptr;
  CaravanMinimap* minimap_ = nullptr;
  CaravanMeetingView* meeting_ = nullptr;
  CaravanEjectScene* eject_ = nullptr;
  CaravanLobbyCard* lobby_ = nullptr;
  CaravanResultView* result_ = nullptr;
  QWidget* error_ = nullptr;
  QString errorShown_;
  QPointer<CaravanTaskDialog> task_;
  QPointer<BottomSheet> sabotageSheet_;
  bool mapOpen_ = false;
  // The phase the layers show, to see play begin again.
  QString shownPhase_;
};

// The caravan's card in voice channels and its page for match rooms.
void registerCaravanGame();

}  // namespace tavrune
