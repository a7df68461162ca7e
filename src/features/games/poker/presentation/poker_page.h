#pragma once

#include "features/games/poker/presentation/poker_raise_sheet.h"

#include "shared/game_ui/game_watch_chips.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QToolButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tavrune {

class PokerController;
class VoiceSession;

// The hold'em page: its own layout (no shared top bar) with the close and
// new-game buttons and the watch chips laid over the lobby or the table. A
// state frame rebuilds it; a tick only moves the timer pills. After the user
// acts, the action buttons stay off until the next state frame, and the
// raise chooser closes once a snapshot no longer matches what it opened on.
class PokerPage : public QWidget {
  Q_OBJECT
 public:
  PokerPage(VoiceSession& session, QString channel, QWidget* parent = nullptr);
  ~PokerPage() override;

  const QString& channel() const { return channel_; }
  PokerController& controller() const { return *controller_; }
  bool actionsLocked() const { return actionsLocked_; }
  PkRaiseSheet* raiseSheet() const { return raise_.data(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void onChanged();
  void rebuild();
  // A new lobby, table or error view in place of the one shown.
  void replaceContent();
  void refreshTimers();
  void placeOverlays();
  void openRaise();
  void acted();

  QWidget* buildLobby();
  // A later lobby frame changes the lobby's texts and rows, not the lobby.
  void showLobby();
  QWidget* buildTable();
  QWidget* buildSeat(int index, double scale);
  QWidget* buildFelt(double scale, bool compact);
  QWidget* buildMySeat(double scale);
  QWidget* buildControls();
  QWidget* buildWinners();
  QPushButton* actionButton(const QString& label, const char* from, const char* to, const QString& icon);

  QPointer<VoiceSession> session_;
  QString channel_;
  PokerController* controller_ = nullptr;
  QPointer<QWidget> content_;
  QToolButton* close_ = nullptr;
  QToolButton* newGame_ = nullptr;
  QWidget* chipsHost_ = nullptr;
  QHBoxLayout* chipsRow_ = nullptr;
  QPointer<GameWatchChips> chips_;
  QList<QPointer<QWidget>> timerHosts_;
  QPointer<PkRaiseSheet> raise_;
  // The lobby's parts a frame changes; `view` is content_ while it shows.
  struct LobbyParts {
    QPointer<QWidget> view;
    QWidget* card = nullptr;
    QVBoxLayout* names = nullptr;  // a row per name shown, then "+N"
    QVBoxLayout* tail = nullptr;   // the hint and the countdown
    QLabel* count = nullptr;
    QList<QWidget*> rows;
    QLabel* more = nullptr;
    QPushButton* join = nullptr;
    QPushButton* start = nullptr;
    QLabel* need = nullptr;
    QLabel* startsIn = nullptr;
    bool joined = false;
  };
  LobbyParts lobby_;
  bool actionsLocked_ = false;
  int shownRevision_ = -1;
  QString shownError_;
  bool shownCompact_ = false;
  bool shownShort_ = false;
};

}  // namespace tavrune
