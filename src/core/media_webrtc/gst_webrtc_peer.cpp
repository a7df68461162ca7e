/*
 * Runs one webrtcbin pipeline that sends a microphone, sends video or plays what others send,
 * depending on the role. start() builds the pipeline and must succeed first, because the session
 * calls act on the webrtcbin it makes. Descriptions and candidates enter through the setters and
 * leave as signals. GStreamer calls back on its own threads, so results go through post() to the
 * object's thread, while the newest picture is kept under a lock. The microphone source can be
 * exchanged on a running pipeline, and a silent source takes its place when it fails.
 */
#include "core/media_webrtc/gst_webrtc_peer.h"

#include <QCoreApplication>
#include <QMetaObject>

// GLib names struct fields "signals"; Qt may have a macro of that name.
#pragma push_macro("signals")
#undef signals
#include <gst/audio/gstaudiometa.h>
#include <gst/gst.h>
#include <gst/rtp/rtp.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>
#undef GST_USE_UNSTABLE_API
#pragma pop_macro("signals")

#include "core/media_webrtc/gst_remote_video.h"
#include "core/media_webrtc/gst_runtime.h"

#include <functional>
#include <mutex>
#include <utility>

namespace tavrune {

namespace {

// The payload types are set both on the payloader and in the caps filter behind it; the two must
// agree or the chain cannot negotiate.
constexpr guint kOpusPayloadType = 111;
constexpr guint kVp8PayloadType = 96;
constexpr guint kAudioLevelExtensionId = 1;
const char* const kAudioLevelUri = "urn:ietf:params:rtp-hdrext:ssrc-audio-level";

// Keeps only the first name that failed, so a caller can make a whole batch of elements and check
// `missing` once. A null `missing` is allowed.
GstElement* makeElement(const char* factory, const char* name, QString* missing) {
  GstElement* e = gst_element_factory_make(factory, name);
  if (!e && missing && missing->isEmpty()) *missing = QString::fromLatin1(factory);
  return e;
}

// Runs while the chain is built and again from setAudioProcessing() on the running encoder, which
// takes both values without a restart.
void applyOpusSettings(GstElement* encoder, const GstAudioProcessing& audio) {
  g_object_set(encoder, "bitrate", audio.bitrate, "dtx", audio.dtx ? TRUE : FALSE, nullptr);
}

// The voice-processing element, or null where the plugin is missing. Echo
// cancellation compares the microphone with what the echo probe `probe`
// saw played; without a probe it stays off, as the element would refuse to
// start. The probe runs on the playback's own pipeline and clock, so the
// element finds the delay between the two itself.
GstElement* makeVoiceProcessing(const GstAudioProcessing& audio, const QString& probe) {
  GstElement* dsp = gst_element_factory_make("webrtcdsp", nullptr);
  if (!dsp) return nullptr;
  const bool echo = audio.echoCancellation && !probe.isEmpty();
  g_object_set(dsp, "echo-cancel", echo ? TRUE : FALSE, "noise-suppression", audio.noiseSuppression ? TRUE : FALSE,
               "gain-control", audio.gainControl ? TRUE : FALSE, "high-pass-filter",
               audio.highPassFilter ? TRUE : FALSE, nullptr);
  if (echo) {
    g_object_set(dsp, "probe", probe.toUtf8().constData(), nullptr);
    // Asked for first, because setting a property the element does not have only logs a warning.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(dsp), "delay-agnostic")) {
      g_object_set(dsp, "delay-agnostic", TRUE, nullptr);
    }
  }
  return dsp;
}

// Without a playback mix the name is empty, which makeVoiceProcessing() takes as no echo
// cancellation.
QString gstPeerEchoProbe(const GstPeerSettings& settings) {
  return settings.playback ? settings.playback->echoProbe() : QString();
}

bool gstBoolProperty(GstElement* element, const char* name) {
  // GLib writes a gboolean, which is as wide as an int, so the address of a C++ bool must not be
  // passed here.
  gboolean value = FALSE;
  g_object_get(element, name, &value, nullptr);
  return value;
}

// The level element stamps digital silence (a muted microphone) with a level
// above the 0..127 -dBov of the audio-level extension. The extension writes
// it into seven bits next to the voice flag, so the server reads loud voice
// and a muted speaker keeps "talking" for everyone. Such a level is silence.
GstPadProbeReturn gstPeerClampAudioLevel(GstPad*, GstPadProbeInfo* info, gpointer) {
  // Looked up by name: the level element registers the type, and only the
  // struct of the audio library is used here, not its functions.
  static const GType levelApi = g_type_from_name("GstAudioLevelMetaAPI");
  // Zero means nobody has registered the type yet, so the buffer cannot carry such a meta.
  if (levelApi == 0) return GST_PAD_PROBE_OK;
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  auto* meta = reinterpret_cast<GstAudioLevelMeta*>(gst_buffer_get_meta(buffer, levelApi));
  // 127 is the quietest level the extension can express and passes untouched. A level of 200,
  // whose low seven bits alone would read as 72, is set to 127 with the voice flag cleared.
  if (!meta || meta->level <= 127) return GST_PAD_PROBE_OK;
  if (!gst_buffer_is_writable(buffer)) {
    // This gives up the old buffer and returns a copy, so the probe info must be pointed at the
    // new one. The meta is looked up again because the earlier pointer belongs to the old buffer.
    buffer = gst_buffer_make_writable(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    meta = reinterpret_cast<GstAudioLevelMeta*>(gst_buffer_get_meta(buffer, levelApi));
    if (!meta) return GST_PAD_PROBE_OK;
  }
  meta->level = 127;
  meta->voice_activity = FALSE;
  return GST_PAD_PROBE_OK;
}

// A microphone that fails ends its stream; the connection outlives it, so
// its end never reaches the encoder.
GstPadProbeReturn gstPeerDropEndOfStream(GstPad*, GstPadProbeInfo* info, gpointer) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  // Only the end of stream is dropped. Caps and segment events take the same way and must pass, or
  // the chain behind could not negotiate.
  return event && GST_EVENT_TYPE(event) == GST_EVENT_EOS ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

// The path names every parent in turn, so the path of an element inside a bin begins with the path
// of that bin. onBusError() relies on this to recognise errors from within the source.
QString gstPeerPath(GstObject* object) {
  gchar* path = gst_object_get_path_string(object);
  const QString text = QString::fromUtf8(path);
  g_free(path);
  return text;
}

}  // namespace

// The element pointers are borrowed: the pipeline owns the elements once they are added to it. The
// pipeline and the data channels are references held here, which the destructor drops.
struct GstWebRtcPeer::Native {
  GstElement* pipeline = nullptr;
  GstElement* webrtc = nullptr;
  GstElement* source = nullptr;
  // Kept as text so that onBusError() can match an error to the source without touching the
  // element, which may be gone by then.
  QString sourcePath;
  GstElement* afterSource = nullptr;
  GstElement* micVolume = nullptr;
  GstElement* resample = nullptr;
  GstElement* dsp = nullptr;
  GstElement* afterDsp = nullptr;
  GstElement* encoder = nullptr;
  GstElement* playbackVolume = nullptr;
  // The voices this subscriber mixes into the room's playback; they leave
  // it once the pipeline has stopped.
  std::mutex inputsLock;
  // The handoff callbacks hold plain pointers to these inputs, so an entry must outlive the
  // streaming threads.
  QList<std::shared_ptr<GstPlaybackInput>> playbackInputs;
  // Guards `frame`, which storeFrame() replaces on a streaming thread while latestFrame() copies
  // it on the caller's.
  mutable std::mutex frameLock;
  VideoFrame frame;
  GstWebRTCDataChannel* ownChannel = nullptr;
  QList<GstWebRTCDataChannel*> remoteChannels;
};

GstWebRtcPeer::GstWebRtcPeer(Role role, GstPeerSettings settings, QObject* parent)
    : QObject(parent), role_(role), settings_(std::move(settings)), native_(std::make_unique<Native>()) {
  ensureGstInitialised();
}

// The order matters. The bus handler goes first, so an error raised during shutdown no longer
// reaches this object. Setting the pipeline to NULL then stops the streaming threads that call
// into it. Only after that are the signal handlers, channels and pipeline released, and the
// playback inputs go last, together with native_.
GstWebRtcPeer::~GstWebRtcPeer() {
  if (native_->pipeline) {
    GstBus* bus = gst_element_get_bus(native_->pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_element_set_state(native_->pipeline, GST_STATE_NULL);
    if (native_->webrtc) g_signal_handlers_disconnect_by_data(native_->webrtc, this);
    if (native_->ownChannel) {
      g_signal_handlers_disconnect_by_data(native_->ownChannel, this);
      g_object_unref(native_->ownChannel);
    }
    for (GstWebRTCDataChannel* c : native_->remoteChannels) {
      g_signal_handlers_disconnect_by_data(c, this);
      g_object_unref(c);
    }
    gst_object_unref(native_->pipeline);
  }
}

// Queues `fn` to the object's thread and returns at once, so it can be called from any streaming
// thread. That thread needs a running event loop. If the object is destroyed first, `fn` does not
// run, which is why the callers may capture a plain pointer to it.
void GstWebRtcPeer::post(std::function<void()> fn) {
  QPointer<GstWebRtcPeer> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, fn = std::move(fn)] {
        if (self) fn();
      },
      Qt::QueuedConnection);
}

// Connects the bus handler and the webrtcbin signals before the pipeline plays, so no early error
// or candidate is missed. On failure it returns false and writes the reason to `why`, which must
// not be null. What was built by then stays in native_ for the destructor to take down.
bool GstWebRtcPeer::start(QString* why) {
  QString missing;
  Native& n = *native_;
  n.pipeline = gst_pipeline_new(nullptr);
  n.webrtc = makeElement("webrtcbin", "webrtc", &missing);
  if (!n.webrtc) {
    *why = QStringLiteral("missing GStreamer element: ") + missing;
    return false;
  }
  // All media and the data channel share one transport, so there is a single ICE connection to set
  // up.
  g_object_set(n.webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
  gst_bin_add(GST_BIN(n.pipeline), n.webrtc);
  // Errors come on streaming threads; nothing else on the bus is read.
  GstBus* bus = gst_element_get_bus(n.pipeline);
  // The handler runs on whichever thread posted the message. It therefore copies the text and path
  // out and leaves the reaction to the object's thread, because replacing the source from its own
  // thread would wait for itself. Returning GST_BUS_DROP leaves the message to the handler, which
  // has to unref it.
  gst_bus_set_sync_handler(
      bus,
      +[](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
          auto* self = static_cast<GstWebRtcPeer*>(data);
          GError* error = nullptr;
          gst_message_parse_error(message, &error, nullptr);
          const QString text = error ? QString::fromUtf8(error->message) : QString();
          if (error) g_error_free(error);
          const QString path = gstPeerPath(GST_MESSAGE_SRC(message));
          self->post([self, path, text] { self->onBusError(path, text); });
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
      },
      this, nullptr);
  gst_object_unref(bus);

  // The ICE agent: no UPnP discovery (it multicasts on the network), and only
  // the given address when there is one.
  GstWebRTCICE* ice = nullptr;
  g_object_get(n.webrtc, "ice-agent", &ice, nullptr);
  if (ice) {
    // Both properties are looked up before use, so an ICE object without them keeps its defaults.
    // g_object_get() returns references, which are dropped again below.
    if (GObjectClass* klass = G_OBJECT_GET_CLASS(ice); g_object_class_find_property(klass, "agent")) {
      GObject* agent = nullptr;
      g_object_get(ice, "agent", &agent, nullptr);
      if (agent) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp")) g_object_set(agent, "upnp", FALSE, nullptr);
        g_object_unref(agent);
      }
    }
    if (!settings_.localAddress.isEmpty()) {
      gboolean added = FALSE;
      g_signal_emit_by_name(ice, "add-local-ip-address", settings_.localAddress.toUtf8().constData(), &added);
    }
    gst_object_unref(ice);
  }

  g_signal_connect(n.webrtc, "on-ice-candidate",
                   G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer data) {
                     auto* self = static_cast<GstWebRtcPeer*>(data);
                     // The string belongs to the signal and is gone when the posted call runs, so
                     // it is copied here.
                     const QString text = QString::fromUtf8(candidate);
                     const int index = static_cast<int>(mline);
                     self->post([self, index, text] { Q_EMIT self->localCandidate(index, text); });
                   }),
                   this);
  g_signal_connect(n.webrtc, "notify::ice-connection-state",
                   G_CALLBACK(+[](GstElement* webrtc, GParamSpec*, gpointer data) {
                     auto* self = static_cast<GstWebRtcPeer*>(data);
                     GstWebRTCICEConnectionState state = GST_WEBRTC_ICE_CONNECTION_STATE_NEW;
                     g_object_get(webrtc, "ice-connection-state", &state, nullptr);
                     // Connected and completed both count as up, so a step from one to the other
                     // changes nothing further down.
                     const bool up = state == GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED ||
                                     state == GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED;
                     const bool failed = state == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED;
                     self->post([self, up, failed] {
                       if (failed) {
                         self->iceConnected_ = false;
                         Q_EMIT self->connectionLost(QStringLiteral("ICE failed"));
                         return;
                       }
                       // Repeated notices of the same kind end here. A drop that is not a failure
                       // only clears the flag: it emits nothing, but setInput() waits again until
                       // the connection is back.
                       if (self->iceConnected_ == up) return;
                       self->iceConnected_ = up;
                       // Carries out a switch that setInput() put off. It reads the stored choice,
                       // so after several requests made while waiting only the last one is
                       // installed.
                       if (up && self->pendingInput_) {
                         self->setInput(self->settings_.input);
                         Q_EMIT self->inputChanged();
                       }
                     });
                   }),
                   this);
  g_signal_connect(n.webrtc, "on-data-channel",
                   G_CALLBACK(+[](GstElement*, GstWebRTCDataChannel* channel, gpointer data) {
                     auto* self = static_cast<GstWebRtcPeer*>(data);
                     // This reference is the one the destructor drops. The handler is attached
                     // right away on this thread, so messages that come before the posted append
                     // runs are still received.
                     g_object_ref(channel);
                     self->watchChannel(channel);
                     self->post([self, channel] { self->native_->remoteChannels.append(channel); });
                   }),
                   this);

  if (role_ == Role::Publisher) {
    // The finished chain runs source, convert, resample, voice processing, convert, volume, level,
    // encoder, payloader, caps filter and webrtcbin. The level is measured behind the volume, so a
    // muted microphone is reported to the server as silence.
    GstElement* convert = makeElement("audioconvert", nullptr, &missing);
    GstElement* resample = makeElement("audioresample", nullptr, &missing);
    GstElement* afterDsp = makeElement("audioconvert", nullptr, &missing);
    n.micVolume = makeElement("volume", nullptr, &missing);
    GstElement* level = makeElement("level", nullptr, &missing);
    GstElement* encoder = makeElement("opusenc", nullptr, &missing);
    GstElement* payloader = makeElement("rtpopuspay", nullptr, &missing);
    GstElement* caps = makeElement("capsfilter", nullptr, &missing);
    if (!missing.isEmpty()) {
      *why = QStringLiteral("missing GStreamer element: ") + missing;
      return false;
    }
    // The audio level of each buffer rides in the header extension, from
    // which the server tells who is talking.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(level), "audio-level-meta")) {
      g_object_set(level, "audio-level-meta", TRUE, nullptr);
    }
    // The level travels in the buffer's meta, and the bus handler would throw the messages away
    // anyway.
    g_object_set(level, "post-messages", FALSE, nullptr);
    GstPad* measured = gst_element_get_static_pad(level, "src");
    gst_pad_add_probe(measured, GST_PAD_PROBE_TYPE_BUFFER, gstPeerClampAudioLevel, nullptr, nullptr);
    gst_object_unref(measured);
    // One random value is used for the payloader and for the caps filter; two different ones could
    // not be negotiated.
    const guint ssrc = g_random_int();
    g_object_set(payloader, "pt", kOpusPayloadType, "ssrc", ssrc, nullptr);
    // The server wants stereo Opus and an ssrc line in the offer.
    GstCaps* rtpCaps = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                           G_TYPE_STRING, "OPUS", "payload", G_TYPE_INT, kOpusPayloadType,
                                           "clock-rate", G_TYPE_INT, 48000, "encoding-params", G_TYPE_STRING, "2",
                                           "ssrc", G_TYPE_UINT, ssrc, nullptr);
    // Null when no installed extension handles this URI. The voice is then sent without its level.
    if (GstRTPHeaderExtension* ext = gst_rtp_header_extension_create_from_uri(kAudioLevelUri)) {
      gst_rtp_header_extension_set_id(ext, kAudioLevelExtensionId);
      g_signal_emit_by_name(payloader, "add-extension", ext);
      // The payloader announces the extension with its attributes (direction,
      // "vad=on"), not as the bare URI; a filter spelling it differently
      // refuses the payloader's caps and the source stops before the first
      // packet. The extension writes its own entry, so both always agree.
      gst_rtp_header_extension_set_caps_from_attributes(ext, rtpCaps);
      gst_object_unref(ext);
    }
    g_object_set(caps, "caps", rtpCaps, nullptr);
    gst_caps_unref(rtpCaps);
    applyOpusSettings(encoder, settings_.audio);
    n.resample = resample;
    n.afterDsp = afterDsp;
    n.encoder = encoder;
    // The voice processing sits before the volume, so a muted microphone
    // still trains the noise model; without the element the voice goes
    // through as it is.
    n.dsp = makeVoiceProcessing(settings_.audio, gstPeerEchoProbe(settings_));
    gst_bin_add_many(GST_BIN(n.pipeline), convert, resample, afterDsp, n.micVolume, level, encoder, payloader, caps,
                     nullptr);
    if (n.dsp) gst_bin_add(GST_BIN(n.pipeline), n.dsp);
    const bool processed = n.dsp ? gst_element_link_many(resample, n.dsp, afterDsp, nullptr)
                                 : gst_element_link(resample, afterDsp);
    if (!processed || !gst_element_link(convert, resample) ||
        !gst_element_link_many(afterDsp, n.micVolume, level, encoder, payloader, caps, nullptr) ||
        !gst_element_link(caps, n.webrtc)) {
      *why = QStringLiteral("cannot link the sending chain");
      return false;
    }
    // setMuted() may have been called before the volume element existed. Its wish is applied here,
    // before the first buffer.
    g_object_set(n.micVolume, "mute", muted_ ? TRUE : FALSE, nullptr);
    // Must be set before installSource(), which refuses to work without an element to link to.
    n.afterSource = convert;
    QString inputWhy;
    auto* source = static_cast<GstElement*>(makeSource(settings_.input, &inputWhy));
    // A microphone that cannot be made or linked does not fail the start. The reason is kept in
    // inputProblem_ and a silent source goes in, so the stream still exists and setInput() can
    // replace it later.
    if (!source || !installSource(source, settings_.testTone || settings_.input.has_value(), &inputWhy)) {
      inputProblem_ = inputWhy;
      installSource(makeSource(std::nullopt, nullptr), settings_.testTone, nullptr);
    }
    // With no input chosen, the silent source installs without an error, so the reason has to be
    // filled in here.
    if (!hasInput_ && inputProblem_.isEmpty()) inputProblem_ = QStringLiteral("no input device");
  } else if (role_ == Role::VideoPublisher) {
    if (!buildVideoSender(why)) return false;
  } else {
    // A subscriber has nothing to build yet. Its chains are made when webrtcbin adds a pad for an
    // incoming stream.
    g_signal_connect(n.webrtc, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
                       static_cast<GstWebRtcPeer*>(data)->onIncomingPad(pad);
                     }),
                     this);
  }

  if (gst_element_set_state(n.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // A microphone the sound server refuses fails the whole start; without
    // it the connection still carries silence, data and what others send.
    if (role_ != Role::Publisher || !hasInput_) {
      *why = QStringLiteral("the media pipeline did not start");
      return false;
    }
    // Takes the half-started pipeline down completely before the source is exchanged, so the
    // second attempt starts from a clean state.
    gst_element_set_state(n.pipeline, GST_STATE_NULL);
    inputProblem_ = QStringLiteral("the microphone did not start");
    installSource(makeSource(std::nullopt, nullptr), settings_.testTone, nullptr);
    if (gst_element_set_state(n.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      *why = QStringLiteral("the media pipeline did not start");
      return false;
    }
  }
  // webrtcbin makes a data channel only after it has left the NULL state, so this follows the
  // state change. An offer created after start() then already contains the data section.
  if (role_ == Role::Publisher) {
    GstWebRTCDataChannel* channel = nullptr;
    g_signal_emit_by_name(n.webrtc, "create-data-channel", settings_.dataLabel.toUtf8().constData(), nullptr, &channel);
    if (channel) {
      n.ownChannel = channel;
      watchChannel(channel);
    }
  }
  return true;
}

// The handler gets `this` as its data, which is what lets the destructor disconnect it. It runs on
// a GStreamer thread, so the text is copied before it is posted.
void GstWebRtcPeer::watchChannel(GstWebRTCDataChannel* channel) {
  g_signal_connect(channel, "on-message-string", G_CALLBACK(+[](GstWebRTCDataChannel*, gchar* text, gpointer data) {
                     auto* self = static_cast<GstWebRtcPeer*>(data);
                     const QString message = QString::fromUtf8(text);
                     self->post([self, message] { Q_EMIT self->dataReceived(message); });
                   }),
                   this);
}

// Source, convert, scale, rate and a caps filter feed a tee. One branch is encoded and sent
// through webrtcbin, the other goes through a picture chain into storeFrame() as the own preview.
// Returns false with the reason in `why` when an element is missing or a link fails.
bool GstWebRtcPeer::buildVideoSender(QString* why) {
  Native& n = *native_;
  const GstVideoSettings& v = settings_.video;
  QString missing;
  GstElement* src = settings_.testVideo ? makeElement("videotestsrc", nullptr, &missing)
                                        : makeElement(v.source.factory.toUtf8().constData(), nullptr, &missing);
  GstElement* convert = makeElement("videoconvert", nullptr, &missing);
  GstElement* scale = makeElement("videoscale", nullptr, &missing);
  GstElement* rate = makeElement("videorate", nullptr, &missing);
  GstElement* raw = makeElement("capsfilter", nullptr, &missing);
  GstElement* split = makeElement("tee", nullptr, &missing);
  // Each branch behind the tee has a queue and with it a thread of its own. Without them the tee
  // would push to one branch after the other, and slow encoding would stall the preview.
  GstElement* toEncoder = makeElement("queue", nullptr, &missing);
  GstElement* toPreview = makeElement("queue", nullptr, &missing);
  GstElement* encoder = makeElement("vp8enc", nullptr, &missing);
  GstElement* payloader = makeElement("rtpvp8pay", nullptr, &missing);
  GstElement* caps = makeElement("capsfilter", nullptr, &missing);
  if (!missing.isEmpty()) {
    *why = QStringLiteral("missing GStreamer element: ") + missing;
    return false;
  }
  GObjectClass* srcClass = G_OBJECT_GET_CLASS(src);
  if (settings_.testVideo) {
    g_object_set(src, "is-live", TRUE, "pattern", 0 /* colour bars */, nullptr);
  } else {
    // The factory comes from the settings and may be a camera or a screen source, so each property
    // is set only where the element has it.
    if (!v.source.device.isEmpty() && g_object_class_find_property(srcClass, "device")) {
      g_object_set(src, "device", v.source.device.toUtf8().constData(), nullptr);
    }
    if (g_object_class_find_property(srcClass, "show-pointer")) g_object_set(src, "show-pointer", v.showCursor, nullptr);
    if (!v.window.isEmpty() && g_object_class_find_property(srcClass, "xid")) {
      // toULong() answers 0 for text that is not a plain decimal number.
      g_object_set(src, "xid", static_cast<gulong>(v.window.toULong()), nullptr);
    }
    if (g_object_class_find_property(srcClass, "use-damage")) g_object_set(src, "use-damage", FALSE, nullptr);
  }
  // Fixes size and rate, so the scaler and rate converter in front have to deliver exactly this.
  // At 30 frames per second the caps say 30/1, and the key frame distance below is 90 frames, or
  // three seconds.
  GstCaps* rawCaps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, v.width, "height", G_TYPE_INT, v.height,
                                         "framerate", GST_TYPE_FRACTION, v.fps, 1, nullptr);
  g_object_set(raw, "caps", rawCaps, nullptr);
  gst_caps_unref(rawCaps);
  // Real-time encoding at the preset's rate; a key frame every few seconds
  // lets a late subscriber start without asking.
  g_object_set(encoder, "deadline", static_cast<gint64>(1), "target-bitrate", v.maxBitrate, "keyframe-max-dist",
               v.fps * 3, "error-resilient", 1, "cpu-used", 4, nullptr);
  const guint ssrc = g_random_int();
  g_object_set(payloader, "pt", kVp8PayloadType, "ssrc", ssrc, nullptr);
  GstCaps* rtpCaps = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name",
                                         G_TYPE_STRING, "VP8", "payload", G_TYPE_INT, kVp8PayloadType, "clock-rate",
                                         G_TYPE_INT, 90000, "ssrc", G_TYPE_UINT, ssrc, nullptr);
  g_object_set(caps, "caps", rtpCaps, nullptr);
  gst_caps_unref(rtpCaps);
  // The own preview takes the newest captured picture and never holds the
  // encoder back: its queue drops old pictures instead of waiting.
  g_object_set(toPreview, "leaky", 2 /* downstream */, "max-size-buffers", 1u, "max-size-bytes", 0u,
               "max-size-time", static_cast<guint64>(0), nullptr);
  gst_bin_add_many(GST_BIN(n.pipeline), src, convert, scale, rate, raw, split, toEncoder, toPreview, encoder,
                   payloader, caps, nullptr);
  // The callback runs on a streaming thread and uses `this`. That holds because the destructor
  // stops the pipeline before the object goes.
  GstPad* preview = addPictureChain(n.pipeline, [this](int width, int height, const void* rgba, qsizetype bytes) {
    storeFrame(width, height, rgba, bytes);
  });
  GstPad* previewOut = gst_element_get_static_pad(toPreview, "src");
  const bool previewLinked = preview && gst_pad_link(previewOut, preview) == GST_PAD_LINK_OK;
  gst_object_unref(previewOut);
  if (preview) gst_object_unref(preview);
  if (!previewLinked || !gst_element_link_many(src, convert, scale, rate, raw, split, nullptr) ||
      !gst_element_link_many(split, toEncoder, encoder, payloader, caps, nullptr) ||
      !gst_element_link(split, toPreview) || !gst_element_link(caps, n.webrtc)) {
    *why = QStringLiteral("cannot link the video chain");
    return false;
  }
  // Set without a fallback behind it: a video source that does not start makes start() fail.
  hasInput_ = true;
  return true;
}

void GstWebRtcPeer::onIncomingVideoPad(void* padPointer) {
  auto* pad = static_cast<GstPad*>(padPointer);
  GstPad* chainPad = addRemoteVideoChain(native_->pipeline, [this](int width, int height, const void* rgba, qsizetype bytes) {
    storeFrame(width, height, rgba, bytes);
  });
  // Without the VP8 elements the pad stays unlinked and videoStarted() is not emitted.
  if (!chainPad) return;
  gst_pad_link(pad, chainPad);
  gst_object_unref(chainPad);
  // The flag is read and written only in posted calls, so it needs no lock. A second video pad
  // does not announce the video again.
  post([this] {
    if (receivesVideo_) return;
    receivesVideo_ = true;
    Q_EMIT videoStarted();
  });
}

void GstWebRtcPeer::storeFrame(int width, int height, const void* data, qsizetype bytes) {
  // The chain scales anything larger down; a picture that still claims more
  // is not copied.
  if (width > kMaxRemoteVideoSide || height > kMaxRemoteVideoSide) return;
  // Rows of RGBA are packed for the sizes the encoder produces (multiples
  // of four bytes); anything else is skipped rather than drawn skewed.
  if (bytes < static_cast<qsizetype>(width) * height * 4) return;
  {
    // The copy takes exactly the packed size, 3,686,400 bytes for 1280x720, and leaves out
    // anything behind it. The source memory is unmapped after this returns, so the picture cannot
    // just point to it.
    std::lock_guard<std::mutex> lock(native_->frameLock);
    native_->frame.width = width;
    native_->frame.height = height;
    native_->frame.rgba = QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(width) * height * 4);
  }
  ++frames_;
  // One notice in flight at a time: a slow UI thread sees the newest
  // picture, not a queue of old ones.
  if (!framePosted_.exchange(true)) {
    post([this] {
      // Cleared before the signal goes out: a picture that arrives while the receivers are still
      // at work then posts a notice of its own instead of being overlooked.
      framePosted_ = false;
      Q_EMIT frameReady();
    });
  }
}

// Empty until the first picture is stored. The returned frame shares its bytes with the stored
// one, but storeFrame() puts a new array in place and does not write into the old, so the caller's
// copy stays as it is.
std::optional<VideoFrame> GstWebRtcPeer::latestFrame() const {
  std::lock_guard<std::mutex> lock(native_->frameLock);
  if (native_->frame.rgba.isEmpty()) return std::nullopt;
  return native_->frame;
}

void GstWebRtcPeer::onIncomingPad(void* padPointer) {
  auto* pad = static_cast<GstPad*>(padPointer);
  // webrtcbin also reports the sink pads it gets for sending; only source pads carry incoming
  // media.
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
  Native& n = *native_;
  GstCaps* padCaps = gst_pad_get_current_caps(pad);
  // A new pad may not have its caps set yet, so what it could carry is asked instead. If neither
  // says "video", the stream is handled as a voice.
  if (!padCaps) padCaps = gst_pad_query_caps(pad, nullptr);
  bool video = false;
  if (padCaps && gst_caps_get_size(padCaps) > 0) {
    video = g_strcmp0(gst_structure_get_string(gst_caps_get_structure(padCaps, 0), "media"), "video") == 0;
  }
  if (padCaps) gst_caps_unref(padCaps);
  if (video) {
    onIncomingVideoPad(pad);
    return;
  }
  // The voice is decoded here and played in the room's mix, at its own
  // volume.
  const std::shared_ptr<GstPlaybackInput> input = settings_.playback ? settings_.playback->addInput() : nullptr;
  GstElement* depay = gst_element_factory_make("rtpopusdepay", nullptr);
  GstElement* decoder = gst_element_factory_make("opusdec", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* volume = gst_element_factory_make("volume", nullptr);
  GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
  GstElement* handoff = gst_element_factory_make("fakesink", nullptr);
  GstElement* chain[] = {depay, decoder, convert, resample, volume, caps, handoff};
  // One missing element, or no playback input, ends the whole attempt. Nothing has been added to
  // the pipeline yet, so everything that was made is released here, and the input leaves the mix
  // as its last reference goes.
  for (GstElement* e : chain) {
    if (e && input) continue;
    for (GstElement* other : chain) {
      if (other) gst_object_unref(other);
    }
    return;
  }
  GstCaps* voice = GstPlaybackMix::voiceCaps();
  g_object_set(caps, "caps", voice, nullptr);
  gst_caps_unref(voice);
  // Paced by the connection's jitter buffer; the mix keeps the time.
  g_object_set(handoff, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
  // The signal holds only a plain pointer. The entry added to playbackInputs below keeps the input
  // alive until the pipeline has stopped.
  g_signal_connect(handoff, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
                     static_cast<GstPlaybackInput*>(data)->push(buffer);
                   }),
                   input.get());
  {
    std::lock_guard<std::mutex> lock(n.inputsLock);
    n.playbackInputs.append(input);
  }
  gst_bin_add_many(GST_BIN(n.pipeline), depay, decoder, convert, resample, volume, caps, handoff, nullptr);
  gst_element_link_many(depay, decoder, convert, resample, volume, caps, handoff, nullptr);
  GstPad* decoded = gst_element_get_static_pad(decoder, "src");
  // Counts decoded buffers as they leave the decoder, whatever happens to them later in the chain.
  gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_BUFFER,
                    +[](GstPad*, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
                      ++static_cast<GstWebRtcPeer*>(data)->decoded_;
                      return GST_PAD_PROBE_OK;
                    },
                    this, nullptr);
  gst_object_unref(decoded);
  // The elements are brought to the pipeline's state before the incoming pad is linked, so the
  // first packet finds them running.
  for (GstElement* e : chain) gst_element_sync_state_with_parent(e);
  GstPad* sinkPad = gst_element_get_static_pad(depay, "sink");
  gst_pad_link(pad, sinkPad);
  gst_object_unref(sinkPad);
  // Stored on the object's thread, where setVolume() reads it; the element itself belongs to the
  // pipeline.
  post([this, volume] { native_->playbackVolume = volume; });
}

// A test tone overrides the chosen input. Without a tone or an input the result is live silence.
// The new element belongs to no bin yet and is meant for installSource(); null means the factory
// is missing, with the reason in `why` if it was given.
void* GstWebRtcPeer::makeSource(const std::optional<GstElementChoice>& input, QString* why) {
  GstElement* e = nullptr;
  if (settings_.testTone || !input) {
    e = gst_element_factory_make("audiotestsrc", nullptr);
    // Wave 4 is silence: a room without a microphone still sends a stream.
    if (e) g_object_set(e, "is-live", TRUE, "wave", settings_.testTone ? 0 : 4, "freq", 440.0, "volume", 0.5, nullptr);
  } else {
    e = gstMakeChosenElement(*input);
  }
  if (!e && why) *why = QStringLiteral("missing GStreamer element: ") + (input ? input->factory : QStringLiteral("audiotestsrc"));
  return e;
}

bool GstWebRtcPeer::installSource(void* elementPointer, bool feedsInput, QString* why) {
  auto* element = static_cast<GstElement*>(elementPointer);
  Native& n = *native_;
  if (!element || !n.afterSource) return false;
  // The old source has to go first, because the converter behind it has a single sink pad.
  if (n.source) retireSource();
  gst_bin_add(GST_BIN(n.pipeline), element);
  GstPad* out = gst_element_get_static_pad(element, "src");
  if (out) {
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, gstPeerDropEndOfStream, nullptr, nullptr);
    gst_object_unref(out);
  }
  if (!gst_element_link(element, n.afterSource) || !gst_element_sync_state_with_parent(element)) {
    // An element must be in NULL before its last reference goes, and removing it from the pipeline
    // drops that reference.
    gst_element_set_state(element, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(n.pipeline), element);
    if (why) *why = QStringLiteral("the microphone did not start");
    hasInput_ = false;
    return false;
  }
  n.source = element;
  n.sourcePath = gstPeerPath(GST_OBJECT(element));
  hasInput_ = feedsInput;
  return true;
}

// Needs a source to be installed. Going to NULL waits for the source's thread to finish, so this
// must not run on that thread. The path is cleared first, so errors of the old source that are
// still queued no longer match.
void GstWebRtcPeer::retireSource() {
  Native& n = *native_;
  GstElement* old = std::exchange(n.source, nullptr);
  n.sourcePath.clear();
  gst_element_set_state(old, GST_STATE_NULL);
  gst_element_unlink(old, n.afterSource);
  gst_bin_remove(GST_BIN(n.pipeline), old);
}

// Returns true when the new input is in place and also when the switch is only put off until the
// connection is up. A failure installs silence, keeps the reason in inputProblem_ and returns
// false. Passing no input is a valid choice: it installs silence and returns true.
bool GstWebRtcPeer::setInput(std::optional<GstElementChoice> input, QString* why) {
  // Stored before anything else, because the connection handler reads it from here when it makes
  // up for a delayed switch.
  settings_.input = input;
  if (role_ != Role::Publisher || !native_->afterSource) return false;
  // Until the connection is up webrtcbin holds every buffer at its door,
  // and the source's thread with it: stopping that source would wait for
  // the thread forever. The switch waits for the connection.
  if (!iceConnected_) {
    pendingInput_ = true;
    return true;
  }
  pendingInput_ = false;
  QString reason;
  auto* source = static_cast<GstElement*>(makeSource(input, &reason));
  if (source && installSource(source, settings_.testTone || input.has_value(), &reason)) {
    inputProblem_ = hasInput_ ? QString() : QStringLiteral("no input device");
    return true;
  }
  installSource(makeSource(std::nullopt, nullptr), settings_.testTone, nullptr);
  inputProblem_ = reason;
  if (why) *why = reason;
  return false;
}

void GstWebRtcPeer::onBusError(const QString& path, const QString& message) {
  Native& n = *native_;
  if (role_ != Role::Publisher || !hasInput_ || n.sourcePath.isEmpty()) return;
  // The slash keeps similar names apart: with a source path ending in "src1", an error from
  // "src1/child" matches, but one from "src10" does not.
  if (path != n.sourcePath && !path.startsWith(n.sourcePath + QLatin1Char('/'))) return;
  const QString why = QStringLiteral("the microphone failed: ") + message;
  // This clears the real input, so without a test tone further errors queued by the same failure
  // end at the checks above and inputFailed() goes out once.
  installSource(makeSource(std::nullopt, nullptr), settings_.testTone, nullptr);
  inputProblem_ = why;
  Q_EMIT inputFailed(why);
}

// Runs on a webrtcbin thread once the promise is settled, and drops the reference its creator
// made. The local description is set before the text is posted, so the other side's reply cannot
// arrive ahead of it.
void GstWebRtcPeer::onOfferOrAnswerCreated(void* promisePointer, bool offer) {
  auto* promise = static_cast<GstPromise*>(promisePointer);
  const GstStructure* reply = gst_promise_get_reply(promise);
  GstWebRTCSessionDescription* description = nullptr;
  // The reply is null if the promise was not answered. gst_structure_get() hands out a copy, so
  // the description outlives the promise released next and has to be freed here.
  if (reply) gst_structure_get(reply, offer ? "offer" : "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
  gst_promise_unref(promise);
  if (!description) {
    post([this] { Q_EMIT connectionLost(QStringLiteral("no session description")); });
    return;
  }
  g_signal_emit_by_name(native_->webrtc, "set-local-description", description, nullptr);
  gchar* text = gst_sdp_message_as_text(description->sdp);
  const QString sdp = QString::fromUtf8(text);
  g_free(text);
  gst_webrtc_session_description_free(description);
  const QString type = offer ? QStringLiteral("offer") : QStringLiteral("answer");
  post([this, type, sdp] { Q_EMIT localDescription(type, sdp); });
}

// Returns at once. The result comes later as localDescription(), or as connectionLost() if no
// description could be made.
void GstWebRtcPeer::createOffer() {
  GstPromise* promise = gst_promise_new_with_change_func(
      +[](GstPromise* p, gpointer data) { static_cast<GstWebRtcPeer*>(data)->onOfferOrAnswerCreated(p, true); }, this,
      nullptr);
  g_signal_emit_by_name(native_->webrtc, "create-offer", nullptr, promise);
}

void GstWebRtcPeer::setRemoteDescription(const QString& type, const QString& sdpText) {
  GstSDPMessage* sdp = nullptr;
  gst_sdp_message_new_from_text(sdpText.toUtf8().constData(), &sdp);
  if (!sdp) {
    Q_EMIT connectionLost(QStringLiteral("unreadable session description"));
    return;
  }
  // Any type other than "offer" is treated as an answer.
  const bool isOffer = type == QLatin1String("offer");
  // The description takes over `sdp`, so freeing the description frees both.
  GstWebRTCSessionDescription* description =
      gst_webrtc_session_description_new(isOffer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
  g_signal_emit_by_name(native_->webrtc, "set-remote-description", description, nullptr);
  gst_webrtc_session_description_free(description);
  // An answer completes the exchange that createOffer() began; only an offer needs a reply.
  if (!isOffer) return;
  // The server relays data to a subscriber only over a channel it opened.
  // The server offers again whenever the feed changes; the channel of the
  // first answer stays, a second one would only leak the first.
  if (!native_->ownChannel && sdpText.contains(QLatin1String("m=application"))) {
    GstWebRTCDataChannel* channel = nullptr;
    g_signal_emit_by_name(native_->webrtc, "create-data-channel", settings_.dataLabel.toUtf8().constData(), nullptr,
                          &channel);
    if (channel) {
      native_->ownChannel = channel;
      watchChannel(channel);
    }
  }
  GstPromise* promise = gst_promise_new_with_change_func(
      +[](GstPromise* p, gpointer data) { static_cast<GstWebRtcPeer*>(data)->onOfferOrAnswerCreated(p, false); }, this,
      nullptr);
  // webrtcbin works through its requests in order, so the answer is made with the remote
  // description set above even though nobody waited for it.
  g_signal_emit_by_name(native_->webrtc, "create-answer", nullptr, promise);
}

void GstWebRtcPeer::addRemoteCandidate(int mlineIndex, const QString& candidate) {
  g_signal_emit_by_name(native_->webrtc, "add-ice-candidate", static_cast<guint>(mlineIndex),
                        candidate.toUtf8().constData());
}

void GstWebRtcPeer::setAudioProcessing(const GstAudioProcessing& audio) {
  if (settings_.audio == audio) return;
  settings_.audio = audio;
  Native& n = *native_;
  if (n.encoder) applyOpusSettings(n.encoder, audio);
  // Without a processing element there is nothing to replace, and only the encoder settings above
  // take effect.
  if (!n.dsp || !n.resample || !n.afterDsp) return;
  // The processing element reads its switches only as it starts: a new one
  // takes the old one's place while no buffer passes.
  struct Swap {
    GstElement* pipeline;
    GstElement* resample;
    GstElement* old;
    GstElement* fresh;
    GstElement* after;
  };
  GstElement* fresh = makeVoiceProcessing(audio, gstPeerEchoProbe(settings_));
  if (!fresh) return;
  auto* swap = new Swap{n.pipeline, n.resample, n.dsp, fresh, n.afterDsp};
  // Keeps the old element alive after the bin has let go of it, until the swap record is deleted.
  gst_object_ref(swap->old);
  // Changed at once, so appliedAudioProcessing() reports the new settings even if the exchange
  // still waits for the pad.
  n.dsp = fresh;
  GstPad* pad = gst_element_get_static_pad(n.resample, "src");
  // An idle probe runs at once on this thread if no buffer is passing, or else on the streaming
  // thread after the current one. That is why all it needs is in the heap record instead of
  // native_.
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_IDLE,
      +[](GstPad*, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
        auto* w = static_cast<Swap*>(data);
        // The old element is unlinked and stopped before it is removed, and the new one is linked
        // before it starts. The pad stays blocked meanwhile, so no buffer meets a half-built
        // chain.
        gst_element_unlink_many(w->resample, w->old, w->after, nullptr);
        gst_element_set_state(w->old, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(w->pipeline), w->old);
        gst_bin_add(GST_BIN(w->pipeline), w->fresh);
        gst_element_link_many(w->resample, w->fresh, w->after, nullptr);
        gst_element_sync_state_with_parent(w->fresh);
        return GST_PAD_PROBE_REMOVE;
      },
      swap,
      +[](gpointer data) {
        auto* w = static_cast<Swap*>(data);
        gst_object_unref(w->old);
        delete w;
      });
  gst_object_unref(pad);
}

// Reads the elements themselves and not settings_, so it shows what really applies. Without the
// processing element its four switches read as off, and without an encoder the bitrate is 0.
GstAudioProcessing GstWebRtcPeer::appliedAudioProcessing() const {
  const Native& n = *native_;
  GstAudioProcessing applied;
  applied.noiseSuppression = n.dsp && gstBoolProperty(n.dsp, "noise-suppression");
  applied.echoCancellation = n.dsp && gstBoolProperty(n.dsp, "echo-cancel");
  applied.gainControl = n.dsp && gstBoolProperty(n.dsp, "gain-control");
  applied.highPassFilter = n.dsp && gstBoolProperty(n.dsp, "high-pass-filter");
  applied.dtx = n.encoder && gstBoolProperty(n.encoder, "dtx");
  applied.bitrate = 0;
  if (n.encoder) g_object_get(n.encoder, "bitrate", &applied.bitrate, nullptr);
  return applied;
}

QString GstWebRtcPeer::appliedEchoProbe() const {
  GstElement* dsp = native_->dsp;
  // The name is reported only while echo cancellation is on; otherwise the answer is empty.
  if (!dsp || !gstBoolProperty(dsp, "echo-cancel")) return QString();
  gchar* probe = nullptr;
  g_object_get(dsp, "probe", &probe, nullptr);
  const QString name = QString::fromUtf8(probe);
  g_free(probe);
  return name;
}

// Remembered as well as applied, so a call before start() still counts. Muting silences the
// samples but lets the buffers flow, so the stream goes on.
void GstWebRtcPeer::setMuted(bool muted) {
  muted_ = muted;
  if (native_->micVolume) g_object_set(native_->micVolume, "mute", muted ? TRUE : FALSE, nullptr);
}

void GstWebRtcPeer::setVolume(double volume) {
  // The value is not kept: a call before the first voice chain is stored has no effect.
  if (native_->playbackVolume) g_object_set(native_->playbackVolume, "volume", volume, nullptr);
}

// False means there is no channel or it is not open yet, and the text is not kept for later. True
// means only that the text was handed to the channel, not that it arrived.
bool GstWebRtcPeer::sendData(const QString& text) {
  GstWebRTCDataChannel* channel = native_->ownChannel;
  if (!channel) return false;
  // Until the transport is up the channel cannot carry anything: webrtcbin
  // would only complain and drop the text.
  GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED;
  g_object_get(channel, "ready-state", &state, nullptr);
  if (state != GST_WEBRTC_DATA_CHANNEL_STATE_OPEN) return false;
  g_signal_emit_by_name(channel, "send-string", text.toUtf8().constData());
  return true;
}

}  // namespace tavrune
