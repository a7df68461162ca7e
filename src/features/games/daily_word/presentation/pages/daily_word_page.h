#pragma once

#include "features/games/daily_word/domain/daily_word_board.h"
#include "features/games/daily_word/domain/daily_word_rules.h"
#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tavrune {

class DailyWordController;
class KelimeTileView;

// The daily five-letter puzzle, open with or without a session. A signed-in
// user's result goes to the service, which counts the streak; a guest's
// streak is kept on the device.
class DailyWordPage : public QWidget {
  Q_OBJECT
 public:
  struct Deps {
    // The session as the page is built (the router builds pages once the
    // stored session is restored); empty for a guest.
    QString username;
    QString token;
    std::shared_ptr<DailyWordController> controller;
    std::function<void()> back;
    std::function<void()> toLogin;
    // The device's local date (tests give one).
    std::function<QDate()> today;
  };

  explicit DailyWordPage(Deps deps, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  bool finished() const;
  bool won() const { return won_; }
  int streak() const { return streak_; }
  bool playedElsewhere() const { return playedElsewhere_; }
  const DailyWordDay& day() const { return day_; }
  const QStringList& board() const { return board_; }
  // Whether the finished result has reached the service.
  QString shareText() const;

  // A tap on a letter key and on the backspace key.
  void typeLetter(const QString& letter);
  void backspace();
  void submit();

 private:
  QCoro::Task<> init();
  QCoro::Task<> onFinished();
  void storeBoard();
  void rebuild();
  void refreshOpenRow();
  QWidget* header();
  QWidget* grid();
  QWidget* remotePlayedPanel();
  QWidget* inputRow();
  QWidget* letterHints();
  QWidget* resultPanel();

  Deps deps_;
  bool loading_ = true;
  bool signedIn_ = false;
  DailyWordDay day_;
  QStringList board_;
  bool won_ = false;
  int streak_ = 0;
  bool playedElsewhere_ = false;
  // The service's record of the day; none for guests or a failed read.
  std::optional<DailyWordStatus> status_;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  QLineEdit* field_ = nullptr;
  QToolButton* send_ = nullptr;
  QList<KelimeTileView*> openRow_;
};

}  // namespace tavrune
