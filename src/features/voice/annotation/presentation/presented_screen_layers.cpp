/*
 * Holds a drawing layer and a pointer layer over a picture's rectangle, creating each when it is
 * switched on and deleting it when switched off. The widget shows only while the picture is not
 * empty and a layer is on. From the bottom up the order is drawing, pointers, then the drawing's
 * toolbar. The pointer layer therefore gets the mouse first, and an event filter passes presses,
 * drags and releases on to the drawing.
 */
#include "features/voice/annotation/presentation/presented_screen_layers.h"

#include "features/voice/annotation/domain/annotation_transport.h"
#include "features/voice/annotation/presentation/annotation_layer.h"
#include "features/voice/annotation/presentation/annotation_toolbar.h"
#include "features/voice/annotation/presentation/remote_pointer_layer.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace tavrune {

PresentedScreenLayers::PresentedScreenLayers(AnnotationTransport& transport, Setup setup, QWidget* parent)
    : QWidget(parent), transport_(&transport), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("presentedScreenLayers"));
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

PresentedScreenLayers::~PresentedScreenLayers() {
  // Left to QWidget's destructor, the layers would go only after this class's members were
  // destroyed.
  delete pointer_.data();
  delete annotation_.data();
}

bool PresentedScreenLayers::drawing() const { return !annotation_.isNull(); }
bool PresentedScreenLayers::pointing() const { return !pointer_.isNull(); }
AnnotationLayer* PresentedScreenLayers::annotation() const { return annotation_.data(); }
RemotePointerLayer* PresentedScreenLayers::pointer() const { return pointer_.data(); }

void PresentedScreenLayers::setDrawing(bool on) {
  // Asking for the present state does nothing, so a second layer is never created over the first.
  if (on == drawing() || !transport_) return;
  if (on) {
    annotation_ = new AnnotationLayer(*transport_, setup_.canModerate, setup_.presenter, this);
    annotation_->show();
    // Under the pointers, its toolbar over them.
    if (pointer_) pointer_->raise();
    // The toolbar is this widget's child, not the layer's, which is what lets it stand above the
    // pointers.
    annotation_->toolbar()->raise();
  } else {
    // This takes the toolbar along and nulls the QPointer, so drawing() is already false for the
    // two calls below.
    delete annotation_.data();
  }
  layOut();
  updateShown();
}

void PresentedScreenLayers::setPointing(bool on) {
  if (on == pointing() || !transport_) return;
  if (on) {
    pointer_ = new RemotePointerLayer(*transport_, setup_.sharer, this);
    pointer_->installEventFilter(this);
    pointer_->show();
    pointer_->raise();
    if (annotation_) annotation_->toolbar()->raise();
  } else {
    delete pointer_.data();
  }
  layOut();
  updateShown();
}

void PresentedScreenLayers::setPictureRect(const QRect& rect) {
  picture_ = rect;
  // An empty rectangle keeps the last geometry and only hides the widget.
  if (!rect.isEmpty()) setGeometry(rect);
  updateShown();
}

void PresentedScreenLayers::updateShown() { setVisible(!picture_.isEmpty() && (drawing() || pointing())); }

void PresentedScreenLayers::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

void PresentedScreenLayers::layOut() {
  // The drawing goes first because its resize places the toolbar whose bottom edge is read below.
  if (annotation_) annotation_->setGeometry(rect());
  if (pointer_) {
    pointer_->setGeometry(rect());
    pointer_->setTopInset(annotation_ ? annotation_->toolbar()->geometry().bottom() : 0);
  }
}

bool PresentedScreenLayers::eventFilter(QObject* watched, QEvent* event) {
  // The drawing lies under the pointers: what presses or drags on them
  // draws too (the pointer layer itself only sends hover and clicks).
  if (watched == pointer_ && annotation_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Hovering without a button draws nothing, so it is not passed on.
        if (event->type() == QEvent::MouseMove && e->buttons() == Qt::NoButton) break;
        // Positions need no mapping, as both layers fill the same rectangle. Sending a copy leaves
        // the original's accepted state alone.
        QMouseEvent copy(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                         e->modifiers(), e->pointingDevice());
        QCoreApplication::sendEvent(annotation_, &copy);
        break;
      }
      default:
        break;
    }
  }
  // The original event goes on to the pointer layer as well.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavrune
