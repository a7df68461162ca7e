#pragma once

#include "core/game_ui/room_names.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

// What the lobby of a game room shows, worked out from the snapshot alone.
struct GameRoomLobbyPlan {
  // joined, sorted without regard to case: the first kRoomNamesShown, and
  // how many more there are.
  QStringList names;
  int moreNames = 0;
  bool joined = false;
  bool canStart = false;
  // "" when no start is pending; else the whole seconds of the latest frame.
  QString startsIn;
};
// Each joined name is read once.
GameRoomLobbyPlan gameRoomLobbyPlanFor(const RoomNames& joined, const QString& me, int minPlayers,
                                       qint64 startInMs);

struct GameRoomLobbyArgs {
  QString title;
  QString prompt;
  QString rangeText;
  int minPlayers = 2;
  QString needText;
  QColor accent;
  bool darkOnAccent = false;
  RoomNames joined;
  QString me;
  qint64 startInMs = 0;
  std::function<QColor(const QString& name)> nameColour;
  std::function<void()> onJoin;
  std::function<void()> onLeave;
  std::function<void()> onStart;
  // Optional parts a game adds: art above the title; a bar under the
  // buttons and the hint, above the countdown, built once and kept while the
  // lobby shows (it holds what the user chose there); a section under the
  // players card shown only while the user is joined.
  std::function<QWidget*(QWidget* parent)> art;
  std::function<QWidget*(QWidget* parent)> bar;
  std::function<QWidget*(QWidget* parent)> joinedSection;
  // What the section shows: a frame with the same key keeps the section as
  // it stands. Without one the section is built for each frame.
  std::function<QString()> joinedSectionKey;
};

// The common lobby: title and prompt, the players card, join or leave and
// start, the hint while the user cannot start, and the start countdown.
// A later frame updates it in place: texts and rows change, only the
// joined section (the game's own) is built again.
class GameRoomLobby : public QWidget {
  Q_OBJECT
 public:
  explicit GameRoomLobby(GameRoomLobbyArgs args, QWidget* parent = nullptr);

  // Shows another frame's room; the art and the bar stay as first built.
  void update(GameRoomLobbyArgs args);

 private:
  struct NameRow {
    QWidget* row = nullptr;
    QLabel* icon = nullptr;
    QLabel* name = nullptr;
    QLabel* star = nullptr;  // only on the user's own row
    QColor colour;
  };

  void buildPlayersCard(QWidget* parent);
  void show(const GameRoomLobbyPlan& plan);
  NameRow& rowAt(int i);

  GameRoomLobbyArgs args_;
  bool joined_ = false;
  QWidget* host_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* prompt_ = nullptr;
  QWidget* card_ = nullptr;
  QVBoxLayout* cardColumn_ = nullptr;
  QLabel* header_ = nullptr;
  QLabel* waiting_ = nullptr;
  QLabel* more_ = nullptr;
  QList<NameRow> rows_;
  QPointer<QWidget> section_;
  QString sectionKey_;
  QPushButton* joinLeave_ = nullptr;
  QPushButton* start_ = nullptr;
  QLayout* buttons_ = nullptr;
  QWidget* bar_ = nullptr;      // the game's, when it has one
  QLabel* hint_ = nullptr;      // only while the start waits
  QLabel* startsIn_ = nullptr;  // only while a start is pending
};

}  // namespace tavrune
