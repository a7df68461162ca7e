// A meeting of 25 at 1400x900, each with a camera: the grid built again
// after one more participant joins (every tile kept by its stream key), a
// repaint of the grid, and the listener's volumes applied again to the room
// (only the participants with a choice of their own are touched).
#include "core/voice_session/loopback_media_room.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Counts what the grid asks of the room's playback.
class CountingRoom final : public tavrune::LoopbackMediaRoom {
 public:
  bool setTrackVolume(QString sid, double volume) override {
    ++volumeCalls;
    return LoopbackMediaRoom::setTrackVolume(std::move(sid), volume);
  }
  int volumeCalls = 0;
};

tavrune::ParticipantInfo member(int i) {
  const QString who = QStringLiteral("member-%1").arg(i);
  tavrune::ParticipantInfo p;
  p.identity = who;
  p.name = QStringLiteral("Member %1").arg(i);
  tavrune::TrackPublication mic;
  mic.sid = who + QStringLiteral("/mic");
  tavrune::TrackPublication camera;
  camera.sid = who + QStringLiteral("/camera");
  camera.kind = tavrune::TrackKind::Video;
  camera.source = tavrune::TrackSource::Camera;
  p.tracks = {mic, camera};
  return p;
}

// The local participant and 24 others, each camera with a 1280x720 picture.
struct Meeting {
  Meeting() {
    room.setLocalIdentity(QStringLiteral("me"));
    for (int i = 0; i < 24; ++i) {
      room.addRemote(member(i));
      room.showPicture(member(i).tracks[1].sid, frame);
    }
    grid = std::make_unique<tavrune::MeetingVideoGrid>(&room);
    grid->resize(1400, 900);
    grid->rebuild();
  }
  const tavrune::VideoFrame frame{1280, 720, QByteArray(1280 * 720 * 4, '\x6f')};
  CountingRoom room;
  std::unique_ptr<tavrune::MeetingVideoGrid> grid;
};

void BM_MeetingGridRebuildAfterOneJoin(benchmark::State& state) {
  Meeting m;
  QHash<QString, tavrune::MeetingTile*> before;
  for (const tavrune::MeetingStream& s : m.grid->streams()) before.insert(s.key, m.grid->tileFor(s.key));
  const tavrune::ParticipantInfo late = member(99);
  int kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.room.removeRemote(late.identity);
    m.grid->rebuild();
    m.room.addRemote(late);
    state.ResumeTiming();
    m.grid->rebuild();
  }
  for (auto it = before.cbegin(); it != before.cend(); ++it) kept += m.grid->tileFor(it.key()) == it.value() ? 1 : 0;
  state.counters["tiles"] = double(m.grid->streams().size());
  state.counters["tiles_kept"] = double(kept);
  state.counters["tiles_before"] = double(before.size());
}
BENCHMARK(BM_MeetingGridRebuildAfterOneJoin)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MeetingGridRepaint25(benchmark::State& state) {
  Meeting m;
  m.room.addRemote(member(99));
  m.grid->rebuild();
  QImage target(m.grid->size(), QImage::Format_ARGB32_Premultiplied);
  m.grid->render(&target);  // the first paint scales each picture once
  for (auto _ : state) {
    m.grid->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["tiles"] = double(m.grid->streams().size());
}
BENCHMARK(BM_MeetingGridRepaint25)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MeetingAudioReapply25(benchmark::State& state) {
  Meeting m;
  tavrune::MeetingAudio& audio = tavrune::MeetingAudio::instance();
  audio.reset();
  // Three of the 24 others have a choice of the listener's.
  audio.setVolume(&m.room, QStringLiteral("member-2"), 0.5);
  audio.setMuted(&m.room, QStringLiteral("member-7"), true);
  audio.setVolume(&m.room, QStringLiteral("member-11"), 0.8);
  m.room.volumeCalls = 0;
  for (auto _ : state) audio.reapply(&m.room);
  state.counters["volume_calls_per_reapply"] = double(m.room.volumeCalls) / double(state.iterations());
  audio.reset();
}
BENCHMARK(BM_MeetingAudioReapply25)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
