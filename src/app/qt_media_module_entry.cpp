// The toolkit media module's one way in: the program looks this name up
// once it has loaded the module.
#include "app/qt_media_parts.h"

extern "C" __attribute__((visibility("default"))) void tavrune_register_media_module() {
  tavrune::registerQtMediaParts();
}
