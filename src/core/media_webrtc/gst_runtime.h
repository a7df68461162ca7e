#pragma once

namespace tavrune {

// GStreamer is set up once per process, on first use by any media part.
void ensureGstInitialised();
// Whether an element factory of that name is installed.
bool gstHasElement(const char* factory);

}  // namespace tavrune
