/*
 * Tracks who is in each voice channel and which game or watch activity runs there, and signals
 * changes to listeners. The state hangs off the service as one named child object, so callers of
 * of() share it. Entering twice or leaving a channel one is not in changes nothing and emits
 * nothing.
 */
#include "demo_voice_rooms.h"

namespace tavrune::devservice {

namespace {

const QString kVoiceRoomsName = QStringLiteral("demo-voice-rooms");

}  // namespace

// With game "chess", the keys "chess" and "chess#2" match but "chess2" does not.
bool demoKeyIsGame(const QString& key, const QString& game) {
  return !game.isEmpty() && (key == game || key.startsWith(game + QLatin1Char('#')));
}

DemoVoiceRooms::DemoVoiceRooms(testing::FakeService& service) : QObject(&service) { setObjectName(kVoiceRoomsName); }

DemoVoiceRooms& DemoVoiceRooms::of(testing::FakeService& service) {
  if (auto* rooms = service.findChild<DemoVoiceRooms*>(kVoiceRoomsName, Qt::FindDirectChildrenOnly)) return *rooms;
  // The constructor parents the object to the service, which then owns it and finds it by name on
  // the next call.
  return *new DemoVoiceRooms(service);
}

void DemoVoiceRooms::enter(const QString& channel, const QString& user) {
  if (channel.isEmpty() || user.isEmpty()) return;
  QStringList& list = members_[channel];
  if (list.contains(user, Qt::CaseInsensitive)) return;
  list.append(user);
  Q_EMIT membersChanged(channel);
}

void DemoVoiceRooms::leave(const QString& channel, const QString& user) {
  const auto it = members_.find(channel);
  if (it == members_.end()) return;
  if (it->removeIf([&](const QString& n) { return n.compare(user, Qt::CaseInsensitive) == 0; }) > 0) {
    Q_EMIT membersChanged(channel);
  }
}

std::optional<DemoGameActivity> DemoVoiceRooms::activity(const QString& channel) const {
  const auto it = activities_.find(channel);
  if (it == activities_.end()) return std::nullopt;
  return *it;
}

void DemoVoiceRooms::clearActivity(const QString& channel) {
  const auto it = activities_.find(channel);
  if (it == activities_.end()) return;
  // Copied before the erase invalidates the iterator; the signal follows the erase, so a directly
  // connected slot already finds no activity.
  const QString key = it->gameKey;
  activities_.erase(it);
  Q_EMIT activityStopped(channel, key);
}

std::optional<DemoWatchActivity> DemoVoiceRooms::watch(const QString& channel) const {
  const auto it = watches_.find(channel);
  if (it == watches_.end()) return std::nullopt;
  return *it;
}

bool DemoVoiceRooms::roomRuns(const QString& room, const QString& game) const {
  // For room "mm:7" and game "chess", some channel's activity must have the key
  // "global:chess:mm:7".
  if (room.startsWith(QLatin1String("mm:"))) {
    const QString global = QStringLiteral("global:") + game + QLatin1Char(':') + room;
    return std::any_of(activities_.begin(), activities_.end(),
                       [&](const DemoGameActivity& a) { return a.gameKey == global; });
  }
  const std::optional<DemoGameActivity> running = activity(room);
  return running && demoKeyIsGame(running->gameKey, game);
}

}  // namespace tavrune::devservice
