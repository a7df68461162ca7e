#pragma once

#include "core/media_webrtc/gst_device_route.h"
#include "core/media_webrtc/gst_playback_mix.h"
#include "core/voice_session/media_room_client.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstWebRTCDataChannel GstWebRTCDataChannel;

namespace tavrune {

// What a video publisher captures and how it encodes it.
struct GstVideoSettings {
  // "v4l2src" with the camera node, "ximagesrc", "pipewiresrc" or
  // "videotestsrc".
  GstElementChoice source;
  int width = 1280;
  int height = 720;
  int fps = 30;
  int maxBitrate = 1'700'000;
  // Screen captures: draw the pointer; the window to capture (X11 id).
  bool showCursor = true;
  QString window;
};

// How a publisher cleans and encodes the own voice: the voice-processing
// element's noise suppression, echo cancellation (against what the room
// plays, so only with a playback mix), gain control and high-pass filter,
// and the Opus encoder's bitrate and discontinuous transmission (silence
// sends next to nothing).
struct GstAudioProcessing {
  bool noiseSuppression = true;
  bool echoCancellation = false;
  bool gainControl = true;
  bool highPassFilter = false;
  int bitrate = 48'000;
  bool dtx = true;
  bool operator==(const GstAudioProcessing&) const = default;
};

// What a peer sends and where it plays.
struct GstPeerSettings {
  // Sends a 440 Hz tone instead of the microphone (tests, demos).
  bool testTone = false;
  // The room's playback mix goes nowhere (tests, machines without an
  // output).
  bool silentOutput = false;
  // The one address the ICE agent offers (a private test network); empty
  // lets it gather every local address.
  QString localAddress;
  // The label of the data channel the peer opens itself.
  QString dataLabel;
  // Publisher: the microphone element; none sends silence (no input
  // device), the room is then listen-only. Ignored with testTone.
  std::optional<GstElementChoice> input = GstElementChoice{QStringLiteral("autoaudiosrc"), QString()};
  // The playback mix's output element. Ignored with silentOutput.
  GstElementChoice output{QStringLiteral("autoaudiosink"), QString()};
  // Where a subscriber's decoded voice plays, and whose echo probe a
  // publisher's echo cancellation reads; a subscriber without one plays
  // nothing.
  std::shared_ptr<GstPlaybackMix> playback;
  // Cameras and screens send colour bars instead (tests, demos).
  bool testVideo = false;
  // Video publisher: what it sends.
  GstVideoSettings video;
  // Publisher: the voice's processing and encoding.
  GstAudioProcessing audio;
};

// One WebRTC connection over GStreamer's webrtcbin: a publisher sends Opus
// with the audio-level header extension and opens a data channel; a
// subscriber answers an offer, decodes what arrives and opens a data channel
// of its own so the server relays data to it. GStreamer calls back on its own
// threads; every callback is handed to the Qt thread before it touches this
// object.
class GstWebRtcPeer : public QObject {
  Q_OBJECT
 public:
  // A publisher sends the microphone and opens the data channel; a video
  // publisher sends one camera or screen in VP8.
  enum class Role { Publisher, VideoPublisher, Subscriber };

  GstWebRtcPeer(Role role, GstPeerSettings settings, QObject* parent = nullptr);
  ~GstWebRtcPeer() override;

  // Builds and starts the pipeline; false with a reason when an element is
  // missing.
  bool start(QString* why);
  // Publisher: emits localDescription with the offer.
  void createOffer();
  // Subscriber: takes the server's offer and emits localDescription with the
  // answer. Publisher: takes the server's answer.
  void setRemoteDescription(const QString& type, const QString& sdp);
  void addRemoteCandidate(int mlineIndex, const QString& candidate);

  // Publisher: captures from another element while the connection runs;
  // none sends silence. False (and silence) when the element cannot start.
  bool setInput(std::optional<GstElementChoice> input, QString* why = nullptr);
  // Whether a microphone (or the test tone) feeds the connection.
  bool hasInput() const { return hasInput_; }
  // A new input waits for the connection to come up.
  bool inputPending() const { return pendingInput_; }
  // Why no microphone feeds it, empty while one does.
  const QString& inputProblem() const { return inputProblem_; }
  // Publisher: applies new processing to the running chain (the encoder
  // takes its settings live; the processing element is replaced).
  void setAudioProcessing(const GstAudioProcessing& audio);
  // What the sending chain's elements are set to now; every processing
  // switch reads off when the processing element is not installed.
  GstAudioProcessing appliedAudioProcessing() const;
  // The echo probe the processing element compares against, empty while
  // it cancels no echo.
  QString appliedEchoProbe() const;

  void setMuted(bool muted);
  bool muted() const { return muted_; }
  // Playback volume of what a subscriber receives.
  void setVolume(double volume);
  // False when the own data channel is not open (yet), so nothing was sent.
  bool sendData(const QString& text);
  // Decoded audio buffers so far (subscriber).
  qint64 decodedBuffers() const { return decoded_.load(); }
  // Pictures so far and the newest one: what a subscriber decodes, what a
  // video publisher captures (the own preview).
  qint64 decodedFrames() const { return frames_.load(); }
  bool receivesVideo() const { return receivesVideo_; }
  std::optional<VideoFrame> latestFrame() const;
  bool iceConnected() const { return iceConnected_; }

 Q_SIGNALS:
  void localDescription(const QString& type, const QString& sdp);
  void localCandidate(int mlineIndex, const QString& candidate);
  void dataReceived(const QString& text);
  // The connection cannot carry media any more (every ICE pair failed, or no
  // session could be negotiated).
  void connectionLost(const QString& why);
  // The microphone element failed while running; silence is sent instead.
  void inputFailed(const QString& why);
  // An input that waited for the connection is in place (or failed).
  void inputChanged();
  // A new picture arrived (subscriber) or was captured (video publisher).
  void frameReady();
  // The first video stream arrived (subscriber).
  void videoStarted();

 private:
  struct Native;
  void onOfferOrAnswerCreated(void* promise, bool offer);
  void onIncomingPad(void* pad);
  void watchChannel(GstWebRTCDataChannel* channel);
  void post(std::function<void()> fn);
  void onBusError(const QString& path, const QString& message);
  bool installSource(void* element, bool feedsInput, QString* why);
  void* makeSource(const std::optional<GstElementChoice>& input, QString* why);
  void retireSource();
  bool buildVideoSender(QString* why);
  void onIncomingVideoPad(void* pad);
  void storeFrame(int width, int height, const void* data, qsizetype bytes);

  Role role_;
  GstPeerSettings settings_;
  std::unique_ptr<Native> native_;
  bool muted_ = false;
  bool hasInput_ = false;
  bool pendingInput_ = false;
  QString inputProblem_;
  bool iceConnected_ = false;
  std::atomic<qint64> decoded_{0};
  std::atomic<qint64> frames_{0};
  std::atomic<bool> framePosted_{false};
  bool receivesVideo_ = false;
};

}  // namespace tavrune
