/*
 * Shows the state of ServiceStatus as a coloured strip or a full cover over its parent. Each
 * changed signal runs rebuild(), which throws the old content away, builds the new one and has
 * relayout() place it. layerRect() and paintEvent() work from mode_, content_ and fill_, so the
 * builders must set these before relayout() runs. shownChanged goes out last, when stripHeight()
 * already gives the new height.
 */
#include "shared/status/service_status_banner.h"

#include "core/app_kernel/l10n.h"
#include "core/di/kept_value.h"
#include "core/di/providers.h"
#include "core/service_status/service_status.h"
#include "shared/status/status_icons.h"
#include "shared/theme/color_alpha.h"
#include "shared/theme/text_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr quint32 kRed = 0xFF8A2E2E;
constexpr quint32 kAmber = 0xFF8A6D00;
constexpr quint32 kCover = 0xFF15171B;
constexpr quint32 kCoverIcon = 0xFFF2C14E;

QLabel* bannerLabel(const QString& text, qreal size, int weight, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Maintenance texts come from the service.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setWordWrap(true);
  QFont font = label->font();
  // Pixel sizes are whole numbers: the strip's 12.5 becomes 13.
  font.setPixelSize(qRound(size));
  font.setWeight(static_cast<QFont::Weight>(weight));
  label->setFont(font);
  setTextColor(label, colour);
  return label;
}

// Without an app container the shared instance serves in place of the provider's.
ServiceStatus* statusFromProvider() {
  if (hasAppContainer()) return keptValue(appContainer(), serviceStatusProvider);
  return &ServiceStatus::instance();
}

}  // namespace

ServiceStatusBanner::ServiceStatusBanner(QWidget* parent, ServiceStatus* status)
    : WindowLayer(parent), status_(status ? status : statusFromProvider()) {
  setObjectName(QStringLiteral("service_status_banner"));
  if (status_) connect(status_, &ServiceStatus::changed, this, &ServiceStatusBanner::rebuild);
  // The first state is built here, without waiting for a changed signal. The shownChanged of this
  // call reaches nobody, as no one can have connected yet.
  rebuild();
}

void ServiceStatusBanner::clearContent() {
  // Takes the labels with it and drops out of the outer layout, which stays for the next build.
  delete content_;
  content_ = nullptr;
}

void ServiceStatusBanner::rebuild() {
  clearContent();
  // status_ is a QPointer: once the status object is gone, a rebuild counts as Ok. The maintenance
  // cases below can use status_ unchecked, because their state was read from it.
  const ServiceState state = status_ ? status_->state() : ServiceState::Ok;
  switch (state) {
    case ServiceState::Ok:
      // content_ stays null and layerRect() returns an empty rectangle, which makes relayout()
      // hide the banner.
      mode_ = QStringLiteral("none");
      break;
    case ServiceState::Unreachable:
      buildStrip(kRed, static_cast<int>(StatusIcon::cloudOff), t(QStringLiteral("svc_unreachable")));
      break;
    case ServiceState::Busy:
      buildStrip(kAmber, static_cast<int>(StatusIcon::hourglassTop), t(QStringLiteral("svc_busy")));
      break;
    case ServiceState::Unavailable:
      buildStrip(kAmber, static_cast<int>(StatusIcon::cloudSync), t(QStringLiteral("svc_unavailable")));
      break;
    case ServiceState::Maintenance:
      buildStrip(kAmber, static_cast<int>(StatusIcon::buildCircle), status_->maintenanceText());
      break;
    // The cover takes the parent's whole area, so the pages below it get no mouse input.
    case ServiceState::MaintenanceBlocking:
      buildCover(status_->maintenanceText());
      break;
  }
  relayout();
  update();
  Q_EMIT shownChanged();
}

int ServiceStatusBanner::stripHeight() const { return mode_ == QLatin1String("strip") ? height() : 0; }

void ServiceStatusBanner::buildStrip(quint32 colour, int icon, const QString& text) {
  mode_ = QStringLiteral("strip");
  fill_ = QColor::fromRgba(colour);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("service_status_strip"));
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(8);
  auto* iconLabel = new QLabel(content_);
  // By the default pixel ratio of 2 the pixmap holds 32 x 32 device pixels for its 16 x 16 logical
  // size.
  iconLabel->setPixmap(statusIconPixmap(static_cast<StatusIcon>(icon), 16, Qt::white));
  iconLabel->setFixedSize(16, 16);
  row->addWidget(iconLabel, 0, Qt::AlignVCenter);
  auto* label = bannerLabel(text, 12.5, 600, Qt::white, content_);
  label->setObjectName(QStringLiteral("service_status_text"));
  row->addWidget(label, 1);
  // A widget takes one layout, so the one from an earlier build is used again. The cast holds
  // because both builders create a QVBoxLayout.
  auto* outer = layout() ? static_cast<QVBoxLayout*>(layout()) : new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(content_);
}

void ServiceStatusBanner::buildCover(const QString& text) {
  mode_ = QStringLiteral("cover");
  fill_ = QColor::fromRgba(kCover);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("service_status_cover"));
  auto* centre = new QVBoxLayout(content_);
  centre->setAlignment(Qt::AlignCenter);
  auto* column = new QWidget(content_);
  // The window is never narrower; a wrapped column would shrink otherwise.
  column->setFixedWidth(420);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(28, 28, 28, 28);
  col->setSpacing(0);
  auto* icon = new QLabel(column);
  icon->setPixmap(statusIconPixmap(StatusIcon::buildCircle, 46, QColor::fromRgba(kCoverIcon)));
  icon->setAlignment(Qt::AlignCenter);
  col->addWidget(icon);
  col->addSpacing(16);
  auto* title = bannerLabel(t(QStringLiteral("svc_maintenance_title")), 19, 700, Qt::white, column);
  title->setAlignment(Qt::AlignCenter);
  col->addWidget(title);
  col->addSpacing(10);
  auto* message = bannerLabel(text, 14, 400, whiteAlpha(0.70), column);
  message->setObjectName(QStringLiteral("service_status_text"));
  message->setAlignment(Qt::AlignCenter);
  col->addWidget(message);
  col->addSpacing(14);
  auto* note = bannerLabel(t(QStringLiteral("svc_maintenance_auto")), 12, 400, whiteAlpha(0.38), column);
  note->setAlignment(Qt::AlignCenter);
  col->addWidget(note);
  centre->addWidget(column);
  auto* outer = layout() ? static_cast<QVBoxLayout*>(layout()) : new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(content_);
}

QRect ServiceStatusBanner::layerRect(const QRect& area) const {
  if (mode_ == QLatin1String("cover")) return area;
  if (mode_ != QLatin1String("strip") || !content_) return QRect();
  // The text wraps, so the height follows from the width: a narrower parent can give a taller
  // strip. It is measured again on each resize of the parent, through relayout().
  const int h = content_->hasHeightForWidth() ? content_->heightForWidth(area.width())
                                              : content_->sizeHint().height();
  return QRect(area.left(), area.top(), area.width(), h);
}

void ServiceStatusBanner::paintEvent(QPaintEvent*) {
  if (mode_ == QLatin1String("none")) return;
  QPainter p(this);
  p.fillRect(rect(), fill_);
}

}  // namespace tavrune
