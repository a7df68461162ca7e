/*
 * Turns the `connections` array of a profile into a wrapping group of chips. connectionChips skips
 * entries without a type or a name and makes a ConnectionChip of each other one; the chip measures
 * itself in sizeHint and draws itself in paintEvent. Those two use the same horizontal offsets, so
 * a change to one needs the matching change in the other.
 */
#include "core/format_helpers/labels.h"
#include "core/json/json_read.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/views/outside_link.h"
#include "shared/widgets/line_icons.h"
#include "shared/profile/profile_header.h"
#include "shared/theme/brand.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// There is no default case, so a compiler that warns about unhandled enum values can point out a
// new icon. The final return serves `link` and stands in for a value no case covers.
Glyph glyphFor(ConnectionIcon icon) {
  switch (icon) {
    case ConnectionIcon::code: return Glyph::code;
    case ConnectionIcon::sportsController: return Glyph::sportsController;
    case ConnectionIcon::atSign: return Glyph::atSign;
    case ConnectionIcon::smartDisplay: return Glyph::smartDisplay;
    case ConnectionIcon::gamePad: return Glyph::gamePad;
    case ConnectionIcon::musicNote: return Glyph::musicNote;
    case ConnectionIcon::camera: return Glyph::camera;
    case ConnectionIcon::forum: return Glyph::forum;
    case ConnectionIcon::globe: return Glyph::globe;
    case ConnectionIcon::link: break;
  }
  return Glyph::link;
}

// One linked account. The name comes from the user, so it is painted as
// plain text; a chip without an address takes no clicks.
class ConnectionChip : public QAbstractButton {
 public:
  ConnectionChip(const QString& type, const QString& name, const QString& url, bool verified, QWidget* parent)
      : QAbstractButton(parent), glyph_(glyphFor(connectionIcon(type))), url_(url), verified_(verified) {
    setObjectName(QStringLiteral("connectionChip"));
    setText(name);
    setAccessibleName(name);
    // Set on the widget and not just on the painter, because sizeHint measures the name with the
    // widget's own font metrics.
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    if (url_.isEmpty()) {
      setEnabled(false);
    } else {
      setCursor(Qt::PointingHandCursor);
      connect(this, &QAbstractButton::clicked, this, [this, u = url_] { openOutsideLinkLater(this, u); });
    }
  }

  const QString& url() const { return url_; }
  bool verified() const { return verified_; }

  QSize sizeHint() const override {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Padding 10, glyph 14, gap 6, the name, then gap 4 and a 12 px verified glyph if needed, and
    // padding 10. A 50 px name gives 90 px, or 106 px when verified.
    return QSize(10 + 14 + 6 + textWidth + (verified_ ? 4 + 12 : 0) + 10, 6 + std::max(16, fontMetrics().height()) + 6);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF1E1F22));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    const QColor muted = QColor::fromRgbF(1, 1, 1, 0.70);
    const bool rtl = isRightToLeft();
    const int w = width();
    const qreal midY = height() / 2.0;
    // Mirrors an item for right-to-left layouts by counting from the right edge: in a 90 px chip
    // the glyph at offset 10 lands at 90 - 10 - 14 = 66.
    auto x = [&](int fromStart, int itemWidth) { return rtl ? w - fromStart - itemWidth : fromStart; };
    paintGlyph(p, QRectF(x(10, 14), midY - 7, 14, 14), glyph_, muted);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    p.setPen(muted);
    p.setFont(font());
    p.drawText(QRect(x(30, textWidth), 0, textWidth, height()), Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (verified_) paintGlyph(p, QRectF(x(30 + textWidth + 4, 12), midY - 6, 12, 12), Glyph::verified, kBrand());
  }

 private:
  Glyph glyph_;
  QString url_;
  bool verified_;
};

}  // namespace

QWidget* connectionChips(const QJsonObject& profile, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("connectionChips"));
  auto* flow = new CenteredFlowLayout(6);
  for (const QJsonObject& entry : json::objects(profile.value(QStringLiteral("connections")))) {
    const QString type = json::text(entry.value(QStringLiteral("type")));
    const QString name = json::text(entry.value(QStringLiteral("name")));
    if (type.isEmpty() || name.isEmpty()) continue;
    const QString url = json::text(entry.value(QStringLiteral("url")));
    // The flow is not installed on a widget yet, so each chip gets `box` as its parent here.
    flow->addWidget(new ConnectionChip(type, name, url, json::isTrue(entry.value(QStringLiteral("verified"))), box));
  }
  // The flow has no parent at this point, so it has to be deleted by hand. The box goes back
  // without a layout, and so without the 10 px margin above the chips.
  if (flow->count() == 0) {
    delete flow;
    return box;
  }
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 10, 0, 0);
  column->addLayout(flow);
  return box;
}

}  // namespace tavrune
