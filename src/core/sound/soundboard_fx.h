#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace tavrune {

class SoundPlayer;

// Soundboard clips on three players in turn, so up to three sound at once
// and a fourth cuts the oldest.
class SoundboardFx {
 public:
  static constexpr double kClipVolume = 0.8;
  static constexpr int kPlayers = 3;

  static SoundboardFx& instance();

  void setPlayerFactory(const std::function<std::unique_ptr<SoundPlayer>()>& factory);
  // The clip address is played as given.
  void play(const QString& url);
  // Where a sound's `url` plays from: a path is on the file host, a link
  // stays as it is; empty stays empty.
  static QString clipUrl(const QString& url);
  int nextIndex() const { return next_; }
  SoundPlayer* player(int index) const { return players_[static_cast<size_t>(index)].get(); }

  void resetForTesting();

 private:
  std::array<std::unique_ptr<SoundPlayer>, kPlayers> players_;
  int next_ = 0;
};

}  // namespace tavrune
