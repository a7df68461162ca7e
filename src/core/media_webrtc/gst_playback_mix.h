#pragma once

#include "core/media_webrtc/gst_device_route.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <atomic>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;
typedef struct _GstCaps GstCaps;

namespace tavrune {

class GstPlaybackInput;

// Where a room's remote voices play: one mixer into one output, through the
// one echo probe that the own voice's processing element compares the
// microphone against. Echo cancellation needs every played sound to pass
// that probe, which voices playing on outputs of their own would not.
// Inputs come and go while it plays; a silent input keeps it running (and
// the probe fed) while nobody speaks.
class GstPlaybackMix : public std::enable_shared_from_this<GstPlaybackMix> {
 public:
  struct Settings {
    // The mix goes nowhere (tests, machines without an output).
    bool silentOutput = false;
    GstElementChoice output{QStringLiteral("autoaudiosink"), QString()};
  };

  // A running mix; null with the reason when an element is missing.
  static std::shared_ptr<GstPlaybackMix> start(const Settings& settings, QString* why);
  ~GstPlaybackMix();
  GstPlaybackMix(const GstPlaybackMix&) = delete;
  GstPlaybackMix& operator=(const GstPlaybackMix&) = delete;

  // The echo probe's name, which the voice-processing element is given;
  // empty where the probe's plugin is missing (no echo cancellation).
  const QString& echoProbe() const { return probeName_; }
  // Plays through another element from now on.
  void setOutput(GstElementChoice output);
  // What every voice is converted to before it is mixed in (a new
  // reference).
  static GstCaps* voiceCaps();
  // A voice to mix in, in voiceCaps(); it leaves the mix when the last
  // reference to it goes. Null when the mix cannot take it.
  std::shared_ptr<GstPlaybackInput> addInput();

  // What a test reads: the voices mixed now, the element factories from the
  // mixer to the output in order, and how many buffers reached the output,
  // all of them and those with sound in them (not silence).
  int inputCount() const { return inputs_.load(); }
  QStringList chain() const;
  qint64 playedBuffers() const { return played_.load(); }
  qint64 audibleBuffers() const { return audible_.load(); }

 private:
  friend class GstPlaybackInput;
  GstPlaybackMix() = default;
  bool build(const Settings& settings, QString* why);
  GstElement* makeSink(const GstElementChoice& output) const;

  bool silentOutput_ = false;
  GstElement* pipeline_ = nullptr;
  GstElement* mixer_ = nullptr;
  // The last element before the output, which the output swap relinks.
  GstElement* tail_ = nullptr;
  GstElement* sink_ = nullptr;
  QString probeName_;
  std::atomic<int> inputs_{0};
  std::atomic<qint64> played_{0};
  std::atomic<qint64> audible_{0};
};

// One voice in a playback mix.
class GstPlaybackInput {
 public:
  ~GstPlaybackInput();
  GstPlaybackInput(const GstPlaybackInput&) = delete;
  GstPlaybackInput& operator=(const GstPlaybackInput&) = delete;
  // Mixes in a decoded buffer, from one thread at a time. The buffer stays
  // the caller's.
  void push(GstBuffer* buffer);

 private:
  friend class GstPlaybackMix;
  GstPlaybackInput(std::shared_ptr<GstPlaybackMix> mix, GstElement* source);

  std::shared_ptr<GstPlaybackMix> mix_;
  GstElement* source_ = nullptr;
  // Where the next buffer starts on the mix's running time (none yet).
  quint64 next_ = ~quint64(0);
};

}  // namespace tavrune
