#include "features/community/server/presentation/ping_chip.h"

#include "core/app_kernel/l10n.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tavrune {

PingChip::PingChip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pingChip"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(6);
  spinner_ = new Spinner(14, this);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("pingChipText"));
  label_->setTextFormat(Qt::PlainText);
  row->addWidget(spinner_);
  row->addWidget(label_);
  setResult(std::nullopt);
}

void PingChip::setResult(const std::optional<PingResult>& result) {
  result_ = result;
  spinner_->setVisible(!result);
  if (!result) {
    label_->setText(t(QStringLiteral("ping_measuring")));
    label_->setStyleSheet(QString());
  } else {
    const PingQuality quality = pingQualityOf(*result);
    const QString value = quality == PingQuality::unreachable ? t(QStringLiteral("ping_q_unreachable"))
                                                              : QString::number(*result->ms) + QStringLiteral(" ms");
    label_->setText(pingQualityDot(quality) + QLatin1Char(' ') + value);
    label_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(QColor::fromRgba(pingQualityArgb(quality)).name()));
  }
  update();
}

QString PingChip::text() const { return label_->text(); }

void PingChip::paintEvent(QPaintEvent*) {
  if (!result_) return;
  QColor fill = QColor::fromRgba(pingQualityArgb(pingQualityOf(*result_)));
  fill.setAlphaF(0.15);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

}  // namespace tavrune
