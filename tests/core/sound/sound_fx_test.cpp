/*
 * Swaps the audio output of the process-wide sound singletons for a fake that appends each play
 * call to a list, then compares source and volume with what an action should yield. The fake can
 * refuse sources at load, which drives the fallback to a built-in asset or to a fresh player from
 * the factory. Singletons, settings and server addresses outlive a single test, so the fixture
 * prepares them beforehand and puts them back afterwards.
 */
#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "core/sound/sound_fx.h"
#include "core/sound/sound_player.h"
#include "core/sound/soundboard_fx.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tavrune;

namespace {

// Records what it was asked to play; refuses the sources it is told to.
class RecordingPlayer : public SoundPlayer {
 public:
  // Equality compares the volume exactly, so an expected value has to be the very number that was
  // passed to play.
  struct Played {
    QString source;
    double volume;
    bool operator==(const Played&) const = default;
  };
  // The log is borrowed and has to outlive the player, whose ownership passes to a singleton.
  explicit RecordingPlayer(QList<Played>* log, QStringList refuse = {}) : log_(log), refuse_(std::move(refuse)) {}
  // A refused source leaves no trace, because the log is written in play. The star is looked up as
  // a plain list entry, not as a pattern, and makes every load fail.
  bool load(const QString& source) override { return !refuse_.contains(source) && !refuse_.contains("*"); }
  void play(const QString& source, double volume) override { log_->append({source, volume}); }
  void stop() override { ++stops; }
  int stops = 0;

 private:
  QList<Played>* log_;
  QStringList refuse_;
};

// Only the sound settings matter here; the text table stays as it is.
class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::resetForTesting();
    // Kept before the test hosts go in, so that TearDown can restore exactly what was there.
    saved_ = ServerConfig::addresses();
    ServiceAddresses a = saved_;
    a.apiBase = QStringLiteral("https://api.example.test");
    a.filesBase = QStringLiteral("https://files.example.test");
    ServerConfig::setAddresses(a);
    SoundFx::instance().resetForTesting();
    SoundFx::instance().setPlayer(std::make_unique<RecordingPlayer>(&played));
    SoundboardFx::instance().resetForTesting();
  }
  void TearDown() override {
    // The player handed to SoundFx points at the played list, which dies with this fixture while
    // the singleton lives on.
    SoundFx::instance().resetForTesting();
    SoundboardFx::instance().resetForTesting();
    ServerConfig::setAddresses(saved_);
    AppSettings::resetForTesting();
  }
  QList<RecordingPlayer::Played> played;
  ServiceAddresses saved_;
};

TEST_F(SoundEffects, OthersJoinSoundsComeOnlyFromTheServicesOwnHostsOverHttps) {
  struct Case {
    const char* url;
    QString expected;
  };
  // A path without a host is resolved against apiBase. The refused rows each break one condition:
  // plain http, a foreign host, a scheme that merely starts with http, and a host that merely
  // starts with the files host. These and the empty address end in the asset named by the caller.
  const Case cases[] = {
      {"https://files.example.test/s/join.mp3", "https://files.example.test/s/join.mp3"},
      {"https://api.example.test/s/join.mp3", "https://api.example.test/s/join.mp3"},
      {"/sounds/j.mp3", "https://api.example.test/sounds/j.mp3"},
      {"http://files.example.test/s/join.mp3", "join.wav"},
      {"https://tracker.example.org/ping.mp3", "join.wav"},
      {"httpx://files.example.test/a", "join.wav"},
      {"https://files.example.test.evil.org/a.mp3", "join.wav"},
      {"", "join.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The list is shared by all rows, so without this the size check would fail from the second
    // row on.
    played.clear();
    SoundFx::instance().otherParticipant(QStringLiteral("join.wav"), QString::fromLatin1(c.url));
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played.front().source, c.expected);
  }
}

TEST_F(SoundEffects, OwnCustomSoundsAreAbsoluteAndFallBackToTheAsset) {
  // The user's own sounds are not tied to the service's hosts: the relative path gets apiBase in
  // front, while the cdn address is played as it stands. Both use the custom volume 0.6.
  AppSettings::joinSound = QStringLiteral("/me/join.mp3");
  SoundFx::instance().join();
  AppSettings::leaveSound = QStringLiteral("https://cdn.example.test/leave.mp3");
  SoundFx::instance().leave();
  EXPECT_EQ(played, (QList<RecordingPlayer::Played>{{"https://api.example.test/me/join.mp3", 0.6},
                                                    {"https://cdn.example.test/leave.mp3", 0.6}}));

  played.clear();
  // joinSound is still set, but its resolved address now fails to load, so the asset is played at
  // 0.55 instead of 0.6.
  SoundFx::instance().setPlayer(std::make_unique<RecordingPlayer>(&played, QStringList{"https://api.example.test/me/join.mp3"}));
  SoundFx::instance().join();
  EXPECT_EQ(played, (QList<RecordingPlayer::Played>{{"join.wav", 0.55}}));
}

TEST_F(SoundEffects, ABrokenPlayerIsReplacedOnce) {
  SoundFx::instance().setPlayer(std::make_unique<RecordingPlayer>(&played, QStringList{"*"}));
  int built = 0;
  SoundFx::instance().setPlayerFactory([&] {
    ++built;
    return std::make_unique<RecordingPlayer>(&played);
  });
  // The star player refuses mute.wav, the factory is asked for a new one, and the same sound is
  // then played on that one rather than lost.
  SoundFx::instance().selfMic(true);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(played, (QList<RecordingPlayer::Played>{{"mute.wav", 0.55}}));

  // A replacement that fails too is given up on silently.
  SoundFx::instance().setPlayer(std::make_unique<RecordingPlayer>(&played, QStringList{"*"}));
  SoundFx::instance().setPlayerFactory([&] {
    ++built;
    return std::make_unique<RecordingPlayer>(&played, QStringList{"*"});
  });
  SoundFx::instance().selfDeafen(true);
  // The counter runs on from the first half: one build there and one here. A third would mean that
  // a failing replacement is itself replaced.
  EXPECT_EQ(built, 2);
}

// With no way to build a fresh player, a sound that fails leaves the player
// in place: the next sound still plays.
TEST_F(SoundEffects, AFailedSoundWithoutAFactoryKeepsThePlayer) {
  // Only the muting sound is refused, so the unmuting one can show whether the player survived.
  SoundFx::instance().setPlayer(std::make_unique<RecordingPlayer>(&played, QStringList{"mute.wav"}));
  SoundFx::instance().selfMic(true);
  ASSERT_NE(SoundFx::instance().player(), nullptr);
  SoundFx::instance().selfMic(false);
  EXPECT_EQ(played, (QList<RecordingPlayer::Played>{{"unmute.wav", 0.55}}));
}

TEST_F(SoundEffects, VoiceSoundsOffSilencesAllButNotificationsAndPreviews) {
  AppSettings::voiceSounds = false;
  SoundFx::instance().join();
  SoundFx::instance().leave();
  SoundFx::instance().selfMic(false);
  SoundFx::instance().selfDeafen(false);
  SoundFx::instance().otherParticipant(QStringLiteral("join.wav"), QString());
  EXPECT_TRUE(played.isEmpty());
  SoundFx::instance().notify();
  SoundFx::instance().preview(QStringLiteral("/p.mp3"));
  // A preview goes through the same address resolution and 0.6 volume as a custom sound.
  EXPECT_EQ(played, (QList<RecordingPlayer::Played>{{"notify.wav", 0.5}, {"https://api.example.test/p.mp3", 0.6}}));
  AppSettings::notifSound = false;
  SoundFx::instance().notify();
  // Still the two entries from above: notifications have a switch of their own, notifSound.
  EXPECT_EQ(played.size(), 2);
}

TEST_F(SoundEffects, PrimingIsSilentAndHappensOnce) {
  SoundFx::instance().primeAudioOnGesture();
  SoundFx::instance().primeAudioOnGesture();
  // Priming plays a real sound at volume 0.0, and the second call adds no entry.
  EXPECT_EQ(played, (QList<RecordingPlayer::Played>{{"notify.wav", 0.0}}));
}

TEST_F(SoundEffects, SoundboardClipsTakeThePlayersInTurn) {
  QList<RecordingPlayer::Played> clips[3];
  int next = 0;
  // Each player built gets its own list, so the lists show which player took which clip. The array
  // has room for three players.
  SoundboardFx::instance().setPlayerFactory([&] { return std::make_unique<RecordingPlayer>(&clips[next++]); });
  for (const char* url : {"a", "b", "c", "d"}) SoundboardFx::instance().play(QString::fromLatin1(url));
  EXPECT_EQ(clips[0], (QList<RecordingPlayer::Played>{{"a", 0.8}, {"d", 0.8}}));
  EXPECT_EQ(clips[1], (QList<RecordingPlayer::Played>{{"b", 0.8}}));
  EXPECT_EQ(clips[2], (QList<RecordingPlayer::Played>{{"c", 0.8}}));
  AppSettings::voiceSounds = false;
  SoundboardFx::instance().play(QStringLiteral("e"));
  // After "d" went to player 0, "e" would have been the turn of player 1, so its list is the one
  // to watch.
  EXPECT_EQ(clips[1].size(), 1);
}

}  // namespace
