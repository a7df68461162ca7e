#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tavrune {

// One piece a widget paints (a message row, its avatar, a reaction chip) as
// assistive technology sees it: an object with a role, a name, a place, a
// state and, when it reacts to a tap, the press action.
struct PaintedNode {
  // Tells the piece from its siblings across repaints (a message id, the
  // emoji of a chip): a reader that stands on it stays on it.
  QString key;
  QAccessible::Role role = QAccessible::StaticText;
  QString name;
  QString description;
  QRect rect;  // in the painting widget's coordinates
  QAccessible::State state;
  std::function<void()> press;  // none: the piece does nothing when tapped
  std::vector<PaintedNode> children;
};

// A widget whose pieces are painted, not widgets of their own. Assistive
// technology asks it for them on demand; it tells of changes through
// PaintedAccessible.
class PaintedContent {
 public:
  virtual ~PaintedContent() = default;
  // The keys of the top-level pieces, in reading order.
  virtual QStringList paintedKeys() const = 0;
  // The top-level piece of `key` with everything under it; none once gone.
  virtual std::optional<PaintedNode> paintedNode(const QString& key) const = 0;
  // The top-level piece under a point of the widget, if any.
  virtual QString paintedKeyAt(const QPoint& local) const = 0;
  // The path of the piece the keyboard stands on; empty for none.
  virtual QStringList paintedFocus() const { return {}; }
  // Live widgets shown over the pieces (a hover bar): children of the
  // painting widget, listed after the pieces.
  virtual QList<QWidget*> paintedOverlays() const { return {}; }
};

class PaintedNodeAccessible;

// The interface of a widget with painted pieces: the widget itself (a list,
// by default) holding one object per piece. Installed by the accessibility
// kit for every widget that is a PaintedContent.
class PaintedAccessible : public QAccessibleWidget {
 public:
  PaintedAccessible(QWidget* widget, PaintedContent* content, QAccessible::Role role = QAccessible::List);
  ~PaintedAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  PaintedContent* content() const { return content_; }
  // The object for the piece at `path` (keys from the top level down); made
  // once, then the same until the widget goes.
  QAccessibleInterface* node(const QStringList& path) const;

  // The widget's interface when it is a painting one, else null.
  static PaintedAccessible* of(QWidget* widget);
  // The keyboard moved to another piece, or a piece's name or state changed:
  // tells assistive technology, when one listens.
  static void announceFocus(QWidget* widget);
  static void announceChanged(QWidget* widget, const QStringList& path);

 private:
  PaintedContent* content_;
  mutable QHash<QString, QAccessible::Id> nodes_;
};

// The object of one painted piece; it reads the piece afresh on every call.
class PaintedNodeAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PaintedNodeAccessible(QWidget* host, QStringList path);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match = QAccessible::AllRelations) const override;
  QAccessibleInterface* focusChild() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  const QStringList& path() const { return path_; }
  QWidget* host() const { return host_; }

 private:
  std::optional<PaintedNode> resolve() const;
  PaintedAccessible* hostInterface() const;

  QPointer<QWidget> host_;
  QStringList path_;
};

}  // namespace tavrune
