#pragma once

#include "features/games/platform/presentation/game_room_page.h"
#include "features/games/okey/domain/okey_rack.h"

#include <QPointer>

namespace tavrune {

class OkeyController;
class OkeyFelt;
class OkeyRackView;

// The okey table in the shared game room frame: the pairing in the lobby,
// the table, actions and the player's own rack in play, the result at the
// end. The rack's arrangement is the page's; it is reconciled with each new
// state frame only, so a tile sent to the table stays off the rack, and the
// discard controls stay off, until the service answers.
class OkeyPage : public GameRoomPage {
  Q_OBJECT
 public:
  OkeyPage(VoiceSession& session, const QString& channel, QWidget* parent = nullptr);
  ~OkeyPage() override;

  OkeyController& okey() const { return *controller_; }
  const OkeyRack& rack() const { return rack_; }
  bool awaitingState() const { return awaitingState_; }

  // What the rack's taps, drops and buttons do (public for the page tests).
  void tapSlot(int slot);
  void dropOn(int from, int to);
  void discardFromSlot(int slot, bool goOut);
  void discardSelected(bool goOut);

 protected:
  QWidget* buildPhaseBody(const QString& phase, QWidget* parent) override;
  QString titleKey() const override;
  QString lobbyPromptKey() const override;
  QWidget* lobbyArt(QWidget* parent) override;
  QColor lobbyNameColour(const QString& name) const override;
  QWidget* lobbyJoinedSection(QWidget* parent) override;
  QString lobbyJoinedSectionKey() const override;
  void onNewState() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* playBody(QWidget* parent);
  QWidget* actionRow(QWidget* parent);
  void showRack();
  bool discardOffered() const;
  void onRackDrag();
  double columnWidth() const;

  OkeyController* controller_ = nullptr;
  OkeyRack rack_;
  bool awaitingState_ = false;
  QPointer<OkeyRackView> rackView_;
  QPointer<OkeyFelt> felt_;
};

}  // namespace tavrune
