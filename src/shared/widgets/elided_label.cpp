#include "shared/widgets/elided_label.h"

#include "shared/widgets/layout_aligned_text.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace tavrune {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, int lines)
    : QLabel(parent), lines_(std::max(1, lines)) {
  setTextFormat(Qt::PlainText);
  setText(text);
  // A wrapped label takes the width it is given and the height of its lines.
  if (lines_ > 1) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  } else {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  alignWithLayout(this);
}

QStringList ElidedLabel::shownLines() const {
  const int width = contentsRect().width();
  const QFontMetrics metrics = fontMetrics();
  if (lines_ == 1 || width <= 0) return {metrics.elidedText(text(), Qt::ElideRight, std::max(0, width))};
  const QString full = text();
  QTextLayout layout(full, font());
  layout.beginLayout();
  QStringList shown;
  for (int i = 0; i < lines_; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const bool last = i == lines_ - 1;
    const QString part = last ? full.mid(line.textStart()) : full.mid(line.textStart(), line.textLength());
    shown << (last ? metrics.elidedText(part, Qt::ElideRight, width) : part.trimmed());
  }
  layout.endLayout();
  if (shown.isEmpty()) shown << QString();
  return shown;
}

QSize ElidedLabel::sizeHint() const {
  if (lines_ == 1) return QLabel::sizeHint();
  const QFontMetrics metrics = fontMetrics();
  return {metrics.horizontalAdvance(text()), metrics.lineSpacing() * shownCount_};
}

QSize ElidedLabel::minimumSizeHint() const {
  if (lines_ == 1) return {0, QLabel::minimumSizeHint().height()};
  return {0, fontMetrics().lineSpacing()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (lines_ == 1) return;
  const int count = static_cast<int>(shownLines().size());
  if (count == shownCount_) return;
  shownCount_ = count;
  updateGeometry();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = contentsRect();
  const QString shown = shownLines().join(QLatin1Char('\n'));
  // The ellipsis is a neutral mark: laid out in the layout's direction it
  // would jump to the start of a name written the other way ("…Tavrune D").
  // The text is shaped in its own direction; the box stays where the layout
  // puts it.
  p.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  style()->drawItemText(&p, box, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
                        shown, foregroundRole());
}

}  // namespace tavrune
