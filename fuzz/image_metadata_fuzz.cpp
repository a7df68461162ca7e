// A picture about to be uploaded, stripped of its metadata as the upload does.
#include "fuzz_target.h"

#include "core/image_metadata/image_metadata.h"

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(image_metadata) { stripImageMetadata(fuzz::bytesOf(data, size)); }
