#pragma once

#include <QIcon>

namespace tavrune {

// The program's icon: the product mark in the default accent, painted at
// whatever size the desktop asks for (the window's icon, the installed
// icon files).
QIcon tavruneAppIcon();

}  // namespace tavrune
