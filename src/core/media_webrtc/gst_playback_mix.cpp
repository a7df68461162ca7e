#include "core/media_webrtc/gst_playback_mix.h"

#include "core/media_webrtc/gst_runtime.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdlib>

namespace tavrune {

namespace {

constexpr int kMixRate = 48000;
constexpr int kMixChannels = 2;
// How long the mixer waits for a voice's buffer before it plays without it:
// a decoded packet (20 ms) stamped on arrival, and some jitter.
constexpr GstClockTime kMixLatency = 60 * GST_MSECOND;
// A voice whose arrivals drift this far from its own running timeline is
// put back on the clock (a gap in what the server sent, a slow thread).
constexpr GstClockTimeDiff kMixResyncAfter = 40 * GST_MSECOND;
// What a voice may queue before its oldest sound is dropped: half a second.
constexpr guint64 kMixInputQueueBytes = kMixRate * kMixChannels * 2 / 2;
constexpr GstClockTime kMixInputQueueTime = 500 * GST_MSECOND;
// Samples quieter than this count as silence.
constexpr int kMixAudibleSample = 64;

std::atomic<int> gstMixProbeNumber{0};

bool gstMixIsAudible(GstBuffer* buffer) {
  if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_GAP)) return false;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
  const auto* samples = reinterpret_cast<const gint16*>(map.data);
  bool audible = false;
  for (gsize i = 0; i < map.size / 2 && !audible; ++i) audible = std::abs(samples[i]) > kMixAudibleSample;
  gst_buffer_unmap(buffer, &map);
  return audible;
}

}  // namespace

GstCaps* GstPlaybackMix::voiceCaps() {
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING, "interleaved",
                             "rate", G_TYPE_INT, kMixRate, "channels", G_TYPE_INT, kMixChannels, nullptr);
}

std::shared_ptr<GstPlaybackMix> GstPlaybackMix::start(const Settings& settings, QString* why) {
  ensureGstInitialised();
  std::shared_ptr<GstPlaybackMix> mix(new GstPlaybackMix());
  if (!mix->build(settings, why)) return nullptr;
  return mix;
}

bool GstPlaybackMix::build(const Settings& settings, QString* why) {
  silentOutput_ = settings.silentOutput;
  pipeline_ = gst_pipeline_new(nullptr);
  GstElement* silence = gst_element_factory_make("audiotestsrc", nullptr);
  GstElement* silenceCaps = gst_element_factory_make("capsfilter", nullptr);
  mixer_ = gst_element_factory_make("audiomixer", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
  sink_ = makeSink(settings.output);
  GstElement* parts[] = {silence, silenceCaps, mixer_, convert, resample, caps, sink_};
  for (GstElement* e : parts) {
    if (e) continue;
    for (GstElement* other : parts) {
      if (other) gst_object_unref(other);
    }
    mixer_ = sink_ = nullptr;
    *why = QStringLiteral("missing GStreamer element for the playback mix");
    return false;
  }
  // Process-wide names: the voice-processing element finds its probe by
  // name among every probe there is.
  probeName_ = QStringLiteral("tavrune-echo-probe-%1").arg(++gstMixProbeNumber);
  GstElement* probe = gst_element_factory_make("webrtcechoprobe", probeName_.toUtf8().constData());
  if (!probe) probeName_.clear();

  // Wave 4 is silence, in 10 ms buffers.
  g_object_set(silence, "is-live", TRUE, "wave", 4, "samplesperbuffer", kMixRate / 100, nullptr);
  GstCaps* mixCaps = voiceCaps();
  g_object_set(silenceCaps, "caps", mixCaps, nullptr);
  g_object_set(caps, "caps", mixCaps, nullptr);
  gst_caps_unref(mixCaps);
  g_object_set(mixer_, "latency", static_cast<guint64>(kMixLatency), nullptr);
  gst_bin_add_many(GST_BIN(pipeline_), silence, silenceCaps, mixer_, convert, resample, caps, sink_, nullptr);
  tail_ = caps;
  if (probe) {
    gst_bin_add(GST_BIN(pipeline_), probe);
    tail_ = probe;
  }
  if (!gst_element_link_many(silence, silenceCaps, mixer_, convert, resample, caps, nullptr) ||
      (probe && !gst_element_link(caps, probe)) || !gst_element_link(tail_, sink_)) {
    *why = QStringLiteral("cannot link the playback mix");
    return false;
  }
  GstPad* played = gst_element_get_static_pad(tail_, "src");
  gst_pad_add_probe(played, GST_PAD_PROBE_TYPE_BUFFER,
                    +[](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
                      auto* mix = static_cast<GstPlaybackMix*>(data);
                      ++mix->played_;
                      if (gstMixIsAudible(GST_PAD_PROBE_INFO_BUFFER(info))) ++mix->audible_;
                      return GST_PAD_PROBE_OK;
                    },
                    this, nullptr);
  gst_object_unref(played);
  // Nothing reads the bus; a change of latency (a voice joining) is
  // applied off the streaming thread that reports it.
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(
      bus,
      +[](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_LATENCY) {
          gst_element_call_async(
              static_cast<GstElement*>(data), +[](GstElement* pipeline, gpointer) { gst_bin_recalculate_latency(GST_BIN(pipeline)); },
              nullptr, nullptr);
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
      },
      pipeline_, nullptr);
  gst_object_unref(bus);
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    *why = QStringLiteral("the playback did not start");
    return false;
  }
  return true;
}

GstPlaybackMix::~GstPlaybackMix() {
  if (!pipeline_) return;
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
}

GstElement* GstPlaybackMix::makeSink(const GstElementChoice& output) const {
  if (silentOutput_) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    // The probe reads the clock as a real output would; a sink that ran
    // ahead of it would tell it nothing.
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
  }
  GstElement* sink = gstMakeChosenElement(output);
  return sink ? sink : gst_element_factory_make("autoaudiosink", nullptr);
}

void GstPlaybackMix::setOutput(GstElementChoice output) {
  if (silentOutput_ || !sink_) return;
  GstElement* fresh = makeSink(output);
  if (!fresh) return;
  gst_bin_add(GST_BIN(pipeline_), fresh);
  gst_element_sync_state_with_parent(fresh);
  GstElement* old = std::exchange(sink_, fresh);
  // The switch happens between two buffers, so no buffer meets an unlinked
  // pad; the old output stops and goes afterwards, off the streaming thread.
  struct Swap {
    GstElement* pipeline;
    GstElement* old;
    GstElement* fresh;
  };
  GstPad* feeding = gst_element_get_static_pad(tail_, "src");
  gst_pad_add_probe(
      feeding, GST_PAD_PROBE_TYPE_IDLE,
      +[](GstPad* pad, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
        auto* swap = static_cast<Swap*>(data);
        GstPad* oldPad = gst_element_get_static_pad(swap->old, "sink");
        GstPad* newPad = gst_element_get_static_pad(swap->fresh, "sink");
        gst_pad_unlink(pad, oldPad);
        gst_pad_link(pad, newPad);
        gst_object_unref(oldPad);
        gst_object_unref(newPad);
        gst_element_call_async(
            swap->old,
            +[](GstElement* old, gpointer pipeline) {
              gst_element_set_state(old, GST_STATE_NULL);
              gst_bin_remove(GST_BIN(pipeline), old);
            },
            gst_object_ref(swap->pipeline), gst_object_unref);
        return GST_PAD_PROBE_REMOVE;
      },
      new Swap{pipeline_, old, fresh}, +[](gpointer data) { delete static_cast<Swap*>(data); });
  gst_object_unref(feeding);
}

std::shared_ptr<GstPlaybackInput> GstPlaybackMix::addInput() {
  GstElement* source = gst_element_factory_make("appsrc", nullptr);
  if (!source) return nullptr;
  GstCaps* caps = voiceCaps();
  // Stamped by the input itself on this pipeline's clock.
  // It adds no latency of its own and holds as much as its queue: left at
  // its defaults it claims to hold nothing, and the mixer, which waits
  // longer than that, would refuse to run.
  g_object_set(source, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", FALSE, "max-bytes",
               kMixInputQueueBytes, "min-latency", static_cast<gint64>(0), "max-latency",
               static_cast<gint64>(kMixInputQueueTime), nullptr);
  gst_caps_unref(caps);
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "leaky-type")) {
    g_object_set(source, "leaky-type", GST_APP_LEAKY_TYPE_DOWNSTREAM, nullptr);
  }
  gst_object_ref_sink(source);
  gst_bin_add(GST_BIN(pipeline_), source);
  if (!gst_element_link(source, mixer_)) {
    gst_bin_remove(GST_BIN(pipeline_), source);
    gst_object_unref(source);
    return nullptr;
  }
  gst_element_sync_state_with_parent(source);
  ++inputs_;
  return std::shared_ptr<GstPlaybackInput>(new GstPlaybackInput(shared_from_this(), source));
}

QStringList GstPlaybackMix::chain() const {
  QStringList names;
  GstElement* e = mixer_ ? GST_ELEMENT(gst_object_ref(mixer_)) : nullptr;
  while (e) {
    names.append(QString::fromUtf8(GST_OBJECT_NAME(gst_element_get_factory(e))));
    GstPad* out = gst_element_get_static_pad(e, "src");
    gst_object_unref(e);
    e = nullptr;
    if (!out) break;
    if (GstPad* peer = gst_pad_get_peer(out)) {
      e = gst_pad_get_parent_element(peer);
      gst_object_unref(peer);
    }
    gst_object_unref(out);
  }
  return names;
}

GstPlaybackInput::GstPlaybackInput(std::shared_ptr<GstPlaybackMix> mix, GstElement* source)
    : mix_(std::move(mix)), source_(source) {}

GstPlaybackInput::~GstPlaybackInput() {
  GstPad* out = gst_element_get_static_pad(source_, "src");
  GstPad* mixerPad = out ? gst_pad_get_peer(out) : nullptr;
  gst_element_set_state(source_, GST_STATE_NULL);
  if (mixerPad) {
    gst_pad_unlink(out, mixerPad);
    gst_element_release_request_pad(mix_->mixer_, mixerPad);
    gst_object_unref(mixerPad);
  }
  if (out) gst_object_unref(out);
  gst_bin_remove(GST_BIN(mix_->pipeline_), source_);
  gst_object_unref(source_);
  --mix_->inputs_;
}

void GstPlaybackInput::push(GstBuffer* buffer) {
  GstElement* pipeline = mix_->pipeline_;
  GstClock* clock = gst_element_get_clock(pipeline);
  if (!clock) return;
  const GstClockTime now = gst_clock_get_time(clock) - gst_element_get_base_time(pipeline);
  gst_object_unref(clock);
  // The voice keeps a timeline of its own, so its buffers join without
  // gaps or overlaps; arrivals too far off it start it again from now.
  if (!GST_CLOCK_TIME_IS_VALID(next_) || GST_CLOCK_DIFF(now, next_) > kMixResyncAfter ||
      GST_CLOCK_DIFF(next_, now) > kMixResyncAfter) {
    next_ = now;
  }
  const GstClockTime duration =
      GST_BUFFER_DURATION_IS_VALID(buffer)
          ? GST_BUFFER_DURATION(buffer)
          : gst_util_uint64_scale(gst_buffer_get_size(buffer) / (2 * kMixChannels), GST_SECOND, kMixRate);
  GstBuffer* stamped = gst_buffer_copy(buffer);
  GST_BUFFER_PTS(stamped) = next_;
  GST_BUFFER_DTS(stamped) = GST_CLOCK_TIME_NONE;
  GST_BUFFER_DURATION(stamped) = duration;
  next_ += duration;
  GstFlowReturn ignored = GST_FLOW_OK;
  g_signal_emit_by_name(source_, "push-buffer", stamped, &ignored);
  gst_buffer_unref(stamped);
}

}  // namespace tavrune
