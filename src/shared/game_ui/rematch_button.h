#pragma once

#include "core/game_ui/room_names.h"

#include <QPushButton>
#include <QStringList>

#include <functional>

namespace tavrune {

// The end screen's rematch request of a two-seat game: "g_rematch",
// "g_rematch_accept" once the opponent asked, "g_rematch_waiting" once the
// user did, "g_rematch_gone" when the opponent left. Hidden for anyone but
// the two players.
class RematchButton : public QPushButton {
  Q_OBJECT
 public:
  RematchButton(const QStringList& players, const QString& me, const QStringList& rematchBy, const RoomNames& joined,
                std::function<void()> onRematch, QWidget* parent = nullptr);
};

}  // namespace tavrune
