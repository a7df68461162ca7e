#pragma once

#include <QIcon>

namespace tavrune {

// "assets/tray_icon.ico" next to the executable; a drawn brand mark when the
// file is missing (development builds ship no assets folder).
QIcon trayIconImage();

}  // namespace tavrune
