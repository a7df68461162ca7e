/*
 * Builds a row of tool buttons that write to a drawing protocol and show its settings back.
 * Colour, highlight and width live in the protocol; only the eraser switch is kept here, for the
 * owner to read. A click on a setting changes the value and then calls refresh(), which marks the
 * chosen buttons from the current state. The protocol is held weakly, so it is checked before use.
 */
#include "features/voice/annotation/presentation/annotation_toolbar.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/presentation/surface_tool_button.h"
#include "shared/a11y/accessible_control.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace tavrune {

namespace {
constexpr int kToolCell = 22;
}  // namespace

// The values are 0xAARRGGBB. Their order is also the order of the buttons, since refresh() pairs
// the two lists by index.
const QList<quint32>& AnnotationToolbar::palette() {
  static const QList<quint32> colours{0xFFFF3B30u, 0xFFF0B232u, 0xFF34C759u, 0xFF0A84FFu, 0xFFFFFFFFu};
  return colours;
}

const QList<double>& AnnotationToolbar::widths() {
  static const QList<double> w{2, 4, 9};
  return w;
}

AnnotationToolbar::AnnotationToolbar(DrawingProtocol& protocol, bool canModerate, QWidget* parent)
    : QWidget(parent), protocol_(&protocol) {
  setObjectName(QStringLiteral("annotationToolbar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 7, 12, 7);
  row->setSpacing(6);
  for (quint32 c : palette()) {
    auto* dot = SurfaceToolButton::colourDot(QColor::fromRgba(c), kToolCell, QColor::fromRgba(c).name(), this);
    // The name without its '#' ends the object name: 0xFFFF3B30 gives annColour_ff3b30.
    dot->setObjectName(QStringLiteral("annColour_") + QColor::fromRgba(c).name().mid(1));
    connect(dot, &QAbstractButton::clicked, this, [this, c] {
      if (protocol_) protocol_->setColour(c);
      refresh();
    });
    colours_.append(dot);
    row->addWidget(dot);
  }
  highlight_ = SurfaceToolButton::iconButton(QStringLiteral("brush"), kToolCell, t("an_highlight"), this);
  highlight_->setObjectName(QStringLiteral("annHighlight"));
  connect(highlight_, &QAbstractButton::clicked, this, [this] {
    if (protocol_) protocol_->setHighlight(!protocol_->highlight());
    refresh();
  });
  row->addWidget(highlight_);
  for (double w : widths()) {
    // The dot is given 3 more than the pen's width, so 2, 4 and 9 are shown as 5, 7 and 12; the
    // protocol still gets the plain width.
    auto* dot = SurfaceToolButton::widthDot(w + 3, kToolCell, QString::number(w), this);
    dot->setObjectName(QStringLiteral("annWidth_%1").arg(w));
    connect(dot, &QAbstractButton::clicked, this, [this, w] {
      if (protocol_) protocol_->setWidth(w);
      refresh();
    });
    widths_.append(dot);
    row->addWidget(dot);
  }
  // Without this right the button stays null and eraser_ stays false, so refresh() has to test the
  // pointer.
  if (canModerate) {
    eraserButton_ = SurfaceToolButton::iconButton(QStringLiteral("cleaning_services"), kToolCell, t("an_eraser"), this);
    eraserButton_->setObjectName(QStringLiteral("annEraser"));
    connect(eraserButton_, &QAbstractButton::clicked, this, [this] {
      eraser_ = !eraser_;
      refresh();
    });
    row->addWidget(eraserButton_);
  }
  auto* undo = SurfaceToolButton::iconButton(QStringLiteral("undo"), kToolCell, t("an_undo"), this);
  undo->setObjectName(QStringLiteral("annUndo"));
  // Undo changes no setting shown here, so it needs no refresh().
  connect(undo, &QAbstractButton::clicked, this, [this] {
    if (protocol_) protocol_->undo();
  });
  row->addWidget(undo);
  if (canModerate) {
    auto* clear = SurfaceToolButton::iconButton(QStringLiteral("delete"), kToolCell, t("an_clear"), this);
    clear->setObjectName(QStringLiteral("annClear"));
    connect(clear, &QAbstractButton::clicked, this, [this] {
      if (protocol_) protocol_->clearAll();
    });
    row->addWidget(clear);
  }
  refresh();
}

void AnnotationToolbar::refresh() {
  if (!protocol_) return;
  for (int i = 0; i < colours_.size(); ++i) colours_[i]->setChosen(palette()[i] == protocol_->colour());
  highlight_->setChosen(protocol_->highlight());
  setAccessibleToggle(highlight_, protocol_->highlight());
  for (int i = 0; i < widths_.size(); ++i) {
    widths_[i]->setVisible(!protocol_->highlight());
    // The exact comparison of doubles works only while the protocol gives back the very value
    // setWidth() received.
    widths_[i]->setChosen(widths()[i] == protocol_->width());
  }
  if (eraserButton_) {
    eraserButton_->setChosen(eraser_);
    setAccessibleToggle(eraserButton_, eraser_);
  }
  // Hiding or showing the width buttons changes the row's length, so the bar is fitted to it
  // again.
  adjustSize();
}

void AnnotationToolbar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 140));
  // The ends are half circles up to a height of 48: a bar 36 high gets 18, a taller one than 48
  // keeps 24.
  const double radius = std::min(24.0, height() / 2.0);
  p.drawRoundedRect(QRectF(rect()), radius, radius);
}

}  // namespace tavrune
