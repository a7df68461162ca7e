#include "core/game_slot/channel_game_slot.h"

namespace tavrune {

namespace {

// A view leaves the slot from inside its own handlers (the gate closes the
// game it wraps): it is deleted once those have returned.
void releaseSlotView(const std::optional<OpenChannelGame>& old, const QObject* kept) {
  if (old && old->view && old->view != kept) old->view->deleteLater();
}

}  // namespace

ChannelGameSlot& channelGame() {
  static auto* slot = new ChannelGameSlot();
  return *slot;
}

OpenChannelGame openChannelGame(const QString& channel, QObject* view) {
  const std::optional<OpenChannelGame> old = channelGame().value();
  OpenChannelGame open{channel, view};
  channelGame().set(open);
  releaseSlotView(old, view);
  return open;
}

void closeChannelGame(const QString& channel) {
  if (!channelGameHolds(channel)) return;
  const std::optional<OpenChannelGame> old = channelGame().value();
  channelGame().set(std::nullopt);
  releaseSlotView(old, nullptr);
}

bool channelGameHolds(const QString& channel) {
  const std::optional<OpenChannelGame>& held = channelGame().value();
  return held && held->channel == channel;
}

}  // namespace tavrune
