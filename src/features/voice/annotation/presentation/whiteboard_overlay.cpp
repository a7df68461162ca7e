/*
 * Builds a translucent dark panel holding a header, a sideways-scrolling row of tools and a
 * drawing canvas, all tied to one DrawingProtocol that the constructor creates. Colour and width
 * buttons write the pen into the protocol and take the canvas out of erasing, while the eraser
 * button flips a flag kept on the canvas. After such a click refresh() reads protocol and canvas
 * again and marks the matching buttons, so the choice is stored in one place. The protocol is
 * opened as the constructor's last step and closed by the destructor.
 */
#include "features/voice/annotation/presentation/whiteboard_overlay.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/presentation/surface_tool_button.h"
#include "features/voice/annotation/presentation/whiteboard_canvas.h"
#include "shared/a11y/accessible_control.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The holder is 17 wide so that the one-pixel bar at x = 8 has 8 pixels of air on both sides (8 +
// 1 + 8).
QWidget* toolSeparator(QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setFixedSize(17, 20);
  auto* bar = new QWidget(holder);
  bar->setGeometry(8, 0, 1, 20);
  bar->setStyleSheet(QStringLiteral("background:rgba(255,255,255,60);"));
  return holder;
}

}  // namespace

// The order matters: refresh() matches colours_[i] to palette()[i], so the buttons must be made in
// this order. The values are ARGB with the alpha in the top byte.
const QList<quint32>& WhiteboardOverlay::palette() {
  static const QList<quint32> colours{0xFFFFFFFFu, 0xFF000000u, 0xFFE74C3Cu, 0xFF3498DBu,
                                      0xFF2ECC71u, 0xFFF1C40Fu, 0xFF9B59B6u};
  return colours;
}

const QList<double>& WhiteboardOverlay::widths() {
  static const QList<double> w{2, 4, 9};
  return w;
}

WhiteboardOverlay::WhiteboardOverlay(AnnotationTransport& transport, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("whiteboardOverlay"));
  // Made before the buttons and the canvas, which connect to it or draw through it. As a child of
  // the overlay it is deleted by the base class, after the destructor's own body has run.
  protocol_ = new DrawingProtocol(transport, {QStringLiteral("wb"), false, std::nullopt}, this);
  protocol_->setColour(0xFFFFFFFFu);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setContentsMargins(8, 8, 8, 0);
  auto* title = new QLabel(QStringLiteral("\U0001F58C\uFE0F ") + t("whiteboard_title"), this);
  title->setObjectName(QStringLiteral("whiteboardTitle"));
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:16px;"));
  header->addWidget(title);
  header->addStretch(1);
  auto* clear = new QToolButton(this);
  clear->setObjectName(QStringLiteral("whiteboardClear"));
  clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  clear->setIcon(materialIcon(QStringLiteral("delete"), Qt::white, 18));
  clear->setText(t("wb_clear"));
  clear->setCursor(Qt::PointingHandCursor);
  clear->setStyleSheet(QStringLiteral(
      "QToolButton{color:white;background:transparent;border:none;padding:6px 10px;border-radius:6px;}"
      "QToolButton:hover{background:rgba(255,255,255,30);}"));
  // Clear and undo go straight to the protocol. They change neither pen nor eraser, so no
  // refresh() follows.
  connect(clear, &QToolButton::clicked, protocol_, &DrawingProtocol::clearAll);
  header->addWidget(clear);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("whiteboardClose"));
  close->setIcon(materialIcon(QStringLiteral("close"), Qt::white, 22));
  close->setToolTip(t("close"));
  close->setAccessibleName(t("close"));
  close->setCursor(Qt::PointingHandCursor);
  close->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;padding:6px;}"
                                      "QToolButton:hover{background:rgba(255,255,255,30);border-radius:6px;}"));
  connect(close, &QToolButton::clicked, this, &WhiteboardOverlay::closeRequested);
  header->addWidget(close);
  column->addLayout(header);

  // The tools scroll sideways when the window is narrow.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("whiteboardTools"));
  scroller->setFixedHeight(44);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget"
                                         "{background:transparent;border:none;}"));
  scroller->viewport()->setAutoFillBackground(false);
  auto* tools = new QWidget(scroller);
  tools->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(tools);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(4);
  for (quint32 c : palette()) {
    auto* dot = SurfaceToolButton::colourDot(QColor::fromRgba(c), 26, QColor::fromRgba(c).name(), tools);
    // name() gives "#e74c3c" for 0xFFE74C3C and mid(1) drops the "#", so that button is called
    // "wbColour_e74c3c".
    dot->setObjectName(QStringLiteral("wbColour_") + QColor::fromRgba(c).name().mid(1));
    // canvas_ is not set yet at this point. The lambda reads the member on a click, which comes
    // after the constructor has filled it; the colour is copied because the loop variable is gone
    // by then.
    connect(dot, &QAbstractButton::clicked, this, [this, c] {
      protocol_->setColour(c);
      canvas_->setEraser(false);
      refresh();
    });
    colours_.append(dot);
    row->addWidget(dot);
  }
  row->addWidget(toolSeparator(tools));
  for (double w : widths()) {
    // The dot is asked for 4 larger than the pen, so widths 2, 4 and 9 become 6, 8 and 13 and the
    // thinnest can still be seen. The label keeps the real width.
    auto* dot = SurfaceToolButton::widthDot(w + 4, 30, QString::number(w), tools);
    dot->setObjectName(QStringLiteral("wbWidth_%1").arg(w));
    connect(dot, &QAbstractButton::clicked, this, [this, w] {
      protocol_->setWidth(w);
      canvas_->setEraser(false);
      refresh();
    });
    widths_.append(dot);
    row->addWidget(dot);
  }
  row->addWidget(toolSeparator(tools));
  eraser_ = SurfaceToolButton::iconButton(QStringLiteral("cleaning_services"), 32, t("wb_eraser"), tools);
  eraser_->setObjectName(QStringLiteral("wbEraser"));
  connect(eraser_, &QAbstractButton::clicked, this, [this] {
    canvas_->setEraser(!canvas_->eraser());
    refresh();
  });
  row->addWidget(eraser_);
  auto* undo = SurfaceToolButton::iconButton(QStringLiteral("undo"), 32, t("wb_undo"), tools);
  undo->setObjectName(QStringLiteral("wbUndo"));
  connect(undo, &QAbstractButton::clicked, protocol_, &DrawingProtocol::undo);
  row->addWidget(undo);
  row->addStretch(1);
  scroller->setWidget(tools);
  // Lets the row grow to the full viewport, where the stretch at its end keeps the tools on the
  // left. Once the viewport is narrower than the row's minimum, the scroll bar takes over.
  scroller->setWidgetResizable(true);
  column->addWidget(scroller);

  auto* boardBox = new QVBoxLayout();
  boardBox->setContentsMargins(8, 8, 8, 8);
  canvas_ = new WhiteboardCanvas(*protocol_, this);
  boardBox->addWidget(canvas_, 1);
  column->addLayout(boardBox, 1);

  // Needs canvas_ and eraser_, so it cannot run earlier. Opening comes last, when the canvas is
  // there to show what arrives.
  refresh();
  protocol_->open();
}

// The protocol is still alive here, since child objects go only after this body.
WhiteboardOverlay::~WhiteboardOverlay() { protocol_->close(); }

// While erasing, only the eraser is marked. The protocol still holds the pen, so switching the
// eraser off brings back the same colour and width marks. Comparing doubles with == works for
// widths set by the buttons, because they pass on the very values of widths(): after a click on
// the second dot, 4 equals widths()[1].
void WhiteboardOverlay::refresh() {
  const bool erasing = canvas_->eraser();
  for (int i = 0; i < colours_.size(); ++i) colours_[i]->setChosen(!erasing && palette()[i] == protocol_->colour());
  for (int i = 0; i < widths_.size(); ++i) widths_[i]->setChosen(!erasing && widths()[i] == protocol_->width());
  eraser_->setChosen(erasing);
  setAccessibleToggle(eraser_, erasing);
}

void WhiteboardOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor back(0x1B, 0x20, 0x29);
  back.setAlphaF(0.95);
  p.fillRect(rect(), back);
}

}  // namespace tavrune
