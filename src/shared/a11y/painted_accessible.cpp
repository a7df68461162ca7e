#include "shared/a11y/painted_accessible.h"

#include <QWidget>
#include <QWindow>

namespace tavrune {

namespace {

const PaintedNode* paintedChildByKey(const PaintedNode& node, const QString& key) {
  for (const PaintedNode& child : node.children) {
    if (child.key == key) return &child;
  }
  return nullptr;
}

// A path as one hash key; keys never hold the separator (a unit separator).
QString joinedPaintedPath(const QStringList& path) { return path.join(QChar(0x1F)); }

}  // namespace

PaintedAccessible::PaintedAccessible(QWidget* widget, PaintedContent* content, QAccessible::Role role)
    : QAccessibleWidget(widget, role), content_(content) {}

PaintedAccessible::~PaintedAccessible() {
  for (const QAccessible::Id id : std::as_const(nodes_)) QAccessible::deleteAccessibleInterface(id);
}

PaintedAccessible* PaintedAccessible::of(QWidget* widget) {
  if (!widget) return nullptr;
  return dynamic_cast<PaintedAccessible*>(QAccessible::queryAccessibleInterface(widget));
}

QAccessibleInterface* PaintedAccessible::node(const QStringList& path) const {
  const QString key = joinedPaintedPath(path);
  if (const auto it = nodes_.constFind(key); it != nodes_.constEnd()) {
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
  }
  auto* made = new PaintedNodeAccessible(widget(), path);
  nodes_.insert(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

int PaintedAccessible::childCount() const {
  int count = static_cast<int>(content_->paintedKeys().size());
  for (QWidget* overlay : content_->paintedOverlays()) count += overlay && overlay->isVisible() ? 1 : 0;
  return count;
}

QAccessibleInterface* PaintedAccessible::child(int index) const {
  if (index < 0) return nullptr;
  const QStringList keys = content_->paintedKeys();
  if (index < keys.size()) return node({keys[index]});
  int at = static_cast<int>(keys.size());
  for (QWidget* overlay : content_->paintedOverlays()) {
    if (!overlay || !overlay->isVisible()) continue;
    if (at++ == index) return QAccessible::queryAccessibleInterface(overlay);
  }
  return nullptr;
}

int PaintedAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  const QStringList keys = content_->paintedKeys();
  if (const auto* piece = dynamic_cast<const PaintedNodeAccessible*>(child)) {
    if (piece->host() != widget() || piece->path().size() != 1) return -1;
    return static_cast<int>(keys.indexOf(piece->path().first()));
  }
  int at = static_cast<int>(keys.size());
  for (QWidget* overlay : content_->paintedOverlays()) {
    if (!overlay || !overlay->isVisible()) continue;
    if (child->object() == overlay) return at;
    ++at;
  }
  return -1;
}

QAccessibleInterface* PaintedAccessible::childAt(int x, int y) const {
  for (QWidget* overlay : content_->paintedOverlays()) {
    if (!overlay || !overlay->isVisible()) continue;
    if (QRect(overlay->mapToGlobal(QPoint(0, 0)), overlay->size()).contains(x, y)) {
      return QAccessible::queryAccessibleInterface(overlay);
    }
  }
  const QString key = content_->paintedKeyAt(widget()->mapFromGlobal(QPoint(x, y)));
  return key.isEmpty() ? nullptr : node({key});
}

QAccessibleInterface* PaintedAccessible::focusChild() const {
  if (!widget()->hasFocus()) return QAccessibleWidget::focusChild();
  const QStringList path = content_->paintedFocus();
  return path.isEmpty() ? nullptr : node(path);
}

void PaintedAccessible::announceFocus(QWidget* widget) {
  if (!QAccessible::isActive() || !widget || !widget->hasFocus()) return;
  PaintedAccessible* self = of(widget);
  if (!self) return;
  const QStringList path = self->content_->paintedFocus();
  if (path.isEmpty()) return;
  QAccessibleEvent event(self->node(path), QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

void PaintedAccessible::announceChanged(QWidget* widget, const QStringList& path) {
  if (!QAccessible::isActive() || !widget) return;
  PaintedAccessible* self = of(widget);
  if (!self) return;
  QAccessibleInterface* piece = path.isEmpty() ? static_cast<QAccessibleInterface*>(self) : self->node(path);
  QAccessibleEvent named(piece, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleStateChangeEvent state(piece, QAccessible::State());
  QAccessible::updateAccessibility(&state);
}

PaintedNodeAccessible::PaintedNodeAccessible(QWidget* host, QStringList path)
    : host_(host), path_(std::move(path)) {}

PaintedAccessible* PaintedNodeAccessible::hostInterface() const { return PaintedAccessible::of(host_); }

std::optional<PaintedNode> PaintedNodeAccessible::resolve() const {
  PaintedAccessible* host = hostInterface();
  if (!host || path_.isEmpty()) return std::nullopt;
  std::optional<PaintedNode> top = host->content()->paintedNode(path_.first());
  if (!top) return std::nullopt;
  const PaintedNode* at = &*top;
  for (int i = 1; i < path_.size(); ++i) {
    at = paintedChildByKey(*at, path_[i]);
    if (!at) return std::nullopt;
  }
  if (at == &*top) return top;
  return *at;
}

bool PaintedNodeAccessible::isValid() const { return host_ && resolve().has_value(); }

QWindow* PaintedNodeAccessible::window() const {
  return host_ && host_->window() ? host_->window()->windowHandle() : nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> PaintedNodeAccessible::relations(
    QAccessible::Relation) const {
  return {};
}

QAccessibleInterface* PaintedNodeAccessible::focusChild() const {
  PaintedAccessible* host = hostInterface();
  if (!host || !host_->hasFocus()) return nullptr;
  const QStringList focus = host->content()->paintedFocus();
  if (focus.size() <= path_.size() || focus.mid(0, path_.size()) != path_) return nullptr;
  return host->node(focus);
}

QAccessibleInterface* PaintedNodeAccessible::childAt(int x, int y) const {
  const std::optional<PaintedNode> self = resolve();
  if (!self || !host_) return nullptr;
  const QPoint local = host_->mapFromGlobal(QPoint(x, y));
  for (const PaintedNode& child : self->children) {
    if (child.rect.contains(local)) return hostInterface()->node(path_ + QStringList{child.key});
  }
  return nullptr;
}

QAccessibleInterface* PaintedNodeAccessible::parent() const {
  PaintedAccessible* host = hostInterface();
  if (!host) return nullptr;
  if (path_.size() <= 1) return host;
  return host->node(path_.mid(0, path_.size() - 1));
}

QAccessibleInterface* PaintedNodeAccessible::child(int index) const {
  const std::optional<PaintedNode> self = resolve();
  if (!self || index < 0 || index >= static_cast<int>(self->children.size())) return nullptr;
  return hostInterface()->node(path_ + QStringList{self->children[index].key});
}

int PaintedNodeAccessible::childCount() const {
  const std::optional<PaintedNode> self = resolve();
  return self ? static_cast<int>(self->children.size()) : 0;
}

int PaintedNodeAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* piece = dynamic_cast<const PaintedNodeAccessible*>(child);
  if (!piece || piece->host_ != host_ || piece->path_.size() != path_.size() + 1 ||
      piece->path_.mid(0, path_.size()) != path_) {
    return -1;
  }
  const std::optional<PaintedNode> self = resolve();
  if (!self) return -1;
  for (int i = 0; i < static_cast<int>(self->children.size()); ++i) {
    if (self->children[i].key == piece->path_.last()) return i;
  }
  return -1;
}

QString PaintedNodeAccessible::text(QAccessible::Text t) const {
  const std::optional<PaintedNode> self = resolve();
  if (!self) return {};
  switch (t) {
    case QAccessible::Name: return self->name;
    case QAccessible::Description: return self->description;
    default: return {};
  }
}

QRect PaintedNodeAccessible::rect() const {
  const std::optional<PaintedNode> self = resolve();
  if (!self || !host_) return {};
  return QRect(host_->mapToGlobal(self->rect.topLeft()), self->rect.size());
}

QAccessible::Role PaintedNodeAccessible::role() const {
  const std::optional<PaintedNode> self = resolve();
  return self ? self->role : QAccessible::NoRole;
}

QAccessible::State PaintedNodeAccessible::state() const {
  const std::optional<PaintedNode> self = resolve();
  QAccessible::State s;
  if (!self || !host_) {
    s.invalid = true;
    return s;
  }
  s = self->state;
  // Scrolled out of the widget: there, but not on the screen.
  if (!host_->rect().intersects(self->rect) || !host_->isVisible()) s.offscreen = true;
  if (!host_->isVisible()) s.invisible = true;
  if (self->press && !host_->isEnabled()) s.disabled = true;
  return s;
}

void* PaintedNodeAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedNodeAccessible::actionNames() const {
  const std::optional<PaintedNode> self = resolve();
  if (!self || !self->press) return {};
  QStringList names{pressAction()};
  if (self->state.checkable) names << toggleAction();
  return names;
}

void PaintedNodeAccessible::doAction(const QString& actionName) {
  if (actionName != pressAction() && actionName != toggleAction()) return;
  const std::optional<PaintedNode> self = resolve();
  if (!self || !self->press || !host_ || !host_->isEnabled()) return;
  // After the reply: what a press opens (a menu, a dialog) may run its own loop.
  QMetaObject::invokeMethod(host_, self->press, Qt::QueuedConnection);
}

}  // namespace tavrune
