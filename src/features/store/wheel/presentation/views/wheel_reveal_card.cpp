/*
 * Builds the card for one spin outcome: an icon, a title and a detail line laid out once in the
 * constructor, over a background that paintEvent draws by hand. Whether the prize is a win is
 * settled at construction and decides the icon, the title, the frame and the glow. The layout
 * margins and the painting both start from the same glow margin, which keeps the content inside
 * the painted card.
 */
#include "features/store/wheel/presentation/views/wheel_reveal_card.h"

#include "core/app_kernel/l10n.h"
#include "features/store/wheel/presentation/painters/wheel_painters.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kRevealGlow = 10;  // the margin the glow spreads into
constexpr QRgb kRevealNeutral = 0xFF3A3F4B;

}  // namespace

// Coins are tested before isWin, so they get the line with the amount; another win shows its label
// through the translation table, and the rest get the come-back line. For 50 coins and a balance
// of 120, 50 replaces {n} in the coins text, and the balance label with 120 follows.
QString WheelRevealCard::detailText(const SpinOutcome& o) {
  if (o.prize.kind == QLatin1String("coins")) {
    QString line = L10n::t(QStringLiteral("wheel_coins_won")).replace(QStringLiteral("{n}"), QString::number(o.prize.amount));
    // This tests whether a balance is there, not its value, so a balance of 0 is still shown.
    if (o.balance) {
      line += QStringLiteral("  ·  ") + L10n::t(QStringLiteral("wheel_balance")) + QStringLiteral(": ") +
              QString::number(*o.balance) + QStringLiteral(" 🪙");
    }
    return line;
  }
  if (o.prize.isWin()) return L10n::t(o.prize.label);
  return L10n::t(QStringLiteral("wheel_come_back"));
}

// accent_ is worked out from won_, which relies on won_ being declared first in the class: members
// are initialised in the order of declaration.
WheelRevealCard::WheelRevealCard(const SpinOutcome& o, QWidget* parent)
    : QWidget(parent),
      won_(o.prize.isWin()),
      accent_(won_ ? wheelHexColor(o.prize.color, kBrand()) : QColor::fromRgba(kRevealNeutral)) {
  setObjectName(QStringLiteral("wheel_reveal"));
  // A new result is a new card, so the switcher fades between them.
  setProperty("revealKey", QStringLiteral("reveal_") + QString::number(o.prize.id) + QLatin1Char('_') +
                               (o.balance ? QString::number(*o.balance) : QString()));
  setProperty("won", won_);
  const Theme& theme = currentTheme();
  auto* row = new QHBoxLayout(this);
  // The glow margin comes on top of the padding because the card is painted that far inside the
  // widget: 26 at the sides, 22 above and below.
  row->setContentsMargins(kRevealGlow + 16, kRevealGlow + 12, kRevealGlow + 16, kRevealGlow + 12);
  row->setSpacing(14);
  QLabel* icon = won_ ? materialIconLabel(QStringLiteral("emoji_events"), 34, QColor::fromRgba(0xFFF0B232), this)
                      : materialIconLabel(QStringLiteral("sentiment_neutral"), 34,
                                          theme.dark ? QColor(255, 255, 255, 150) : theme.onSurfaceVariant, this);
  icon->setObjectName(QStringLiteral("wheel_reveal_icon"));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(this);
  title->setObjectName(QStringLiteral("wheel_reveal_title"));
  title->setTextFormat(Qt::PlainText);
  title->setText(L10n::t(won_ ? QStringLiteral("wheel_won") : QStringLiteral("wheel_nothing")));
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPixelSize(17);
  title->setFont(bold);
  texts->addWidget(title);
  auto* detail = new QLabel(this);
  detail->setObjectName(QStringLiteral("wheel_reveal_detail"));
  detail->setTextFormat(Qt::PlainText);
  detail->setWordWrap(true);
  detail->setText(detailText(o));
  detail->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  texts->addWidget(detail);
  row->addLayout(texts, 1);
  // Title and detail are joined into one name, so assistive tools get the whole result from the
  // card itself.
  setAccessibleName(title->text() + QStringLiteral(". ") + detail->text());
}

void WheelRevealCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(kRevealGlow, kRevealGlow, -kRevealGlow, -kRevealGlow);
  if (won_) {
    // A glow of rings fading outward: the toolkit's shadow would blur the
    // whole card on every paint.
    for (int i = kRevealGlow; i > 0; i -= 2) {
      QColor c = accent_;
      // The rings are filled shapes drawn from the widest inward, so their colour adds up towards
      // the card. The alpha of a single ring goes from about 0.014 at i = 10 to about 0.129 at i =
      // 2.
      c.setAlphaF(0.35 * (1 - qreal(i) / (kRevealGlow + 1)) * 0.45);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      // The radius grows with the ring, which keeps its corners concentric with the card's radius
      // of 14.
      p.drawRoundedRect(card.adjusted(-i, -i, i, i), 14 + i, 14 + i);
    }
  }
  const Theme& theme = currentTheme();
  p.setBrush(theme.surface);
  QColor border = won_ ? accent_ : (theme.dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 26));
  p.setPen(QPen(border, won_ ? 2 : 1));
  p.drawRoundedRect(card, 14, 14);
}

}  // namespace tavrune
