// A meeting tile tells a reader who it is and what its ring and badges
// show: speaking, the microphone off, turned off by the listener.
#include "core/app_kernel/l10n.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QAccessible>

namespace tavrune {
namespace {

class MeetingTileReadingTest : public testing::UiTest {
 protected:
  void TearDown() override {
    MeetingAudio::instance().reset();
    UiTest::TearDown();
  }
};

TEST_F(MeetingTileReadingTest, TheTileReadsItsNameAndHowThePersonIs) {
  MeetingStream stream;
  stream.participant.identity = QStringLiteral("ayse");
  stream.participant.name = QStringLiteral("Ayşe");
  stream.participant.tracks = {TrackPublication{QStringLiteral("TR_a"), TrackKind::Audio, TrackSource::Microphone, true}};
  stream.key = QStringLiteral("ayse:none");
  MeetingTile tile(nullptr, stream, window());
  const auto heard = [&](QAccessible::Text t) { return QAccessible::queryAccessibleInterface(&tile)->text(t); };
  EXPECT_EQ(heard(QAccessible::Name), QStringLiteral("Ayşe"));
  EXPECT_EQ(heard(QAccessible::Description), QStringLiteral("muted"));

  stream.participant.speaking = true;
  stream.participant.tracks.first().muted = false;
  tile.setStream(stream, false);
  EXPECT_EQ(heard(QAccessible::Description), QStringLiteral("speaking"));

  MeetingAudio::instance().setMuted(nullptr, QStringLiteral("ayse"), true);
  EXPECT_EQ(heard(QAccessible::Description), QStringLiteral("speaking, muted for you"));
}

}  // namespace
}  // namespace tavrune
