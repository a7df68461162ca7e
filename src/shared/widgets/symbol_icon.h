#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tavrune {

// An icon drawn from one Unicode symbol of the system fonts, for the places
// that need a simple motif and no bitmap asset.
QIcon symbolIcon(const QString& symbol);

// `icon` at `size` px with every painted pixel in `colour` (alpha kept), so
// one-colour icons follow the state they are drawn in.
QPixmap tintedIcon(const QIcon& icon, int size, const QColor& colour, qreal devicePixelRatio = 1.0);

}  // namespace tavrune
