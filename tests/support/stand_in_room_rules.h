#pragma once

#include "support/game_rules.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace tavrune::testing {

// What the word and deduction rooms of the stand-in game server share: the
// lobby (`joined_`, stand-ins first), the seats, the phase with its one
// clock, and the stand-in players ("standin1"...) in the lobby from the start.
class StandInRoomRules : public GameRules {
 public:
  qint64 deadlineMs() const override { return deadlineMs_; }
  QStringList players() const override { return players_; }

  const QString& phase() const { return phase_; }

 protected:
  StandInRoomRules(GameRoomEnv env, int standIns)
      : env_(std::move(env)), standIns_(standInNames(standIns)), joined_(standIns_) {}

  // `user` as their seat spells them, "" for one not seated.
  QString seatedName(const QString& user) const { return roomNameIn(players_, user); }

  GameRoomEnv env_;
  QStringList standIns_;
  QStringList joined_;
  QStringList players_;
  QString phase_ = QStringLiteral("lobby");
  qint64 deadlineMs_ = 0;
};

}  // namespace tavrune::testing
