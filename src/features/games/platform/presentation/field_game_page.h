#pragma once

#include "features/games/platform/presentation/match_bar_parts.h"
#include "shared/game_ui/game_challenge_lobby.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tavrune {

class VoiceSession;

// How one real-time game dresses the page it shares with the other: the
// prefix of its object names and its room key, the bar's icon and accent,
// the page's colour, the title, and the result card's fill and win colour.
struct FieldGameLook {
  QString prefix;
  QString icon;
  QColor accent;
  QColor pageColour;
  QString titleKey;
  QColor resultFill;
  QColor won;
  int headlinePx = 24;
  QFont::Weight headlineWeight = QFont::Black;
};

// The page of one room of a game played on a drawn field: the game bar over,
// by phase, the challenge lobby, or the field with its HUD laid over it and,
// once the game is over, the result card; the error view while the room has
// failed. The field stays the same widget for the whole page, so what it
// animates and the keys held carry across frames.
class FieldGamePage : public QWidget {
  Q_OBJECT
 public:
  FieldGamePage(VoiceSession& session, QString room, FieldGameLook look, QWidget* parent = nullptr);
  ~FieldGamePage() override;

  const QString& room() const { return room_; }

 protected:
  // The field and the HUD that fills it, once, from the game's constructor.
  void setField(QWidget* field, QWidget* hud);
  QWidget* field() const { return field_; }
  // "New game" from the bar, once the user has confirmed it.
  void setRestart(std::function<void()> restart) { restart_ = std::move(restart); }

  void showError(const QString& error, std::function<void()> retry);
  // A later frame's lobby updates the one shown in place.
  void showLobby(GameChallengeLobbyArgs args);
  void showField();
  // The card over the field, made again only when `key` (who won, and how
  // the user saw it) changes.
  void showResult(const QString& key, const QString& headline, bool won);
  void hideResult();
  void refreshBar(const QStringList& players, const QStringList& joined, const QString& me, bool seated);

 private:
  void showBody(QWidget* body);
  void askNewGame();

  QPointer<VoiceSession> session_;
  QString room_;
  FieldGameLook look_;
  std::function<void()> restart_;
  QVBoxLayout* bodyHost_ = nullptr;
  std::unique_ptr<MatchBarParts> barParts_;
  QPointer<QWidget> body_;
  QPointer<GameChallengeLobby> lobby_;
  QWidget* field_ = nullptr;
  QPointer<QWidget> result_;
  QString shownError_;
  QString resultFor_;
};

}  // namespace tavrune
