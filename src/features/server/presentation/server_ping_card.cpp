/*
 * Draws one server region as a rounded dark card with its flag, location and label, and a ping
 * chip at the right. The texts are fixed at construction; only the measurement can change later,
 * and setResult() passes it straight to the chip.
 */
#include "features/server/presentation/server_ping_card.h"

#include "core/app_kernel/l10n.h"
#include "features/server/presentation/ping_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The value is read as alpha, red, green, blue; the leading FF makes the card opaque.
const QColor kPingCardColour = QColor::fromRgba(0xFF23272A);

}  // namespace

ServerPingCard::ServerPingCard(const ServerRegion& region, const std::optional<PingResult>& result, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("serverPingCard"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  auto* flag = new QLabel(region.flag, this);
  // Plain text keeps Qt from reading the string as rich text.
  flag->setTextFormat(Qt::PlainText);
  QFont flagFont = flag->font();
  // Scales with the inherited font: 10 points become 16.
  flagFont.setPointSizeF(flagFont.pointSizeF() * 1.6);
  flag->setFont(flagFont);
  row->addWidget(flag);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* location = new QLabel(region.location, this);
  location->setObjectName(QStringLiteral("serverPingLocation"));
  location->setTextFormat(Qt::PlainText);
  location->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
  auto* label = new QLabel(t(region.labelKey), this);
  label->setObjectName(QStringLiteral("serverPingLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: #B9BBBE;"));
  texts->addWidget(location);
  texts->addWidget(label);
  // The stretch gives the texts the spare width and pushes the chip to the right edge.
  row->addLayout(texts, 1);
  chip_ = new PingChip(this);
  row->addWidget(chip_, 0, Qt::AlignVCenter);
  // Must follow the creation of chip_, which setResult() dereferences.
  setResult(result);
}

void ServerPingCard::setResult(const std::optional<PingResult>& result) { chip_->setResult(result); }

void ServerPingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Without this the default pen would draw an outline around the card.
  p.setPen(Qt::NoPen);
  p.setBrush(kPingCardColour);
  p.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace tavrune
