#include "shared/widgets/elided_label.h"

#include "shared/widgets/layout_aligned_text.h"

#include <QPainter>
#include <QStyle>

namespace tavrune {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  alignWithLayout(this);
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
  style()->drawItemText(&p, box, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
                        shown, foregroundRole());
}

}  // namespace tavrune
