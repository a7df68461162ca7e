#include "shared/widgets/overlay_panel.h"

#include "core/time/clock.h"
#include "shared/a11y/accessible_control.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrune {

namespace {

constexpr int kAnimMs = 200;
constexpr int kPanelFrameMs = 16;

qreal panelEaseOut(qreal t) { return 1 - std::pow(1 - t, 3); }

constexpr int kPanelRadius = 16;

// The colour a widget paints behind itself, when it paints one of its own
// (a style sheet background or a filled palette) rather than what it inherits.
std::optional<QColor> ownBackdrop(const QWidget* widget, const QColor& inherited) {
  if (!widget || !(widget->autoFillBackground() || widget->testAttribute(Qt::WA_StyledBackground))) return std::nullopt;
  const QColor fill = widget->palette().color(widget->backgroundRole());
  if (fill.alpha() == 0 || fill == inherited) return std::nullopt;
  return fill;
}

// The panel takes the look of what it holds: a dark game sheet stays dark to
// its rounded edges in the light theme too. A scroll area counts by the page
// it scrolls.
QColor panelFillFor(const QWidget* content, const QColor& inherited) {
  if (std::optional<QColor> own = ownBackdrop(content, inherited)) return *own;
  if (const auto* scroll = qobject_cast<const QScrollArea*>(content)) {
    if (std::optional<QColor> own = ownBackdrop(scroll->widget(), inherited)) return *own;
  }
  return currentTheme().surface;
}

// The panel's surface: rounded only on the corners that face the scrim.
class PanelSurface : public QWidget {
 public:
  PanelSurface(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(panelFillFor(content_, palette().color(QPalette::Window)));
    const QRect r = rect();
    const QWidget* area = parentWidget();
    const bool atBottom = area && geometry().bottom() >= area->height() - 1 && geometry().top() > 0;
    const bool atLeft = area && geometry().left() <= 0 && !atBottom;
    const bool atRight = area && geometry().right() >= area->width() - 1 && !atBottom;
    p.drawRoundedRect(r, kPanelRadius, kPanelRadius);
    // Square off the corners that touch the window's edges.
    if (atBottom) p.drawRect(r.adjusted(0, kPanelRadius, 0, 0));
    if (atLeft) p.drawRect(r.adjusted(0, 0, -kPanelRadius, 0));
    if (atRight) p.drawRect(r.adjusted(kPanelRadius, 0, 0, 0));
  }

 private:
  QPointer<QWidget> content_;
};

}  // namespace

OverlayPanel::OverlayPanel(QWidget* window, QWidget* content, const char* objectName)
    : QWidget(window), content_(content) {
  setObjectName(QString::fromLatin1(objectName));
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  panel_ = new PanelSurface(content_, this);
  panel_->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Panel"));
  setAccessibleRole(panel_, QAccessible::Dialog);
  // A content that names itself names its sheet; otherwise the sheet reads
  // as the texts it shows.
  if (content_ && !content_->accessibleName().isEmpty()) panel_->setAccessibleName(content_->accessibleName());
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(8, 12, 8, 8);
  if (content_) layout->addWidget(content_);
  window->installEventFilter(this);
  // Content that grows or shrinks after the opening slide (a list that has
  // loaded) resizes the panel with it.
  panel_->installEventFilter(this);
}

OverlayPanel::~OverlayPanel() = default;

void OverlayPanel::start() {
  setGeometry(parentWidget()->rect());
  opener_ = QApplication::focusWidget();
  show();
  raise();
  setFocus();
  focusInside();
  from_ = 0;
  to_ = 1;
  const int duration = animDuration(kAnimMs);
  if (duration == 0) {
    shown_ = 1;
    relayout();
    return;
  }
  ticker_ = Clock::instance().createTimer(this);
  connect(ticker_, &Timer::timeout, this, &OverlayPanel::step);
  startedMs_ = Clock::instance().nowMs();
  relayout();
  ticker_->start(kPanelFrameMs);
}

void OverlayPanel::dismiss() {
  if (closing_) return;
  closing_ = true;
  from_ = shown_;
  to_ = 0;
  if (animDuration(kAnimMs) == 0) {
    finish();
    return;
  }
  if (!ticker_) {
    ticker_ = Clock::instance().createTimer(this);
    connect(ticker_, &Timer::timeout, this, &OverlayPanel::step);
  }
  startedMs_ = Clock::instance().nowMs();
  ticker_->start(kPanelFrameMs);
}

bool OverlayPanel::isMoving() const { return ticker_ && ticker_->isActive(); }

void OverlayPanel::step() {
  const qreal t = std::clamp(qreal(Clock::instance().nowMs() - startedMs_) / kAnimMs, 0.0, 1.0);
  shown_ = from_ + (to_ - from_) * panelEaseOut(t);
  relayout();
  update();
  if (t < 1) return;
  ticker_->stop();
  if (closing_) finish();
}

void OverlayPanel::finish() {
  if (done_) return;
  done_ = true;
  const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
  hide();
  // Back to where the user was, when that is still there to take it.
  if (hadFocus && opener_ && opener_->isVisible() && opener_->isEnabled()) opener_->setFocus(Qt::OtherFocusReason);
  Q_EMIT closed();
  deleteLater();
}

void OverlayPanel::relayout() {
  if (!parentWidget()) return;
  setGeometry(parentWidget()->rect());
  panel_->setGeometry(panelGeometry(rect(), shown_));
}

void OverlayPanel::followContext(QWidget* context) {
  if (!context || context == parentWidget()) return;
  context_ = context;
  context->installEventFilter(this);
}

bool OverlayPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == context_ && event->type() == QEvent::Hide) {
    // Looked at once the turn is over: a page moved to another parent in a
    // rebuild is hidden for a moment and shown again.
    QTimer::singleShot(0, this, [this] {
      if (context_ && !context_->isVisible() && context_->window()->isVisible()) dismiss();
    });
  }
  if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
  if (watched == panel_ && event->type() == QEvent::LayoutRequest) relayout();
  return QWidget::eventFilter(watched, event);
}

void OverlayPanel::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
  event->accept();
}

void OverlayPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

namespace {

bool takesTabFocus(const QWidget* widget, const QWidget* within) {
  return widget != within && within->isAncestorOf(widget) && widget->isVisibleTo(within) && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The focus chain's widgets inside `within`, in Tab order.
QList<QWidget*> tabChainWithin(QWidget* within) {
  QList<QWidget*> chain;
  for (QWidget* w = within->nextInFocusChain(); w && w != within; w = w->nextInFocusChain()) {
    if (takesTabFocus(w, within)) chain << w;
    if (chain.size() > 2000) break;
  }
  return chain;
}

}  // namespace

void OverlayPanel::focusInside() {
  const QList<QWidget*> chain = tabChainWithin(panel_);
  if (!chain.isEmpty()) chain.first()->setFocus(Qt::TabFocusReason);
}

bool OverlayPanel::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab go round the panel's controls, never behind the scrim.
  const QList<QWidget*> chain = tabChainWithin(panel_);
  if (chain.isEmpty()) return true;
  const int at = static_cast<int>(chain.indexOf(QApplication::focusWidget()));
  const int count = static_cast<int>(chain.size());
  const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void OverlayPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, qRound(138 * shown_)));  // the scrim, black at 54 %
}

}  // namespace tavrune
