#include "shared/widgets/steady_scroll_bar.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace tavrune {

namespace {

// Styles draw a handle's shadow or outline a little past its box.
constexpr int kHandleInk = 3;

bool wholeRatio(qreal ratio) { return qFuzzyCompare(ratio, std::round(ratio)); }

}  // namespace

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRect SteadyScrollBar::styleHandleAt(int value) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.sliderPosition = value;
  option.sliderValue = value;
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void SteadyScrollBar::learnPlaces(const Places& places) const {
  places_ = places;
  placesLearnt_ = true;
  // The style places the handle at its start plus the value's share of the
  // span it travels (QStyle::sliderPositionFromValue); from the start and the
  // far end, every other place follows.
  const int startValue = places.upsideDown ? places.maximum : places.minimum;
  const int endValue = places.upsideDown ? places.minimum : places.maximum;
  handleAtStart_ = styleHandleAt(startValue);
  const QPoint far = styleHandleAt(endValue).topLeft() - handleAtStart_.topLeft();
  span_ = std::abs(orientation() == Qt::Vertical ? far.y() : far.x());
  travel_ = span_ > 0 ? far / span_ : QPoint();
}

void SteadyScrollBar::learnLook(const Look& look) const {
  look_ = look;
  lookLearnt_ = true;
  handlePicture_ = QPixmap();
  // A track the style draws nothing on (all of it but the handle left
  // transparent) lets the handle be a copied picture over the bar's ground.
  QImage track(size(), QImage::Format_ARGB32_Premultiplied);
  track.fill(Qt::transparent);
  {
    QPainter painter(&track);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SubControls(QStyle::SC_All).setFlag(QStyle::SC_ScrollBarSlider, false);
    option.activeSubControls = QStyle::SC_None;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  }
  // A bar that fades in and out as the list scrolls looks otherwise from
  // one notch to the next.
  bareTrack_ = !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
  for (int y = 0; y < track.height() && bareTrack_; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(track.constScanLine(y));
    for (int x = 0; x < track.width(); ++x) {
      if (qAlpha(line[x]) != 0) {
        bareTrack_ = false;
        break;
      }
    }
  }
}

SteadyScrollBar::States SteadyScrollBar::statesNow() const {
  return States{isEnabled(), isActiveWindow(), underMouse(), hasFocus()};
}

QRect SteadyScrollBar::handleRect() const {
  const Places places{size(), minimum(), maximum(), pageStep(), invertedAppearance(), layoutDirection(), statesNow()};
  if (!placesLearnt_ || !(places == places_)) learnPlaces(places);
  const int along = QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), span_, places.upsideDown);
  return handleAtStart_.translated(travel_ * along);
}

bool SteadyScrollBar::copiesHandle() const {
  const Look look{size(), layoutDirection(), statesNow()};
  if (!lookLearnt_ || !(look == look_)) learnLook(look);
  // Hovered or pressed, the style may draw the handle or the track otherwise:
  // its own paint then. The picture is drawn at whole device pixels.
  return bareTrack_ && !underMouse() && !isSliderDown() && repeatAction() == SliderNoAction &&
         wholeRatio(devicePixelRatioF());
}

QPixmap SteadyScrollBar::handlePicture(const QRect& handle) const {
  const QSize size = handle.size() + QSize(2 * kHandleInk, 2 * kHandleInk);
  const qreal ratio = devicePixelRatioF();
  if (!handlePicture_.isNull() && handlePicture_.size() == size * ratio) return handlePicture_;
  QPixmap picture(size * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // As a painter on the bar starts.
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  painter.setLayoutDirection(layoutDirection());
  painter.translate(QPoint(kHandleInk, kHandleInk) - handle.topLeft());
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_ScrollBarSlider;
  option.activeSubControls = QStyle::SC_None;
  style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  painter.end();
  handlePicture_ = picture;
  return handlePicture_;
}

QRect SteadyScrollBar::stretchOf(const QRect& from, const QRect& to) const {
  const QRect both = from.united(to);
  if (orientation() == Qt::Vertical) return QRect(0, both.top() - kHandleInk, width(), both.height() + 2 * kHandleInk);
  return QRect(both.left() - kHandleInk, 0, both.width() + 2 * kHandleInk, height());
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  if (change != SliderValueChange || !isVisible() || shownHandle_.isNull()) {
    QScrollBar::sliderChange(change);
    return;
  }
  const QRect handle = handleRect();
  if (handle == shownHandle_) return;
  // At either end the step buttons may look disabled: all of the bar then.
  const auto atEnd = [this](int v) { return v <= minimum() || v >= maximum(); };
  if (atEnd(value()) || atEnd(shownValue_)) {
    QScrollBar::sliderChange(change);
    return;
  }
  update(stretchOf(shownHandle_, handle));
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  shownHandle_ = handleRect();
  shownValue_ = value();
  if (!copiesHandle()) {
    QScrollBar::paintEvent(event);
    return;
  }
  // The ground is the bar's own fill, painted before this.
  QPainter(this).drawPixmap(shownHandle_.topLeft() - QPoint(kHandleInk, kHandleInk), handlePicture(shownHandle_));
}

void SteadyScrollBar::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::LayoutDirectionChange:
      placesLearnt_ = false;
      lookLearnt_ = false;
      break;
    default: break;
  }
  QScrollBar::changeEvent(event);
}

}  // namespace tavrune
