#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// The voice channel to rejoin after a restart: the preference "activeVoice",
// written on every channel join and removed on leave, on quit and when a
// rejoin cannot happen.
struct ActiveVoice {
  static constexpr int kDefaultAfkTimeoutMin = 5;

  QString channelId;
  QString channelName;
  QString guildName;
  bool isStage = false;
  QString afkChannelId;
  int afkTimeoutMin = kDefaultAfkTimeoutMin;

  QString encode() const;
  // None for a text that is not a JSON object.
  static std::optional<ActiveVoice> decode(const QString& text);

  static std::optional<QString> stored();
  static void store(const ActiveVoice& value);
  static void remove();
};

}  // namespace tavrune
