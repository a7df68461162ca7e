#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrune::devservice {

// The game activity that runs in a voice channel.
struct DemoGameActivity {
  QString gameKey;
  QString host;
};

// The watch-together video a voice channel runs: where its host last said
// it stood.
struct DemoWatchActivity {
  QString url;
  QString title;
  QString host;
  bool playing = true;
  double position = 0;
};

// Who is in which voice channel (they asked for its media token and have not
// left), the activity each channel runs (a game or a video, one at a time)
// and where a guild's soundboard sounds play from. One per stand-in service.
class DemoVoiceRooms : public QObject {
  Q_OBJECT
 public:
  static DemoVoiceRooms& of(testing::FakeService& service);

  void enter(const QString& channel, const QString& user);
  void leave(const QString& channel, const QString& user);
  QStringList members(const QString& channel) const { return members_.value(channel); }

  std::optional<DemoGameActivity> activity(const QString& channel) const;
  void setActivity(const QString& channel, const DemoGameActivity& activity) { activities_.insert(channel, activity); }
  void clearActivity(const QString& channel);
  std::optional<DemoWatchActivity> watch(const QString& channel) const;
  void setWatch(const QString& channel, const DemoWatchActivity& watch) { watches_.insert(channel, watch); }
  void clearWatch(const QString& channel) { watches_.remove(channel); }

  // The address a soundboard sound plays from, "" for an unknown sound.
  using SoundLookup = std::function<QString(const QString& soundId)>;
  void setSoundLookup(SoundLookup lookup) { soundLookup_ = std::move(lookup); }
  QString soundUrl(const QString& soundId) const { return soundLookup_ ? soundLookup_(soundId) : QString(); }

  // Whether `room` may host the game `game`: a voice channel whose activity
  // is that game ("chess" or "chess#<ms>"), or a match room that a channel's
  // global activity names ("global:chess:mm:...").
  bool roomRuns(const QString& room, const QString& game) const;

 Q_SIGNALS:
  void activityStopped(const QString& channel, const QString& gameKey);
  // Someone came into the channel or left it.
  void membersChanged(const QString& channel);

 private:
  explicit DemoVoiceRooms(testing::FakeService& service);

  QHash<QString, QStringList> members_;
  QHash<QString, DemoGameActivity> activities_;
  QHash<QString, DemoWatchActivity> watches_;
  SoundLookup soundLookup_;
};

// The key names the game: the bare name or the name, "#" and digits.
bool demoKeyIsGame(const QString& key, const QString& game);

}  // namespace tavrune::devservice
