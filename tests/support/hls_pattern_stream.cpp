#include "hls_pattern_stream.h"

#include "fake_service.h"

#include "core/media_webrtc/gst_runtime.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#pragma push_macro("signals")
#undef signals
#include <gst/gst.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <cmath>

namespace tavrune::testing {

namespace {

constexpr int kFramesPerSecond = 15;
constexpr int kAudioRate = 48000;
constexpr int kAudioBuffersPerSecond = 30;

// Video and audio into one muxer of segments; a key frame each second
// makes every segment one second long.
GstElement* makePatternPipeline(const QString& folder, bool live, int seconds, bool keepAll) {
  ensureGstInitialised();
  for (const char* factory : {"hlssink2", "openh264enc", "voaacenc", "videotestsrc", "audiotestsrc"}) {
    if (!gstHasElement(factory)) return nullptr;
  }
  const QString video = seconds > 0 ? QStringLiteral(" num-buffers=%1").arg(seconds * kFramesPerSecond) : QString();
  const QString audio = seconds > 0 ? QStringLiteral(" num-buffers=%1").arg(seconds * kAudioBuffersPerSecond) : QString();
  const QString liveFlag = live ? QStringLiteral("true") : QStringLiteral("false");
  const QString description =
      QStringLiteral(
          "hlssink2 name=out target-duration=1 playlist-length=5 "
          "videotestsrc is-live=%1 pattern=ball%2 ! video/x-raw,width=%3,height=%4,framerate=%5/1 ! videoconvert ! "
          "openh264enc gop-size=%5 ! h264parse ! out.video "
          "audiotestsrc is-live=%1 wave=sine freq=440 volume=0.05 samplesperbuffer=%6%7 ! audioconvert ! "
          "audioresample ! audio/x-raw,rate=%8,channels=2 ! voaacenc ! aacparse ! out.audio")
          .arg(liveFlag, video)
          .arg(HlsPatternStream::kPictureSize.width())
          .arg(HlsPatternStream::kPictureSize.height())
          .arg(kFramesPerSecond)
          .arg(kAudioRate / kAudioBuffersPerSecond)
          .arg(audio)
          .arg(kAudioRate);
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
  if (error) {
    g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return nullptr;
  }
  // Paths set as properties, not spliced into the description.
  GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  const QByteArray location = QDir(folder).filePath(QStringLiteral("segment%05d.ts")).toUtf8();
  const QByteArray playlist = QDir(folder).filePath(QStringLiteral("index.m3u8")).toUtf8();
  g_object_set(out, "location", location.constData(), "playlist-location", playlist.constData(), "max-files",
               keepAll || !live ? 0u : 10u, nullptr);
  gst_object_unref(out);
  return pipeline;
}

void stopPipeline(GstElement* pipeline) {
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

// "segment00042.ts" -> 42.
std::optional<qint64> segmentNumber(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^segment(\\d{1,9})\\.ts$"));
  const QRegularExpressionMatch m = pattern.match(name);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toLongLong();
}

std::optional<QByteArray> readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// The encoder names its files; the stand-in serves them all on one route.
QByteArray renamedSegments(const QByteArray& playlist) {
  QByteArrayList lines = playlist.split('\n');
  for (QByteArray& line : lines) {
    if (const std::optional<qint64> n = segmentNumber(QString::fromLatin1(line.trimmed()))) {
      line = "segment.ts?n=" + QByteArray::number(*n);
    }
  }
  return lines.join('\n');
}

std::optional<qint64> requestedSegment(const RecordedRequest& r) {
  bool ok = false;
  const qint64 n = r.query.queryItemValue(QStringLiteral("n")).toLongLong(&ok);
  if (!ok || n < 0) return std::nullopt;
  return n;
}

FakeReply segmentReply(std::optional<QByteArray> bytes) {
  if (!bytes) return FakeReply::error(QStringLiteral("not found"), 404);
  return FakeReply::raw(std::move(*bytes), 200, "video/mp2t");
}

FakeReply playlistReply(QByteArray playlist) {
  return FakeReply::raw(std::move(playlist), 200, "application/vnd.apple.mpegurl")
      .withHeader("Cache-Control", "no-cache");
}

}  // namespace

HlsPatternStream::HlsPatternStream(bool keepAll) {
  if (!dir_.isValid()) return;
  pipeline_ = makePatternPipeline(dir_.path(), true, 0, keepAll);
  if (pipeline_ && gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    stopPipeline(pipeline_);
    pipeline_ = nullptr;
  }
}

HlsPatternStream::~HlsPatternStream() {
  if (pipeline_) stopPipeline(pipeline_);
}

QString HlsPatternStream::segmentPath(qint64 n) const {
  return dir_.filePath(QStringLiteral("segment%1.ts").arg(n, 5, 10, QLatin1Char('0')));
}

std::optional<QByteArray> HlsPatternStream::playlist() const {
  if (!pipeline_) return std::nullopt;
  std::optional<QByteArray> text = readAll(dir_.filePath(QStringLiteral("index.m3u8")));
  if (!text || !text->contains("#EXTINF")) return std::nullopt;
  return renamedSegments(*text);
}

bool HlsPatternStream::waitForPlaylist(int timeoutMs) const {
  if (!pipeline_) return false;
  const QDeadlineTimer deadline(timeoutMs);
  while (!playlist()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

std::optional<QByteArray> HlsPatternStream::segment(qint64 n) const {
  // Only the segments the playlist names are whole; the one being written is not.
  if (!listedSegments().contains(n)) return std::nullopt;
  return readAll(segmentPath(n));
}

QList<qint64> HlsPatternStream::listedSegments() const {
  QList<qint64> listed;
  const std::optional<QByteArray> text = readAll(dir_.filePath(QStringLiteral("index.m3u8")));
  if (!text) return listed;
  for (const QByteArray& line : text->split('\n')) {
    if (const std::optional<qint64> n = segmentNumber(QString::fromLatin1(line.trimmed()))) listed.append(*n);
  }
  return listed;
}

QList<HlsSegment> HlsPatternStream::finishedSegments(int count) const {
  // Every file before the last one the playlist names is finished.
  const QList<qint64> listed = listedSegments();
  if (listed.isEmpty()) return {};
  const qint64 last = *std::max_element(listed.begin(), listed.end());
  QList<qint64> numbers;
  for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("segment*.ts")}, QDir::Files)) {
    const std::optional<qint64> n = segmentNumber(name);
    if (n && *n <= last) numbers.append(*n);
  }
  std::sort(numbers.begin(), numbers.end());
  if (count >= 0 && numbers.size() > count) numbers = numbers.mid(numbers.size() - count);
  QList<HlsSegment> segments;
  for (qint64 n : numbers) {
    if (std::optional<QByteArray> bytes = readAll(segmentPath(n))) segments.append({1.0, std::move(*bytes)});
  }
  return segments;
}

QList<HlsSegment> recordHlsPattern(int seconds) {
  QTemporaryDir dir;
  if (!dir.isValid() || seconds <= 0) return {};
  GstElement* pipeline = makePatternPipeline(dir.path(), false, seconds, true);
  if (!pipeline) return {};
  QList<HlsSegment> segments;
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* done = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                  static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool finished = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
    if (done) gst_message_unref(done);
    gst_object_unref(bus);
    if (finished) {
      const std::optional<QByteArray> text = readAll(dir.filePath(QStringLiteral("index.m3u8")));
      double seconds = 1.0;
      for (const QByteArray& line : text.value_or(QByteArray()).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("#EXTINF:")) {
          seconds = trimmed.mid(8).split(',').first().toDouble();
        } else if (segmentNumber(QString::fromLatin1(trimmed))) {
          if (std::optional<QByteArray> bytes = readAll(dir.filePath(QString::fromLatin1(trimmed)))) {
            segments.append({seconds, std::move(*bytes)});
          }
        }
      }
    }
  }
  stopPipeline(pipeline);
  return segments;
}

QByteArray recordedPlaylist(const QList<HlsSegment>& segments) {
  double longest = 1.0;
  for (const HlsSegment& s : segments) longest = std::max(longest, s.seconds);
  QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-MEDIA-SEQUENCE:0\n";
  text += "#EXT-X-TARGETDURATION:" + QByteArray::number(static_cast<int>(std::ceil(longest))) + "\n";
  for (qsizetype i = 0; i < segments.size(); ++i) {
    text += "#EXTINF:" + QByteArray::number(segments[i].seconds, 'f', 3) + ",\n";
    text += "segment.ts?n=" + QByteArray::number(i) + "\n";
  }
  return text + "#EXT-X-ENDLIST\n";
}

void serveLiveHls(FakeService& service, const QString& folder, std::weak_ptr<const HlsPatternStream> stream) {
  service.on(QStringLiteral("GET"), folder + QStringLiteral("/index.m3u8"), [stream](const RecordedRequest&) {
    const std::shared_ptr<const HlsPatternStream> live = stream.lock();
    // The encoder's first second: the stand-in's thread waits for it rather
    // than answer a player a playlist with nothing in it.
    if (!live || !live->waitForPlaylist(5000)) return FakeReply::error(QStringLiteral("not found"), 404);
    return playlistReply(live->playlist().value_or(QByteArray()));
  });
  service.on(QStringLiteral("GET"), folder + QStringLiteral("/segment.ts"), [stream](const RecordedRequest& r) {
    const std::shared_ptr<const HlsPatternStream> live = stream.lock();
    const std::optional<qint64> n = requestedSegment(r);
    return segmentReply(live && n ? live->segment(*n) : std::nullopt);
  });
}

void serveRecordedHls(FakeService& service, const QString& folder, std::function<QList<HlsSegment>()> make) {
  struct Recording {
    std::function<QList<HlsSegment>()> make;
    std::optional<QList<HlsSegment>> segments;
    const QList<HlsSegment>& get() {
      if (!segments) segments = make();
      return *segments;
    }
  };
  auto recording = std::make_shared<Recording>(Recording{std::move(make), std::nullopt});
  service.on(QStringLiteral("GET"), folder + QStringLiteral("/index.m3u8"), [recording](const RecordedRequest&) {
    const QList<HlsSegment>& segments = recording->get();
    if (segments.isEmpty()) return FakeReply::error(QStringLiteral("not found"), 404);
    return playlistReply(recordedPlaylist(segments));
  });
  service.on(QStringLiteral("GET"), folder + QStringLiteral("/segment.ts"), [recording](const RecordedRequest& r) {
    const QList<HlsSegment>& segments = recording->get();
    const std::optional<qint64> n = requestedSegment(r);
    if (!n || *n >= segments.size()) return segmentReply(std::nullopt);
    return segmentReply(segments[*n].bytes);
  });
}

}  // namespace tavrune::testing
