/*
 * Wraps the whole text to the present width and gives the base label the result with line breaks
 * put in. The uncut text stays in full_, so each resize starts from it and a wider label regains
 * its words.
 */
#include "shared/widgets/elided_lines_label.h"

#include <QTextLayout>

namespace tavrune {

ElidedLinesLabel::ElidedLinesLabel(QString text, int lines, QWidget* parent)
    : QLabel(parent), full_(std::move(text)), lines_(std::max(1, lines)) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setText(full_);
}

QSize ElidedLinesLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  // Counts the breaks in the text now set, so the height follows the last fit.
  const int shown = std::max(1, int(text().count(QLatin1Char('\n'))) + 1);
  return {metrics.horizontalAdvance(full_), metrics.lineSpacing() * std::min(shown, lines_)};
}

QSize ElidedLinesLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ElidedLinesLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void ElidedLinesLabel::fit() {
  const int width = contentsRect().width();
  if (width <= 0) return;
  const QFontMetrics metrics(font());
  QTextLayout layout(full_, font());
  layout.beginLayout();
  QStringList shown;
  for (int i = 0; i < lines_; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const bool last = i == lines_ - 1;
    // The last line takes all the remaining text, so that elidedText sees the overflow and adds
    // the ellipsis.
    const QString part = last ? full_.mid(line.textStart()) : full_.mid(line.textStart(), line.textLength());
    shown << (last ? metrics.elidedText(part, Qt::ElideRight, width) : part.trimmed());
  }
  layout.endLayout();
  const QString text = shown.join(QLatin1Char('\n'));
  // Ends the cycle in which new geometry causes a resize and the resize another fit.
  if (text == QLabel::text()) return;
  setText(text);
  updateGeometry();
}

}  // namespace tavrune
