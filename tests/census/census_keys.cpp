/*
 * Tests a live window for tappable things the keyboard or a screen reader would miss, and gives
 * back a finding for each. Both public checks first take the window's focus chain, then sort out
 * its widgets: those that paint their own pieces are walked with real key presses, while tappable
 * widgets the toolkit does not know are judged by name, Tab stop and arrow reach. The key presses
 * move focus and run the widgets' own handlers, so the window must be able to become active, and
 * its contents may change during a check.
 */
#include "census/census_keys.h"

#include "shared/a11y/painted_accessible.h"
#include "support/user_click.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace tavrune::census {

namespace {

QString pieceHolder(const QWidget* w) { return QString::fromStdString(testing::user_click_detail::describe(w)); }

// The focus chain is a ring, so the walk ends on coming back to the window, which is left out.
// Widgets are taken whatever their focus policy; isTabStop tests that separately.
QSet<const QWidget*> keyChainOf(QWidget* window) {
  QSet<const QWidget*> chain;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
    if (chain.contains(w)) break;
    chain.insert(w);
  }
  return chain;
}

// A widget with a focus proxy is judged by the proxy, since that is what receives the focus.
// Qt::StrongFocus passes the policy test, Qt::ClickFocus does not.
bool isTabStop(const QWidget* w, const QSet<const QWidget*>& chain) {
  const QWidget* target = w->focusProxy() ? w->focusProxy() : w;
  return (target->focusPolicy() & Qt::TabFocus) && chain.contains(target);
}

// The keys go where a user's would: the window active, as on a desktop.
bool keysGoTo(QWidget* window) {
  if (!window->isActiveWindow()) {
    window->activateWindow();
    QTest::qWaitForWindowActive(window);
  }
  return window->isActiveWindow();
}

void pressKey(QWidget* at, Qt::Key key) {
  QTest::keyClick(at, key);
  // Lets work queued by the key run before the caller reads where the focus stands.
  QCoreApplication::processEvents();
}

// The pieces of `node` (at `path`) that do something when tapped, with their names.
void collectActing(const PaintedNode& node, const QStringList& path, QList<QPair<QStringList, QString>>& into) {
  // A node is taken before its children, each with its path from the top key: child "vote-1" of
  // row "m2" is kept as m2, vote-1.
  if (node.press) into.append({path, node.name});
  for (const PaintedNode& child : node.children) collectActing(child, path + QStringList{child.key}, into);
}

// The keyboard's walk over a painting widget that has the focus: every
// place the reader is told the keyboard stands on, joined by "/".
QSet<QString> walkedPieces(QWidget* w, const PaintedContent& content) {
  QSet<QString> reached;
  const auto at = [&content] { return content.paintedFocus().join(QLatin1Char('/')); };
  const auto line = [&content] {
    const QStringList path = content.paintedFocus();
    return path.isEmpty() ? QString() : path.first();
  };
  const auto step = [&](Qt::Key key) {
    pressKey(w, key);
    reached.insert(at());
    return at();
  };
  reached.insert(at());
  // A bound for content whose keys never settle; the two loops below normally break sooner.
  const int lines = int(content.paintedKeys().size()) + 2;
  // Up to the first line; a key that moves nothing any more is the top.
  for (int i = 0; i < lines; ++i) {
    const QString before = at();
    if (step(Qt::Key_Up) == before) break;
  }
  for (int i = 0; i < lines; ++i) {
    // Along the line both ways, until the keyboard stands where it stood.
    for (const Qt::Key along : {Qt::Key_Right, Qt::Key_Left}) {
      // Starting with the current place ends the walk on a wrap or a standstill. On row m1 with
      // play and speed, Right gives m1/play, m1/speed, then m1 again, and stops.
      QSet<QString> here{at()};
      for (int k = 0; k < 64; ++k) {
        const QString now = step(along);
        if (here.contains(now)) break;
        here.insert(now);
      }
    }
    // Compares lines, not whole paths: on the last line, Down may still move from a piece back to
    // its row, and that is no new line.
    const QString before = line();
    step(Qt::Key_Down);
    if (line() == before) break;
  }
  return reached;
}

// Whether a class of the app's own between `w`'s and QWidget declares a
// signal for a tap.
bool tellsOfTaps(const QWidget* w) {
  static const QRegularExpression tap(QStringLiteral("(tapped|clicked|pressed)$"), QRegularExpression::CaseInsensitiveOption);
  for (const QMetaObject* m = w->metaObject(); m && m != &QWidget::staticMetaObject; m = m->superClass()) {
    // The climb starts at the most derived class and gives up at the first one outside the
    // namespace, so a toolkit signal such as a button's clicked does not count.
    if (!QByteArray(m->className()).startsWith("tavrune::")) return false;
    for (int i = m->methodOffset(); i < m->methodCount(); ++i) {
      const QMetaMethod method = m->method(i);
      if (method.methodType() == QMetaMethod::Signal && tap.match(QString::fromLatin1(method.name())).hasMatch()) return true;
    }
  }
  return false;
}

bool isToolkitControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

bool holdsControls(const QWidget* w) {
  // The search goes through all depths, and a hidden control does not count.
  for (const QWidget* child : w->findChildren<QWidget*>()) {
    if (child->isVisible() && isToolkitControl(child)) return true;
  }
  return false;
}

}  // namespace

// Tries each of the four arrows from each Tab-stop sibling until the focus lands on `w` or its
// proxy, then puts the earlier focus back.
bool reachedByArrows(QWidget* w, const QSet<const QWidget*>& chain) {
  QWidget* window = w->window();
  QWidget* target = w->focusProxy() ? w->focusProxy() : w;
  if (!w->parentWidget() || target->focusPolicy() == Qt::NoFocus) return false;
  QList<QWidget*> stops;
  for (QWidget* sibling : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Arrows on a field or a slider change its value: a group's stop is a button.
    if (sibling != w && sibling->isVisible() && sibling->isEnabled() && qobject_cast<QAbstractButton*>(sibling) &&
        isTabStop(sibling, chain)) {
      stops << sibling;
    }
  }
  if (stops.isEmpty()) return false;
  const QPointer<QWidget> before = window->focusWidget();
  // Enough presses to pass the whole group one widget at a time: two buttons and nothing else in
  // the parent give three.
  const int steps = int(w->parentWidget()->children().size()) + 1;
  bool reached = false;
  for (QWidget* stop : stops) {
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
      stop->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < steps && !reached; ++i) {
        // Each press goes to whichever widget holds the focus now, so a row that hands it from
        // button to button is followed along.
        QWidget* at = window->focusWidget();
        if (!at) break;
        pressKey(at, key);
        reached = window->focusWidget() == target;
      }
      if (reached) break;
    }
    if (reached) break;
  }
  if (before) before->setFocus(Qt::OtherFocusReason);
  return reached;
}

// Names are checked whether or not the keys reach the pieces. A widget Tab misses gets one
// "untabbable" finding and no walk, rather than one finding for each piece.
QList<Finding> unreachablePieces(QWidget* window) {
  QList<Finding> found;
  const QSet<const QWidget*> chain = keyChainOf(window);
  QList<QPointer<QWidget>> painting;
  for (QWidget* w : widgetsInReach(window)) {
    if (dynamic_cast<PaintedContent*>(w)) painting << w;
  }
  // The walk may build parts of the window anew (a hover bar): the list is taken first.
  for (const QPointer<QWidget>& w : painting) {
    // Walking an earlier widget may have deleted or hidden this one.
    if (!w || !w->isVisible()) continue;
    auto* content = dynamic_cast<PaintedContent*>(w.data());
    QList<QPair<QStringList, QString>> acting;
    for (const QString& key : content->paintedKeys()) {
      if (const std::optional<PaintedNode> node = content->paintedNode(key)) collectActing(*node, {key}, acting);
    }
    if (acting.isEmpty()) continue;
    for (const auto& [path, name] : acting) {
      if (name.trimmed().isEmpty()) {
        found << Finding{QStringLiteral("unnamed"), pieceHolder(w) + QStringLiteral(" > ") + path.join(QLatin1Char('/')),
                         QStringLiteral("a painted piece that acts has no accessible name")};
      }
    }
    if (!isTabStop(w, chain)) {
      found << Finding{QStringLiteral("untabbable"), pieceHolder(w), QStringLiteral("Tab never reaches its pieces")};
      continue;
    }
    const QPointer<QWidget> before = window->focusWidget();
    w->setFocus(Qt::TabFocusReason);
    // The window is activated before hasFocus is asked, because a widget in an inactive window
    // does not have the focus.
    if (!keysGoTo(window) || !w->hasFocus()) {
      found << Finding{QStringLiteral("unwalked"), pieceHolder(w), QStringLiteral("takes no keyboard focus")};
      continue;
    }
    const QSet<QString> reached = walkedPieces(w, *content);
    for (const auto& [path, name] : acting) {
      // The whole path must match: standing on m2 does not count as reaching m2/vote-2.
      if (!reached.contains(path.join(QLatin1Char('/')))) {
        found << Finding{QStringLiteral("unwalked"), pieceHolder(w) + QStringLiteral(" > ") + name,
                         QStringLiteral("the keys never reach %1").arg(path.join(QLatin1Char('/')))};
      }
    }
    if (before) before->setFocus(Qt::OtherFocusReason);
  }
  return found;
}

QList<Finding> tapTargetsOutOfReach(QWidget* window) {
  QList<Finding> found;
  const QSet<const QWidget*> chain = keyChainOf(window);
  for (QWidget* w : widgetsInReach(window)) {
    // Painting widgets are left to unreachablePieces, which judges them piece by piece.
    if (w->testAttribute(Qt::WA_TransparentForMouseEvents) || isToolkitControl(w) || dynamic_cast<PaintedContent*>(w)) continue;
    // A holder of controls passes on their taps (a toolbar's undo and clear).
    if (!tellsOfTaps(w) || holdsControls(w)) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    // No accessible interface counts the same as a blank name.
    if (!face || face->text(QAccessible::Name).trimmed().isEmpty()) {
      found << Finding{QStringLiteral("unnamed"), pieceHolder(w), QStringLiteral("is tapped, and has no accessible name")};
    }
    // The arrows are pressed only when Tab does not stop here. A widget can get both findings, as
    // a bare tile with neither name nor focus policy does.
    if (!isTabStop(w, chain) && !reachedByArrows(w, chain)) {
      found << Finding{QStringLiteral("untabbable"), pieceHolder(w), QStringLiteral("is tapped, and no key reaches it")};
    }
  }
  return found;
}

}  // namespace tavrune::census
