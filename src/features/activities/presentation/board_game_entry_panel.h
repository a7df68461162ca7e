#pragma once

#include "core/game_ui/game_player.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

namespace tavrune {

class VoiceSession;

// One board game's door from a voice channel: its texts, colours and page.
struct BoardGameEntry {
  QString gameKey;
  QString titleKey;
  QString taglineKey;
  QString icon;
  QColor colour;
  QColor background;
  std::function<QWidget*(VoiceSession& session, const QString& channel, const GamePlayer& player)> page;
};

// Each board game adds its entry once at start-up; a second entry for the
// same game key replaces the first.
void registerBoardGameEntry(BoardGameEntry entry);

// The entry whose game an activity key names ("chess", "chess#<ms>"), if a
// board game with a page here; "global:" keys name none.
std::optional<BoardGameEntry> boardGameEntryFor(const QString& activityKey);

// The one-row card above the voice controls while a board game runs in the
// channel: icon, title and tagline, "cv_join", and the host's stop button.
// Join puts the game page, behind its activity gate, into the channel game
// slot; while that slot already shows this game of this channel, the open
// page, its controller and its socket stay as they are.
class BoardGameEntryPanel : public QFrame {
  Q_OBJECT
 public:
  BoardGameEntryPanel(BoardGameEntry entry, VoiceSession& session, QString channel, QWidget* parent = nullptr);

  const BoardGameEntry& entry() const { return entry_; }

 private:
  void join();

  BoardGameEntry entry_;
  VoiceSession& session_;
  QString channel_;
};

}  // namespace tavrune
