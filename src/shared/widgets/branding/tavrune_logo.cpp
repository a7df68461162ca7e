/*
 * Stacks the painted mark and the two-coloured product name in a fixed-size column. The name
 * widget chooses its font and box once, in its constructor, and each paint measures with that same
 * font, so the face has to be available before the widget is created.
 */
#include "shared/widgets/branding/tavrune_logo.h"

#include "shared/theme/brand.h"
#include "shared/typography/brand_fonts.h"
#include "shared/widgets/branding/tavrune_mark.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The product name in the brand face, in two colours.
class ProductName : public QWidget {
 public:
  explicit ProductName(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productName"));
    font_ = font();
    font_.setFamilies({QString::fromLatin1(kCinzelFamily)});
    // Seven letters of a face the app ships: no fallback faces to look up.
    font_.setStyleStrategy(QFont::StyleStrategy(font_.styleStrategy() | QFont::NoFontMerging));
    font_.setPixelSize(32);
    font_.setWeight(QFont::Bold);
    font_.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    const QFontMetricsF fm(font_);
    // Painting starts at x = 1, so the two extra pixels leave one on each side; rounding up keeps
    // a fractional width or height from being cut.
    setFixedSize(qCeil(fm.horizontalAdvance(QStringLiteral("Tavrune"))) + 2, qCeil(fm.height()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    const QFontMetricsF fm(font_);
    const QString head = QStringLiteral("Tav");
    p.setPen(kBrand());
    p.drawText(QPointF(1, fm.ascent()), head);
    p.setPen(QColor::fromRgba(brand::kGold));
    // The advance of "Tav" already includes the 3 px spacing after its last letter, so the gap at
    // the colour change matches the others.
    p.drawText(QPointF(1 + fm.horizontalAdvance(head), fm.ascent()), QStringLiteral("rune"));
  }

 private:
  QFont font_;
};

}  // namespace

TavruneLogo::TavruneLogo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tavruneLogo"));
  // Comes before ProductName is built, because that constructor already measures its text and
  // fixes its size.
  loadBrandFonts();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new TavruneMarkView(92, this), 0, Qt::AlignHCenter);
  column->addSpacing(18);
  column->addWidget(new ProductName(this), 0, Qt::AlignHCenter);
}

}  // namespace tavrune
