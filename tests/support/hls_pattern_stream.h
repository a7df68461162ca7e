#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;

namespace tavrune::testing {

class FakeService;

// One finished piece of an HLS stream, held in memory.
struct HlsSegment {
  double seconds = 1.0;
  QByteArray bytes;
};

// A live HLS stream of a test pattern (a moving picture and a quiet tone),
// encoded in process (H.264 and AAC in MPEG-TS) into segments of one second
// in a folder of its own, for as long as the object lives.
class HlsPatternStream {
 public:
  static constexpr QSize kPictureSize{320, 180};

  // `keepAll`: no segment is deleted, so the whole stream can become a
  // recording; otherwise only the last few stay on disk.
  explicit HlsPatternStream(bool keepAll = false);
  ~HlsPatternStream();
  HlsPatternStream(const HlsPatternStream&) = delete;
  HlsPatternStream& operator=(const HlsPatternStream&) = delete;

  // False when an element it needs is not installed.
  bool running() const { return pipeline_ != nullptr; }
  // The encoder's live playlist, its segments named "segment.ts?n=<number>"
  // so one route serves them all; none before the first segment is done.
  std::optional<QByteArray> playlist() const;
  // Waits (the encoder runs on threads of its own) until the first segment
  // is done; false after `timeoutMs`.
  bool waitForPlaylist(int timeoutMs) const;
  // Segment `n` as written; none once deleted or before it is done.
  std::optional<QByteArray> segment(qint64 n) const;
  // The finished segments on disk, oldest first, at most the last `count`
  // (all with count < 0).
  QList<HlsSegment> finishedSegments(int count = -1) const;

 private:
  QString segmentPath(qint64 n) const;
  QList<qint64> listedSegments() const;

  QTemporaryDir dir_;
  GstElement* pipeline_ = nullptr;
};

// A finished recording of the pattern, `seconds` long, encoded as fast as
// the machine can (not in real time).
QList<HlsSegment> recordHlsPattern(int seconds);
// The playlist of a finished recording, its segments named as above.
QByteArray recordedPlaylist(const QList<HlsSegment>& segments);

// Routes on the stand-in: "GET <folder>/index.m3u8" and "GET <folder>/segment.ts".
// A live stream's playlist waits for its first segment, so a player opened
// right as the stream starts finds one; once the caller lets the stream go
// (the broadcast ended) both answer 404.
void serveLiveHls(FakeService& service, const QString& folder, std::weak_ptr<const HlsPatternStream> stream);
// `make` is asked once, on the first request, so a recording nobody plays costs nothing.
void serveRecordedHls(FakeService& service, const QString& folder,
                      std::function<QList<HlsSegment>()> make);

}  // namespace tavrune::testing
