#include "features/community/server/presentation/server_ping_card.h"

#include "core/app_kernel/l10n.h"
#include "features/community/server/presentation/ping_chip.h"
#include "shared/theme/text_color.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kPingCardColour = QColor::fromRgba(0xFF23272A);

// The card keeps its dark colour in the light theme, so its texts do too.
void setLabelColour(QLabel* label, const QColor& colour) {
  setTextColor(label, colour);
}

// A Latin place name starts at the reading side in right-to-left too.
Qt::Alignment pingCardAlignment() {
  return (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
         Qt::AlignVCenter;
}

}  // namespace

ServerPingCard::ServerPingCard(const ServerRegion& region, const std::optional<PingResult>& result, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("serverPingCard"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  auto* flag = new QLabel(region.flag, this);
  flag->setTextFormat(Qt::PlainText);
  QFont flagFont = flag->font();
  flagFont.setPointSizeF(flagFont.pointSizeF() * 1.6);
  flag->setFont(flagFont);
  row->addWidget(flag);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* location = new QLabel(region.location, this);
  location->setObjectName(QStringLiteral("serverPingLocation"));
  location->setTextFormat(Qt::PlainText);
  QFont bold = location->font();
  bold.setBold(true);
  location->setFont(bold);
  location->setAlignment(pingCardAlignment());
  setLabelColour(location, QColor(Qt::white));
  auto* label = new QLabel(t(region.labelKey), this);
  label->setObjectName(QStringLiteral("serverPingLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(pingCardAlignment());
  setLabelColour(label, QColor::fromRgb(0xB9, 0xBB, 0xBE));
  // Arabic falls back to a face taller than the Latin one the hint is made
  // from; without the room its marks above and below are cut off.
  for (QLabel* text : {location, label}) text->setMinimumHeight(text->fontMetrics().height() * 3 / 2);
  texts->addWidget(location);
  texts->addWidget(label);
  texts->addStretch(0);
  row->addLayout(texts, 1);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  chip_ = new PingChip(this);
  row->addWidget(chip_, 0, Qt::AlignVCenter);
  setResult(result);
}

void ServerPingCard::setResult(const std::optional<PingResult>& result) { chip_->setResult(result); }

void ServerPingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kPingCardColour);
  p.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace tavrune
