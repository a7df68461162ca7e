#pragma once

#include "core/game_ui/room_names.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

// The lobby body of a two-player game: title and subtitle, the challenge
// card (to the user, or from the user), and everyone else in the room with
// a "bs_challenge" button, disabled while any challenge is pending.
struct GameChallengeLobbyArgs {
  QString title;
  QString subtitle;
  QColor accent;
  RoomNames joined;
  QString me;
  QString chFrom;
  QString chTo;
  std::function<void(const QString& user)> onChallenge;
  std::function<void()> onAccept;
  std::function<void()> onDecline;
};

// The room card draws the first kRoomNamesShown others and a "+N" line; a
// later frame updates the lobby in place.
class GameChallengeLobby : public QScrollArea {
  Q_OBJECT
 public:
  explicit GameChallengeLobby(GameChallengeLobbyArgs args, QWidget* parent = nullptr);

  // Shows another frame's room: texts and rows change, nothing is built
  // again but the challenge card when its challenge changed.
  void update(GameChallengeLobbyArgs args);

 private:
  struct NameRow {
    QWidget* row = nullptr;
    QLabel* who = nullptr;
    QPushButton* challenge = nullptr;
    QString name;
  };

  void showChallengeCard();
  QWidget* challengeCard(QWidget* parent);
  void buildRoomCard(QWidget* parent);
  void showRoom();
  NameRow& rowAt(int i);

  GameChallengeLobbyArgs args_;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QVBoxLayout* cardSlot_ = nullptr;
  QPointer<QWidget> card_;
  QString cardKey_;
  QWidget* roomCard_ = nullptr;
  QVBoxLayout* rowsColumn_ = nullptr;
  QLabel* header_ = nullptr;
  QLabel* waiting_ = nullptr;
  QLabel* more_ = nullptr;
  QList<NameRow> rows_;
};

}  // namespace tavrune
