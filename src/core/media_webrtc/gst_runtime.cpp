/*
 * Sets up GStreamer on first use, tells whether an element is installed and makes elements from a
 * factory and device choice.
 */
#include "core/media_webrtc/gst_runtime.h"

#include "core/media_webrtc/gst_device_route.h"

#pragma push_macro("signals")
#undef signals
#include <gst/gst.h>
#pragma pop_macro("signals")

namespace tavrune {

void ensureGstInitialised() {
  // A function-local static is initialised once even when several threads arrive together.
  static const bool initialised = [] {
    gst_init(nullptr, nullptr);
    return true;
  }();
  (void)initialised;
}

bool gstHasElement(const char* factory) {
  ensureGstInitialised();
  GstElementFactory* found = gst_element_factory_find(factory);
  if (!found) return false;
  gst_object_unref(found);
  return true;
}

GstElement* gstMakeChosenElement(const GstElementChoice& choice) {
  GstElement* e = gst_element_factory_make(choice.factory.toUtf8().constData(), nullptr);
  // Elements without a "device" property are returned unbound.
  if (e && !choice.device.isEmpty() && g_object_class_find_property(G_OBJECT_GET_CLASS(e), "device")) {
    g_object_set(e, "device", choice.device.toUtf8().constData(), nullptr);
  }
  return e;
}

}  // namespace tavrune
