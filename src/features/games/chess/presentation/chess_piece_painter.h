#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace tavrune {

// A chess piece ("K" … "p": upper case White, lower case Black) in `cell`,
// its solid figurine filling `share` of the cell's width, White light and
// Black dark, each outlined in the other so it reads on any square.
void paintChessPiece(QPainter& p, const QRectF& cell, const QString& piece, qreal share = 0.76);

}  // namespace tavrune
