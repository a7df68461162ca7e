#pragma once

#include <functional>
#include <optional>

#include <QRect>

class QPainter;
class QWidget;

namespace tavrune {

// Shows a new picture of an opaque widget without a paint event: `paint`
// draws the whole widget (at its origin, as its paint event would) straight
// into its window's backing store, and only that rectangle is flushed.
// A paint event costs a round trip to the X server per frame (the toolkit
// waits for the server to have read the shared image before drawing into it
// again); here the server reads the new picture in request order after any
// earlier one of the same rectangle, so what it shows in the end is always
// the last frame, and the frame costs one wake-up.
// Returns false, having drawn nothing, where this cannot stand in for a
// paint: on a platform whose backing store is not one kept image (only xcb
// and the offscreen one are), on an X connection that does not share the
// image's memory with the server, with nothing of the widget on screen, or with
// anything of the window over it, a clip by a mask or a graphics effect on
// its way up; the caller repaints then.
bool paintIntoBackingStore(QWidget& widget, const std::function<void(QPainter&)>& paint);

// The part of `widget` its window shows, in window coordinates: its
// rectangle within every ancestor's. Nothing when a sibling of it or of an
// ancestor lies over it, or a mask or graphics effect is on the way.
std::optional<QRect> unobscuredInWindow(const QWidget& widget);

// Whether `address` lies in memory mapped shared with another process (as the
// X server's shared-memory images are); false where the map cannot be read.
bool isSharedMapping(const void* address);

}  // namespace tavrune
