#pragma once

#include "core/media_webrtc/gst_device_route.h"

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

// What a peer sends and where it plays.
struct GstPeerSettings {
  // Sends a 440 Hz tone instead of the microphone (tests, demos).
  bool testTone = false;
  // Decoded audio goes nowhere (tests, machines without an output).
  bool silentOutput = false;
  // The one address the ICE agent offers (a private test network); empty
  // lets it gather every local address.
  QString localAddress;
  // The label of the data channel the peer opens itself.
  QString dataLabel;
  // Publisher: the microphone element; none sends silence (no input
  // device), the room is then listen-only. Ignored with testTone.
  std::optional<GstElementChoice> input = GstElementChoice{QStringLiteral("autoaudiosrc"), QString()};
  // Subscriber: the playback element. Ignored with silentOutput.
  GstElementChoice output{QStringLiteral("autoaudiosink"), QString()};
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
  enum class Role { Publisher, Subscriber };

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
  // Why no microphone feeds it, empty while one does.
  const QString& inputProblem() const { return inputProblem_; }
  // Subscriber: plays through another element from now on.
  void setOutput(GstElementChoice output);

  void setMuted(bool muted);
  bool muted() const { return muted_; }
  // Playback volume of what a subscriber receives.
  void setVolume(double volume);
  // False when the own data channel is not open (yet), so nothing was sent.
  bool sendData(const QString& text);
  // Decoded audio buffers so far (subscriber).
  qint64 decodedBuffers() const { return decoded_.load(); }
  bool iceConnected() const { return iceConnected_; }

 Q_SIGNALS:
  void localDescription(const QString& type, const QString& sdp);
  void localCandidate(int mlineIndex, const QString& candidate);
  void dataReceived(const QString& text);
  void iceStateChanged(bool connected);
  // The connection cannot carry media any more (every ICE pair failed).
  void connectionLost(const QString& why);
  // The microphone element failed while running; silence is sent instead.
  void inputFailed(const QString& why);
  void failed(const QString& why);

 private:
  struct Native;
  void onOfferOrAnswerCreated(void* promise, bool offer);
  void onIncomingPad(void* pad);
  void watchChannel(GstWebRTCDataChannel* channel);
  void post(std::function<void()> fn);
  void onBusError(const QString& path, const QString& message);
  bool installSource(void* element, bool feedsInput, QString* why);
  void* makeSource(const std::optional<GstElementChoice>& input, QString* why);
  void* makeSink();

  Role role_;
  GstPeerSettings settings_;
  std::unique_ptr<Native> native_;
  bool muted_ = false;
  bool hasInput_ = false;
  QString inputProblem_;
  bool iceConnected_ = false;
  std::atomic<qint64> decoded_{0};
};

}  // namespace tavrune
