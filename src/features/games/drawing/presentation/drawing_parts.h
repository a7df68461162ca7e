#pragma once

#include "features/games/drawing/domain/dg_stroke.h"

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace tavrune {

// The small pieces the drawing games' bodies share. Players' texts are
// always plain text.
QLabel* drawingText(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent);
QLabel* drawingDim(const QString& text, QWidget* parent);
QLabel* drawingPill(const QString& text, const QColor& fill, QWidget* parent);
QPushButton* drawingButton(const QString& text, const QString& icon, const QColor& fill, bool outlined,
                           QWidget* parent);
// One small item per score, highest first, in a centred wrap; null when empty.
QWidget* drawingScoresStrip(const DgNamedCounts& scores, QWidget* parent);
// "done": the ranked scores, "cv_close" and, outside match rooms, play again.
QWidget* drawingScoreboard(const DgNamedCounts& scores, const QString& channel, const QColor& playAgain,
                           std::function<void()> restart, QWidget* parent);

inline constexpr QRgb kDrawingGreen = 0xFF3BD17F;
inline constexpr QRgb kDrawingYellow = 0xFFFEE75C;
inline constexpr QRgb kDrawingAmber = 0xFFF0B232;
inline constexpr QRgb kDrawingDim = 0x8CFFFFFF;

}  // namespace tavrune
