// What a peer's video becomes before any picture of it is kept: a stream
// larger than the cap on either side is scaled down first, one within it
// keeps its size.
#include "core/media_webrtc/gst_remote_video.h"
#include "core/media_webrtc/gst_runtime.h"

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace tavrune;

namespace {

// One call of the chain's picture callback, without the pixels: only the sizes are checked.
struct ReceivedPicture {
  int width = 0;
  int height = 0;
  qsizetype bytes = 0;
};

// Encodes a few test pictures of the given size to VP8 RTP and feeds them
// to the receive chain; answers what the chain handed out.
std::vector<ReceivedPicture> receiveVideoOfSize(int width, int height) {
  ensureGstInitialised();
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
  GstElement* size = gst_element_factory_make("capsfilter", nullptr);
  GstElement* encoder = gst_element_factory_make("vp8enc", nullptr);
  GstElement* payloader = gst_element_factory_make("rtpvp8pay", nullptr);
  // After two pictures the source ends the stream by itself; the wait for the end of stream below
  // depends on it.
  g_object_set(source, "num-buffers", 2, nullptr);
  GstCaps* raw = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                     "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
  g_object_set(size, "caps", raw, nullptr);
  // The filter holds its own reference to the caps by now, so this one is released.
  gst_caps_unref(raw);
  // The cast matters: the property is 64 bits wide and a plain int passed through the variable
  // arguments could be misread. The value 1 asks for the fastest encoding.
  g_object_set(encoder, "deadline", static_cast<gint64>(1), nullptr);
  // The pipeline takes over the elements, so releasing it at the end frees them as well.
  gst_bin_add_many(GST_BIN(pipeline), source, size, encoder, payloader, nullptr);
  gst_element_link_many(source, size, encoder, payloader, nullptr);

  // The callback runs on a streaming thread, hence the lock. Both locals are captured by reference
  // and must outlive the running pipeline.
  std::mutex lock;
  std::vector<ReceivedPicture> pictures;
  GstPad* input = addRemoteVideoChain(pipeline, [&](int w, int h, const void*, qsizetype bytes) {
    std::lock_guard<std::mutex> guard(lock);
    pictures.push_back(ReceivedPicture{w, h, bytes});
  });
  EXPECT_NE(input, nullptr);
  // Without an input pad the test has already failed; the guard avoids linking to null. Both pad
  // references are released once the link is made.
  if (input) {
    GstPad* output = gst_element_get_static_pad(payloader, "src");
    gst_pad_link(output, input);
    gst_object_unref(output);
    gst_object_unref(input);
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // Waits at most 20 seconds and gives null on a time-out. The end of stream reaches the bus only
  // after the sinks have seen it, so the pictures are complete by then.
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  EXPECT_NE(end, nullptr) << "the stream did not end";
  if (end) {
    EXPECT_EQ(GST_MESSAGE_TYPE(end), GST_MESSAGE_EOS) << "the stream failed";
    gst_message_unref(end);
  }
  gst_object_unref(bus);
  // Stops the streaming threads before the pipeline is released; after that nothing writes to the
  // list, so it is returned without the lock.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return pictures;
}

struct SizeCase {
  const char* name;
  int width;
  int height;
  int keptWidth;  // 0: any size within the cap
  int keptHeight;
};

class RemoteVideoSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RemoteVideoSize, IsKeptWithinTheCap) {
  // Covers the sending side built above and the decoding elements too, so a machine lacking a
  // plugin skips instead of failing.
  for (const char* element : {"videotestsrc", "vp8enc", "rtpvp8pay", "rtpvp8depay", "vp8dec", "videoscale"}) {
    if (!gstHasElement(element)) GTEST_SKIP() << element << " is not installed";
  }
  const SizeCase& c = GetParam();
  const std::vector<ReceivedPicture> pictures = receiveVideoOfSize(c.width, c.height);
  ASSERT_FALSE(pictures.empty()) << "no picture came out";
  for (const ReceivedPicture& p : pictures) {
    EXPECT_LE(p.width, kMaxRemoteVideoSide);
    EXPECT_LE(p.height, kMaxRemoteVideoSide);
    // At least four bytes per pixel, with row padding allowed: 320 by 240 needs 307200.
    EXPECT_GE(p.bytes, static_cast<qsizetype>(p.width) * p.height * 4);
    // The oversized cases leave the exact result open and check only the cap; the camera case must
    // come out unscaled.
    if (c.keptWidth != 0) {
      EXPECT_EQ(p.width, c.keptWidth);
      EXPECT_EQ(p.height, c.keptHeight);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, RemoteVideoSize,
                         ::testing::Values(SizeCase{"camera", 320, 240, 320, 240},
                                           SizeCase{"too_wide", 6000, 32, 0, 0},
                                           SizeCase{"too_tall", 32, 6000, 0, 0}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

}  // namespace
