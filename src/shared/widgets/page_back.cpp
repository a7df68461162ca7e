/*
 * Tags buttons with a dynamic property, so that a page's back control can be found by searching
 * its widget tree wherever the button was built. pageBackOf reads the tags through isPageBack and
 * ranks the usable buttons by how close they sit to a given widget in the parent chain.
 */
#include "shared/widgets/page_back.h"

#include "core/app_kernel/l10n.h"
#include "shared/status/status_icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QVariant>

namespace tavrune {

namespace {

constexpr char kBackMark[] = "tavrunePageBack";

// How many parents up from `widget` the first one that holds `other` is.
int distance(const QWidget* widget, const QWidget* other) {
  // Counted from the button upwards: 0 when `other` is the button itself or inside it, 1 when both
  // share the button's parent.
  int steps = 0;
  for (const QWidget* w = widget; w; w = w->parentWidget(), ++steps) {
    if (w == other || w->isAncestorOf(other)) return steps;
  }
  // Larger than any real nesting depth, so a button with no ancestor in common loses to one that
  // has.
  return 1 << 20;
}

}  // namespace

void markPageBack(QAbstractButton* button) {
  if (button) button->setProperty(kBackMark, true);
}

bool isPageBack(const QWidget* widget) { return widget && widget->property(kBackMark).toBool(); }

QToolButton* pageBackArrow(QWidget* parent, const QColor& colour) {
  auto* back = new QToolButton(parent);
  back->setObjectName(QStringLiteral("page_back"));
  markPageBack(back);
  back->setAccessibleName(L10n::t(QStringLiteral("back")));
  back->setAutoRaise(true);
  back->setIcon(QIcon(backArrowPixmap(22, colour, QApplication::layoutDirection())));
  back->setIconSize(QSize(22, 22));
  back->setFixedSize(40, 40);
  back->setCursor(Qt::PointingHandCursor);
  back->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;border-radius:20px;}"
                                     "QToolButton:hover,QToolButton:focus{background:rgba(128,128,128,0.25);}"));
  return back;
}

QAbstractButton* pageBackOf(QWidget* page, QWidget* near) {
  if (!page) return nullptr;
  QAbstractButton* best = nullptr;
  int bestDistance = 0;
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
    // isVisibleTo asks whether the button would show if the page did, so a page not yet on screen
    // can be searched too.
    if (!isPageBack(button) || !button->isVisibleTo(page) || !button->isEnabled()) continue;
    const int d = near ? distance(button, near) : 0;
    // On a tie the button found first stays. Without `near` every distance is 0, so the first
    // usable one wins.
    if (!best || d < bestDistance) {
      best = button;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace tavrune
