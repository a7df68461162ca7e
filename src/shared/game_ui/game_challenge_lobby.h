#pragma once

#include <QColor>
#include <QScrollArea>
#include <QStringList>

#include <functional>

namespace tavrune {

// The lobby body of a two-player game: title and subtitle, the challenge
// card (to the user, or from the user), and everyone else in the room with
// a "bs_challenge" button, disabled while any challenge is pending.
struct GameChallengeLobbyArgs {
  QString title;
  QString subtitle;
  QColor accent;
  QStringList joined;
  QString me;
  QString chFrom;
  QString chTo;
  std::function<void(const QString& user)> onChallenge;
  std::function<void()> onAccept;
  std::function<void()> onDecline;
};

class GameChallengeLobby : public QScrollArea {
  Q_OBJECT
 public:
  explicit GameChallengeLobby(GameChallengeLobbyArgs args, QWidget* parent = nullptr);

 private:
  QWidget* challengeCard(QWidget* parent);
  QWidget* roomCard(QWidget* parent);

  GameChallengeLobbyArgs args_;
};

}  // namespace tavrune
