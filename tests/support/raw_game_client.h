#pragma once

#include "core/game_ui/game_controller.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune::testing {

// A client of `game` that keeps every state frame as it came, for tests that
// read the service's frames rather than a game's own model.
class RawGameClient final : public GameController {
 public:
  RawGameClient(const QString& game, const QString& room, const QString& token)
      : GameController(game, room, [token]() -> std::optional<QString> { return token; }) {}
  // The latest frame; empty before the first.
  const QJsonObject& last() const { return states_.last(); }
  // Every frame so far, after an empty one that stands for "none yet".
  const QList<QJsonObject>& states() const { return states_; }
  QString phase() const { return last().value(QLatin1String("phase")).toString(); }
  void act(const QJsonObject& action) { send(action); }

 protected:
  bool applyState(const QJsonObject& frame) override {
    states_.append(frame);
    return true;
  }

 private:
  QList<QJsonObject> states_{QJsonObject{}};
};

}  // namespace tavrune::testing
