#include "app/selectable_app_host.h"

#include "shared/widgets/text_context_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <memory>

namespace tavrune {

namespace {

// Delivers `type` to `widget` alone: the toolkit would hand an event nobody
// takes to the parents, which the host walks itself.
bool deliverHere(QWidget* widget, QEvent* event) {
  const bool stopped = widget->testAttribute(Qt::WA_NoMousePropagation);
  widget->setAttribute(Qt::WA_NoMousePropagation, true);
  // As the toolkit hands them out: taken unless the handler declines.
  event->setAccepted(true);
  QCoreApplication::sendEvent(widget, event);
  if (!stopped) widget->setAttribute(Qt::WA_NoMousePropagation, false);
  return event->isAccepted();
}

std::unique_ptr<QMouseEvent> mouseEventFor(QWidget* widget, QEvent::Type type, QPointF global,
                                           const QMouseEvent& like) {
  const QPointF local = widget->mapFromGlobal(global);
  const QPointF scene = widget->window()->mapFromGlobal(global);
  return std::make_unique<QMouseEvent>(type, local, scene, global, like.button(), like.buttons(), like.modifiers(),
                                       like.pointingDevice());
}

// Far off whatever receives it: the press is let go off the row.
QPointF outsideOf(const QWidget* widget) {
  return widget->mapToGlobal(QPointF(-widget->width() - 10000.0, -widget->height() - 10000.0));
}

}  // namespace

SelectableAppHost::SelectableAppHost(QWidget* page) : QObject(page), page_(page) {
  qApp->installEventFilter(this);
}

bool SelectableAppHost::madeSelectable(const QLabel* label) {
  return label && label->property(kPageTextLabelProperty).toBool();
}

bool SelectableAppHost::inPage(const QWidget* widget) const {
  // Dialogs and menus are windows of their own: their texts are not the page's.
  return page_ && widget && page_->isAncestorOf(widget);
}

void SelectableAppHost::makeSelectable(QLabel* label) const {
  if (label->textInteractionFlags() & Qt::TextSelectableByMouse) return;
  if (label->testAttribute(Qt::WA_TransparentForMouseEvents)) return;
  // Selecting must not take the keys from where the user types.
  const Qt::FocusPolicy focus = label->focusPolicy();
  label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
  label->setFocusPolicy(focus);
  label->setProperty(kPageTextLabelProperty, true);
}

bool SelectableAppHost::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (resending_) return false;
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) return copyKeys(event);
  if (type != QEvent::Show && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease && type != QEvent::ContextMenu) {
    return false;
  }
  auto* label = qobject_cast<QLabel*>(watched);
  if (!label || !inPage(label)) return false;
  if (type == QEvent::Show) {
    makeSelectable(label);
    return false;
  }
  if (!madeSelectable(label)) return false;
  if (type == QEvent::ContextMenu) {
    // Over a selection the app's text menu opens; elsewhere the menu is what
    // the label sits on.
    if (label->hasSelectedText()) return false;
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    for (QWidget* w = label->parentWidget(); w; w = w->parentWidget()) {
      if (!w->isEnabled()) continue;
      QContextMenuEvent passed(menu->reason(), w->mapFromGlobal(menu->globalPos()), menu->globalPos(),
                               menu->modifiers());
      if (deliverHere(w, &passed) || w->isWindow()) break;
    }
    event->accept();
    return true;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonRelease) return release(label, mouse);
  // The press goes on at once, so a row that times its press (a long press)
  // or shows it pressed does so; the label still starts its selection.
  pressed_ = label;
  pressAt_ = mouse->globalPosition().toPoint();
  receiver_.clear();
  for (QWidget* w = label->parentWidget(); w; w = w->parentWidget()) {
    if (!w->isEnabled()) continue;
    auto passed = mouseEventFor(w, type, mouse->globalPosition(), *mouse);
    QPointer<QWidget> alive(w);
    if (deliverHere(w, passed.get())) {
      receiver_ = alive;
      break;
    }
    if (!alive || !label || w->isWindow()) break;
  }
  return false;
}

bool SelectableAppHost::release(QLabel* label, QMouseEvent* event) {
  if (label != pressed_) return false;
  pressed_.clear();
  QPointer<QLabel> alive(label);
  // The label finishes first: a link it follows is the click.
  bool followed = false;
  const auto link = connect(label, &QLabel::linkActivated, this, [&followed] { followed = true; });
  std::unique_ptr<QMouseEvent> own(event->clone());
  resending_ = true;
  deliverHere(label, own.get());
  resending_ = false;
  disconnect(link);
  // Up the way the press went, as the toolkit passes a release on: to what
  // took the press, else as far as someone takes the release (a row may act
  // on the release alone).
  const QPointer<QWidget> took = receiver_;
  receiver_.clear();
  event->accept();
  if (!alive) return true;
  if (alive->hasSelectedText()) selected_ = alive;
  const bool click = !followed && !alive->hasSelectedText() &&
                     (event->globalPosition().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance();
  for (QPointer<QWidget> w = alive->parentWidget(); w; w = w->parentWidget()) {
    const bool last = w == took || w->isWindow();
    if (w->isEnabled() || w == took) {
      // A selection lets the press go off the row, which then does nothing.
      const QPointF at = click ? event->globalPosition() : outsideOf(w);
      auto passed = mouseEventFor(w, QEvent::MouseButtonRelease, at, *event);
      if (deliverHere(w, passed.get()) || !w) break;
    }
    if (last) break;
  }
  return true;
}

bool SelectableAppHost::copyKeys(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  if (!key->matches(QKeySequence::Copy) || !selected_ || !selected_->isVisible() || !selected_->hasSelectedText()) {
    return false;
  }
  // A field with a selection of its own copies that: it is where the user
  // last chose something.
  const QWidget* focus = QApplication::focusWidget();
  if (focus && !focus->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty()) return false;
  if (const auto* label = qobject_cast<const QLabel*>(focus); label && label->hasSelectedText()) return false;
  if (focus && !inPage(focus) && focus != page_) return false;
  event->accept();
  if (event->type() == QEvent::ShortcutOverride) return true;
  QApplication::clipboard()->setText(selected_->selectedText());
  return true;
}

}  // namespace tavrune
