#include "shared/desktop/qt_sound_player.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrune;

// Every interface sound the client plays is packaged as a WAV file the
// platform player can open.
TEST(PackagedSounds, EverySoundEffectIsAPlayableWave) {
  for (const char* name : {"join.wav", "leave.wav", "mute.wav", "unmute.wav", "deafen.wav", "undeafen.wav", "notify.wav"}) {
    SCOPED_TRACE(name);
    QFile file(QStringLiteral(":/sounds/") + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(12);
    EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE");
    QtSoundPlayer player;
    EXPECT_TRUE(player.load(QString::fromLatin1(name)));
  }
  QtSoundPlayer player;
  EXPECT_FALSE(player.load(QStringLiteral("missing.wav")));
}
