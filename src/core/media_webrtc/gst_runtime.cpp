#include "core/media_webrtc/gst_runtime.h"

#pragma push_macro("signals")
#undef signals
#include <gst/gst.h>
#pragma pop_macro("signals")

namespace tavrune {

void ensureGstInitialised() {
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

}  // namespace tavrune
