#pragma once

#include "core/di/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tavrune {

// The one channel game the application shows: the game page of a voice
// channel's game activity, wrapped in its activity gate. The voice channel
// page shows it while the user is in that channel.
struct OpenChannelGame {
  QString channel;
  QPointer<QObject> view;
  bool operator==(const OpenChannelGame& other) const { return channel == other.channel && view == other.view; }
};

using ChannelGameSlot = ValueNotifier<std::optional<OpenChannelGame>>;

// The process-wide slot, empty at start. Change it only through
// openChannelGame and closeChannelGame: they own the views it held.
ChannelGameSlot& channelGame();

// Puts the gate of `channel` into the slot in place of whatever it held.
OpenChannelGame openChannelGame(const QString& channel, QObject* view);
// Empties the slot when it holds a game of `channel`.
void closeChannelGame(const QString& channel);
bool channelGameHolds(const QString& channel);

}  // namespace tavrune
