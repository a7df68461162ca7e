#pragma once

#include <QtGlobal>

#include <functional>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace tavrune {

// The largest picture side kept of what a peer sends; a larger stream is
// scaled down before any picture of it is copied, whatever size it claims.
inline constexpr int kMaxRemoteVideoSide = 4096;

// One decoded RGBA picture, rows packed; called on the streaming thread.
using RemotePictureSink = std::function<void(int width, int height, const void* rgba, qsizetype bytes)>;

// Adds a picture chain to `bin` for raw video (scaler, RGBA converter, a
// sink that hands each picture to `sink`) and brings it to the bin's state.
// Answers the pad raw video goes into, a reference the caller drops, or null
// when an element is missing.
GstPad* addPictureChain(GstElement* bin, RemotePictureSink sink);

// Adds a VP8 receive chain to `bin` (depayloader, decoder, scaler, RGBA
// converter, a sink that hands each picture to `sink`) and brings it to the
// bin's state. Answers the pad the RTP stream goes into, a reference the
// caller drops, or null when an element is missing.
GstPad* addRemoteVideoChain(GstElement* bin, RemotePictureSink sink);

}  // namespace tavrune
