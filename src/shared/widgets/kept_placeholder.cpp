#include "shared/widgets/kept_placeholder.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace tavrune {

KeptPlaceholder::KeptPlaceholder(QPlainTextEdit* field) : QObject(field), field_(field) {
  // The toolkit's own hint stays empty: it would be shaped on every paint.
  field_->setPlaceholderText(QString());
  field_->viewport()->installEventFilter(this);
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    // The hint appears or goes across the whole field, not only where the text changed.
    if (shown() != wasShown_) field_->viewport()->update();
    wasShown_ = shown();
  });
}

void KeptPlaceholder::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  wasShown_ = shown();
  field_->viewport()->update();
}

bool KeptPlaceholder::shown() const {
  if (text_.isEmpty() || !field_->document()->isEmpty()) return false;
  const QTextBlock first = field_->document()->firstBlock();
  return !first.isValid() || !first.layout() || first.layout()->preeditAreaText().isEmpty();
}

const QPixmap& KeptPlaceholder::picture() {
  QWidget* surface = field_->viewport();
  const PictureKey key{text_,
                       surface->size(),
                       surface->devicePixelRatioF(),
                       surface->font(),
                       field_->palette().placeholderText().color().rgba(),
                       surface->palette().color(surface->backgroundRole()).rgba(),
                       QGuiApplication::layoutDirection(),
                       field_->document()->documentMargin()};
  if (key == pictureKey_ && !picture_.isNull()) return picture_;
  const qreal ratio = key.ratio;
  const QColor ink = QColor::fromRgba(key.ink);
  const QColor fill = QColor::fromRgba(key.fill);
  picture_ = QPixmap((QSizeF(surface->size()) * ratio).toSize());
  picture_.setDevicePixelRatio(ratio);
  // Over the surface's own fill, as the toolkit draws its hint.
  picture_.fill(fill);
  QPainter p(&picture_);
  // The painter's direction is the application's, as the toolkit's own
  // painter over the field has it.
  p.setLayoutDirection(QGuiApplication::layoutDirection());
  p.setFont(surface->font());
  p.setPen(ink);
  const int margin = int(field_->document()->documentMargin());
  p.drawText(QRectF(surface->rect()).adjusted(margin, margin, 0, 0), Qt::AlignTop | Qt::TextWordWrap, text_);
  pictureKey_ = key;
  ++renders_;
  return picture_;
}

bool KeptPlaceholder::eventFilter(QObject* watched, QEvent* event) {
  // Before the field paints its text and caret over the filled surface.
  if (event->type() == QEvent::Paint && watched == field_->viewport() && shown()) {
    QPainter p(field_->viewport());
    p.drawPixmap(0, 0, picture());
  }
  return false;
}

}  // namespace tavrune
