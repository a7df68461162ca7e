/*
 * Turns mouse input over a shared picture into calls on a pointer board and paints what that board
 * holds. Positions are converted from widget pixels to virtual units before the board sees them.
 * The board's changed signal comes back through refresh, which brings the hint banner into line
 * with the board and schedules a repaint. The board is open from the end of construction until the
 * destructor runs.
 */
#include "features/voice/annotation/presentation/remote_pointer_layer.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/annotation/domain/surface_units.h"
#include "features/voice/annotation/presentation/pointer_painter.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace tavrune {

namespace {

constexpr int kBannerMargin = 12;

// The banner's rounded amber back.
class PointerHintBanner : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor back(0xB5, 0x47, 0x08);
    back.setAlphaF(0.9);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
  }
};

}  // namespace

RemotePointerLayer::RemotePointerLayer(AnnotationTransport& transport, QString sharer, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("remotePointerLayer"));
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt sends moves only while a button is held, and those are the ones
  // mouseMoveEvent does not pass to the board.
  setMouseTracking(true);
  board_ = new PointerBoard(transport, std::move(sharer), this);
  connect(board_, &PointerBoard::changed, this, &RemotePointerLayer::refresh);

  banner_ = new PointerHintBanner(this);
  banner_->setObjectName(QStringLiteral("pointerHint"));
  auto* row = new QHBoxLayout(banner_);
  row->setContentsMargins(12, 8, 6, 8);
  row->setSpacing(8);
  row->addWidget(materialIconLabel(QStringLiteral("info"), 18, Qt::white, banner_));
  auto* text = new QLabel(t("rc_not_windows"), banner_);
  text->setObjectName(QStringLiteral("pointerHintText"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color:white;font-size:12px;background:transparent;"));
  row->addWidget(text, 1);
  auto* close = new QToolButton(banner_);
  close->setObjectName(QStringLiteral("pointerHintClose"));
  close->setIcon(materialIcon(QStringLiteral("close"), Qt::white, 18));
  close->setToolTip(t("close"));
  close->setAccessibleName(t("close"));
  close->setAutoRaise(true);
  close->setCursor(Qt::PointingHandCursor);
  close->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;padding:4px;}"));
  connect(close, &QToolButton::clicked, board_, &PointerBoard::dismissHint);
  row->addWidget(close);
  banner_->hide();

  // Opened last, so that a change signalled from here on finds the banner built and refresh
  // connected.
  board_->open();
}

// The board is a child object, deleted only later by the base destructor, so it can still be
// closed here.
RemotePointerLayer::~RemotePointerLayer() { board_->close(); }

void RemotePointerLayer::setTopInset(int inset) {
  topInset_ = inset;
  placeBanner();
}

// The width is fixed before adjustSize because the wrapped text's height depends on it. A layer
// 400 wide gives a banner of 376; one narrower than 24 gives 0, not a negative width.
void RemotePointerLayer::placeBanner() {
  const int w = std::max(0, width() - 2 * kBannerMargin);
  banner_->setFixedWidth(w);
  banner_->adjustSize();
  banner_->move(kBannerMargin, kBannerMargin + topInset_);
}

void RemotePointerLayer::refresh() {
  if (banner_->isVisible() != board_->hintShown()) {
    banner_->setVisible(board_->hintShown());
    placeBanner();
  }
  update();
}

void RemotePointerLayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeBanner();
}

void RemotePointerLayer::mouseMoveEvent(QMouseEvent* event) {
  // Only hovering moves the own pointer; a drag draws.
  if (event->buttons() == Qt::NoButton) board_->hover(toVirtual(event->position(), size()));
  // Ignored even after a hover, so that Qt goes on to offer the move to the parent widget.
  event->ignore();
}

void RemotePointerLayer::mousePressEvent(QMouseEvent* event) {
  board_->click(toVirtual(event->position(), size()));
  event->accept();
}

void RemotePointerLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintPointers(p, *board_, size(), Clock::instance().nowMs());
}

}  // namespace tavrune
