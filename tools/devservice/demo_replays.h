#pragma once

#include "support/game_rules.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tavrune::testing {
class FakeService;
}

namespace tavrune::devservice {

// The replays the stand-in keeps: every finished chess, checkers and
// connect-four match, its positions as board texts, and who agreed to show
// it. A replay is public once both players agreed.
class DemoReplays : public QObject {
  Q_OBJECT
 public:
  struct Replay {
    qint64 id = 0;
    QString game;
    QString playerA;
    QString playerB;
    QString winner;
    QStringList boards;
    QSet<QString> consent;  // lower-cased names
    bool isPublic() const {
      return consent.contains(playerA.toLower()) && consent.contains(playerB.toLower());
    }
    bool playedBy(const QString& user) const {
      return playerA.compare(user, Qt::CaseInsensitive) == 0 || playerB.compare(user, Qt::CaseInsensitive) == 0;
    }
  };

  static DemoReplays& of(testing::FakeService& service);

  // Keeps a finished match of `game` and serves its replay.
  void record(const QString& game, const testing::GameRules::FinishedMatch& match);
  const QList<Replay>& replays() const { return replays_; }
  QList<Replay>& replays() { return replays_; }

 private:
  explicit DemoReplays(testing::FakeService& service);

  testing::FakeService& service_;
  QList<Replay> replays_;
  qint64 nextId_ = 1;
};

}  // namespace tavrune::devservice
