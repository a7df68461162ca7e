#pragma once

typedef struct _GstElement GstElement;

namespace tavrune {

struct GstElementChoice;

// GStreamer is set up once per process, on first use by any media part.
void ensureGstInitialised();
// Whether an element factory of that name is installed.
bool gstHasElement(const char* factory);
// A new element of the choice's factory, bound to its device where the
// element takes one; null when the factory is missing.
GstElement* gstMakeChosenElement(const GstElementChoice& choice);

}  // namespace tavrune
