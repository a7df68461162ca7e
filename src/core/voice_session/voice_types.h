#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrune {

// One row of the voice member list.
struct VoiceMember {
  QString name;
  bool talking = false;
  bool premium = false;
  bool me = false;
  bool muted = false;
  bool bot = false;
  bool operator==(const VoiceMember&) const = default;
};

// One video view: `track` is the sid of the video track to render.
struct VoiceTile {
  QString label;
  QString track;
  bool speaking = false;
  // The user's own camera or screen, drawn from the local capture.
  bool local = false;
  // Drawn mirrored, as the media room shows this track (the own camera).
  bool mirrored = false;
  bool operator==(const VoiceTile&) const = default;
};

// The watch-together video of a voice channel.
struct WatchActivity {
  QString url;
  QString title;
  QString host;
  bool playing = false;
  double position = 0;

  // None when "position" is present but not a number.
  static std::optional<WatchActivity> fromJson(const QJsonObject& o);
  WatchActivity copyWith(std::optional<bool> playing, std::optional<double> position) const;
};

// The game running as the channel's activity.
struct GameActivitySession {
  QString gameKey;
  QString host;
  GameActivitySession copyWith(const QString& newHost) const { return GameActivitySession{gameKey, newHost}; }
};

enum class MatchVoiceMode { Global, Team };

// What the loaded guilds know of a voice channel, for a moderator's move.
struct VoiceChannelInfo {
  QString name;
  QString guildName;
  bool isStage = false;
  QString afkChannelId;
  int afkTimeoutMin = 5;
};

}  // namespace tavrune
