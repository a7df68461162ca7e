/*
 * Puts a cover over an image whose URL is marked sensitive and swaps it for the image on the first
 * click. The constructor adopts the image and asks isMarked() once; an unmarked image gets no
 * cover and counts as revealed from the start. A marked one is hidden and a Cover added in its
 * place, whose clicked signal runs reveal(). Nothing here hides the image again.
 */
#include "shared/sensitive/sensitive_image.h"

#include "core/app_kernel/l10n.h"
#include "core/uploads/sensitive_mark.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/line_icons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QLabel* coverText(const QString& text, int pixelSize, qreal alpha, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  label->setFont(f);
  setTextColor(label, QColor::fromRgbF(1, 1, 1, alpha));
  // Makes the text invisible to the mouse, so that presses on it land on the Cover itself.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// The cover: a dark box that reads as one button to screen readers.
class Cover : public QAbstractButton {
 public:
  explicit Cover(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("sensitiveCover"));
    setAccessibleName(t(QStringLiteral("sensitive_hidden")));
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(340);
    setMinimumHeight(96);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(0);
    column->addStretch(1);
    auto* icon = glyphLabel(Glyph::eyeOff, 22, QColor::fromRgbF(1, 1, 1, 0.38), this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* title = coverText(t(QStringLiteral("sensitive_hidden")), 13, 0.70, this);
    title->setObjectName(QStringLiteral("sensitiveTitle"));
    column->addWidget(title);
    column->addSpacing(2);
    auto* hint = coverText(t(QStringLiteral("sensitive_hidden_hint")), 11, 0.38, this);
    hint->setObjectName(QStringLiteral("sensitiveHint"));
    column->addWidget(hint);
    column->addStretch(1);
  }

  // A short text still asks for the full box: a layout hint of 200 x 110 becomes 340 x 110.
  QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(340, 96)); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF3A3F45), 1));
    p.setBrush(QColor(0xFF23272A));
    // The half-pixel inset centres the 1-pixel border on pixel rows and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

}  // namespace

bool SensitiveImage::isMarked(const QString& url) { return isSensitiveMarked(url); }

SensitiveImage::SensitiveImage(const QString& url, QWidget* image, QWidget* parent) : QWidget(parent), image_(image) {
  setObjectName(QStringLiteral("sensitiveImage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  image_->setParent(this);
  column->addWidget(image_);
  if (!isMarked(url)) {
    revealed_ = true;
    return;
  }
  // An explicit hide is needed, as a child that was not hidden shows together with its parent.
  image_->hide();
  cover_ = new Cover(this);
  column->addWidget(cover_);
  connect(cover_, &QAbstractButton::clicked, this, &SensitiveImage::reveal);
}

void SensitiveImage::reveal() {
  if (revealed_) return;
  revealed_ = true;
  if (cover_) {
    cover_->hide();
    // Not deleted at once, since the cover's own clicked signal may be running here and the button
    // must outlive it.
    cover_->deleteLater();
  }
  cover_ = nullptr;
  image_->show();
}

}  // namespace tavrune
