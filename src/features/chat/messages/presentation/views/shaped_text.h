#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QRectF;

namespace tavrune {

// A short line of a painted row (a name, a time, a chip's label) shaped at
// its first paint and after that only drawn: a screen of laid-out rows
// repaints without shaping any text. Kept inside the row's layout, which is
// immutable once made; the shaping is a cache of it.
//
// Rows repeat their short lines (authors, reaction chips, marks), and a colour
// emoji costs about a hundred times a letter each time the toolkit measures
// it: one shaping per line, font and direction serves every row that shows
// the same line.
class ShapedText {
 public:
  // Draws `text` in the painter's font and pen within `rect`; the alignment
  // is visual (left is left), the direction is the text's own.
  void draw(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text,
            Qt::LayoutDirection direction) const;

  // The advance of one line of `text` in `font`, as QFontMetricsF answers it,
  // measured once per line and font.
  static qreal advance(const QFont& font, const QString& text);

  // How many lines are held shaped for all rows (each kept until the hold is full).
  static int sharedCount();
  static constexpr int kSharedLimit = 1024;

 private:
  struct Line;
  static std::shared_ptr<const Line> shape(const QString& text, const QFont& font, Qt::LayoutDirection direction);
  // Empty until the first paint: a row holds a score of these, and a shaped
  // line is only ever shared from the hold.
  mutable std::shared_ptr<const Line> shaped_;
  mutable Qt::LayoutDirection direction_ = Qt::LayoutDirectionAuto;
  mutable QFont font_;
};

}  // namespace tavrune
