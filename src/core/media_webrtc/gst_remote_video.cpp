/*
 * Builds the GStreamer chains that turn raw or VP8 video into RGBA pictures and hand each to a
 * callback. The receive chain puts a depayloader and decoder in front of the picture chain, and
 * the caller links its source to the pad it gets back. The callback is copied to the heap and
 * lives as long as the signal connection that uses it. Pictures arrive on the streaming thread.
 */
#include "core/media_webrtc/gst_remote_video.h"

#include <gst/gst.h>

namespace tavrune {

namespace {

void onRemotePicture(GstElement*, GstBuffer* buffer, GstPad* sinkPad, gpointer data) {
  GstCaps* current = gst_pad_get_current_caps(sinkPad);
  if (!current) return;
  const GstStructure* st = gst_caps_get_structure(current, 0);
  int width = 0;
  int height = 0;
  gst_structure_get_int(st, "width", &width);
  gst_structure_get_int(st, "height", &height);
  gst_caps_unref(current);
  GstMapInfo map;
  // The size is tested before the map, so each of these early returns leaves nothing to unmap. The
  // mapped bytes are valid only during the callback, which must copy what it keeps.
  if (width <= 0 || height <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  (*static_cast<RemotePictureSink*>(data))(width, height, map.data, static_cast<qsizetype>(map.size));
  gst_buffer_unmap(buffer, &map);
}

void dropRemotePictureSink(gpointer data, GClosure*) { delete static_cast<RemotePictureSink*>(data); }

}  // namespace

GstPad* addPictureChain(GstElement* bin, RemotePictureSink sink) {
  GstElement* scale = gst_element_factory_make("videoscale", nullptr);
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
  GstElement* fakesink = gst_element_factory_make("fakesink", nullptr);
  // Nothing is in the bin yet, so the elements that were made are freed here.
  if (!scale || !convert || !caps || !fakesink) {
    for (GstElement* e : {scale, convert, caps, fakesink}) {
      if (e) gst_object_unref(e);
    }
    return nullptr;
  }
  // The range lets 1280x720 through as it is, while a picture 8192 wide must be scaled to at most
  // 4096.
  GstCaps* rgba = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", "width", GST_TYPE_INT_RANGE, 1,
                                      kMaxRemoteVideoSide, "height", GST_TYPE_INT_RANGE, 1, kMaxRemoteVideoSide,
                                      nullptr);
  g_object_set(caps, "caps", rgba, nullptr);
  gst_caps_unref(rgba);
  // The views draw the newest picture when they paint; the sink keeps no
  // clock so pictures are never held back.
  g_object_set(fakesink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
  g_signal_connect_data(fakesink, "handoff", G_CALLBACK(onRemotePicture), new RemotePictureSink(std::move(sink)),
                        dropRemotePictureSink, GConnectFlags(0));
  gst_bin_add_many(GST_BIN(bin), scale, convert, caps, fakesink, nullptr);
  gst_element_link_many(scale, convert, caps, fakesink, nullptr);
  // The bin may already be playing, and added elements do not follow its state by themselves.
  for (GstElement* e : {scale, convert, caps, fakesink}) gst_element_sync_state_with_parent(e);
  return gst_element_get_static_pad(scale, "sink");
}

GstPad* addRemoteVideoChain(GstElement* bin, RemotePictureSink sink) {
  GstElement* depay = gst_element_factory_make("rtpvp8depay", nullptr);
  GstElement* decoder = gst_element_factory_make("vp8dec", nullptr);
  if (!depay || !decoder) {
    for (GstElement* e : {depay, decoder}) {
      if (e) gst_object_unref(e);
    }
    return nullptr;
  }
  // Built only once the depayloader and decoder exist, so a failure leaves nothing behind in the
  // bin.
  GstPad* pictures = addPictureChain(bin, std::move(sink));
  if (!pictures) {
    gst_object_unref(depay);
    gst_object_unref(decoder);
    return nullptr;
  }
  gst_bin_add_many(GST_BIN(bin), depay, decoder, nullptr);
  gst_element_link(depay, decoder);
  GstPad* decoded = gst_element_get_static_pad(decoder, "src");
  gst_pad_link(decoded, pictures);
  gst_object_unref(decoded);
  gst_object_unref(pictures);
  for (GstElement* e : {depay, decoder}) gst_element_sync_state_with_parent(e);
  return gst_element_get_static_pad(depay, "sink");
}

}  // namespace tavrune
