#include "shared/a11y/focus_flow.h"

#include "shared/widgets/page_back.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace tavrune {

namespace {

FocusFlow*& slot() {
  static FocusFlow* flow = nullptr;
  return flow;
}

QString pathOf(const QWidget* widget) {
  if (!widget || widget->objectName().isEmpty()) return {};
  QStringList names;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (!w->objectName().isEmpty()) names.prepend(w->objectName());
    if (w->isWindow()) break;
  }
  return names.join(QLatin1Char('/'));
}

// Whether the focus can go to `w` now, in the window in front.
bool canTake(const QWidget* w) {
  if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) return false;
  const QWidget* active = QApplication::activeWindow();
  return !active || w->window() == active;
}

bool editable(const QWidget* w) {
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  return false;
}

// A widget of a popup (a menu, a completer) is no place to come back to.
bool inPopup(const QWidget* w) { return w->window()->windowType() == Qt::Popup; }

}  // namespace

FocusFlow::FocusFlow(QObject* owner) : QObject(owner) {
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &FocusFlow::onFocusChanged);
}

FocusFlow& FocusFlow::install(QObject* owner) {
  if (!slot()) {
    slot() = new FocusFlow(owner);
    connect(slot(), &QObject::destroyed, [] { slot() = nullptr; });
  }
  return *slot();
}

FocusFlow* FocusFlow::installed() { return slot(); }

bool FocusFlow::eventFilter(QObject* watched, QEvent* event) {
  // Tab leaves a multi-line field as it leaves the composer; a tab
  // character is never what a keyboard user moving on wants.
  if (event->type() == QEvent::Show && pendingPage_ && watched->isWidgetType()) {
    auto* shown = static_cast<QWidget*>(watched);
    if (editable(shown) && pendingPage_->isAncestorOf(shown)) {
      QMetaObject::invokeMethod(this, &FocusFlow::takePendingEntry, Qt::QueuedConnection);
    }
  }
  // The user acting first (a key, a press) chooses where they continue.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
    awaitedPath_.clear();
    stranded_ = false;
  }
  if (event->type() == QEvent::Show && stranded_ && watched->isWidgetType()) {
    QMetaObject::invokeMethod(
        this, [this, w = QPointer<QWidget>(static_cast<QWidget*>(watched))] { takeStranded(w); }, Qt::QueuedConnection);
  }
  if (event->type() == QEvent::KeyPress) {
    // Any key but the ones that only walk the focus on: the user acted
    // there (pressed it, typed, walked a game's world).
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Shift && key != Qt::Key_Control &&
        key != Qt::Key_Alt && key != Qt::Key_Meta) {
      markPressed(watched);
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    markPressed(watched);
  }
  if (event->type() == QEvent::Show && !awaitedPath_.isEmpty() && watched->isWidgetType()) {
    auto* shown = static_cast<QWidget*>(watched);
    if (shown->objectName() == awaitedPath_.section(QLatin1Char('/'), -1) && pathOf(shown) == awaitedPath_) {
      QMetaObject::invokeMethod(this, [this, w = QPointer<QWidget>(shown)] { takeAwaited(w); }, Qt::QueuedConnection);
    }
  }
  if (event->type() == QEvent::Polish) {
    if (auto* text = qobject_cast<QTextEdit*>(watched)) {
      text->setTabChangesFocus(true);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) {
      plain->setTabChangesFocus(true);
    }
  }
  return QObject::eventFilter(watched, event);
}

void FocusFlow::record(QWidget* now) {
  if (inPopup(now)) return;
  bool pressed = false;
  for (int i = static_cast<int>(history_.size()) - 1; i >= 0; --i) {
    if (history_[i].widget == now || !history_[i].widget) {
      pressed = pressed || (history_[i].widget == now && history_[i].pressed);
      // A widget gone keeps its place by name until it is found rebuilt.
      if (history_[i].widget == now || history_[i].path.isEmpty()) history_.removeAt(i);
    }
  }
  history_.append({now, pathOf(now), now->window(), pressed});
  // A long Tab walk does not push out the controls the user pressed.
  while (history_.size() > kHistory) {
    const auto walked = std::find_if(history_.begin(), history_.end(), [](const Held& held) { return !held.pressed; });
    history_.erase(walked != history_.end() ? walked : history_.begin());
  }
}

void FocusFlow::markPressed(QObject* target) {
  QWidget* holder = QApplication::focusWidget();
  if (!holder || !target->isWidgetType()) return;
  auto* pressedOn = static_cast<QWidget*>(target);
  if (pressedOn != holder && !holder->isAncestorOf(pressedOn)) return;
  if (!history_.isEmpty() && history_.last().widget == holder) history_.last().pressed = true;
}

void FocusFlow::onFocusChanged(QWidget* old, QWidget* now) {
  if (now) record(now);
  if (!now) {
    // A menu or completer closing hands the keys back to the window under
    // it, which keeps its own focus (or the one its action gave).
    if (old && inPopup(old)) return;
    awaitRebuilt(old);
    settleLater(nullptr, 2);
    return;
  }
  // Focus moved to another window (a dialog opened or closed, a menu):
  // the toolkit gives each window its own focus back, which stands.
  if (!old || old->window() != now->window()) return;
  if (old->isVisible() && old->isEnabled()) {
    // The user or the page chose a place: nothing is awaited any more.
    if (!placing_) awaitedPath_.clear();
    return;
  }
  // The toolkit moved the focus on because `old` went away under it.
  awaitRebuilt(old);
  settleLater(now, 2);
}

void FocusFlow::awaitRebuilt(QWidget* gone) {
  if (!gone) return;
  for (int i = static_cast<int>(history_.size()) - 1; i >= 0; --i) {
    if (history_[i].widget != gone) continue;
    if (!history_[i].path.isEmpty()) {
      awaitedPath_ = history_[i].path;
      awaited_ = gone;
    }
    return;
  }
}

bool FocusFlow::awaitedGone() const {
  // The control itself went (deleted, hidden), not only the keys: a window
  // that lost the keys to another gets them back by itself.
  return !awaitedPath_.isEmpty() && (!awaited_ || !awaited_->isVisible());
}

QWidget* FocusFlow::rebuiltAwaited() const {
  if (!awaitedGone() || !page_) return nullptr;
  for (QWidget* candidate : page_->window()->findChildren<QWidget*>(awaitedPath_.section(QLatin1Char('/'), -1))) {
    if (canTake(candidate) && pathOf(candidate) == awaitedPath_) return candidate;
  }
  return nullptr;
}

void FocusFlow::takeAwaited(QPointer<QWidget> shown) {
  if (!awaitedGone() || shown == awaited_ || !canTake(shown) || pathOf(shown) != awaitedPath_) return;
  awaitedPath_.clear();
  if (QApplication::focusWidget() == shown) return;
  placing_ = true;
  shown->setFocus(Qt::OtherFocusReason);
  placing_ = false;
}

void FocusFlow::takeStranded(QPointer<QWidget> shown) {
  if (!stranded_ || !canTake(shown)) return;
  if (QApplication::focusWidget() != strandedFocus_.data()) {
    stranded_ = false;
    return;
  }
  const QString path = pathOf(shown);
  const bool opener = std::any_of(history_.cbegin(), history_.cend(), [&](const Held& held) {
    return held.pressed && (held.widget == shown || (!held.widget && !path.isEmpty() && held.path == path));
  });
  if (!opener) return;
  stranded_ = false;
  placing_ = true;
  shown->setFocus(Qt::OtherFocusReason);
  placing_ = false;
}

void FocusFlow::pageShown(QWidget* page, QWidget* pages) {
  page_ = page;
  pages_ = pages;
  pageSettle_ = true;
  settleLater(QApplication::focusWidget(), 2);
}

void FocusFlow::settleLater(QWidget* substitute, int hops) {
  // Only the newest displacement counts: earlier ones of the same turn led
  // to it.
  substitute_ = substitute;
  substituteSet_ = true;
  tries_ = 0;
  hops_ = hops;
  if (queued_) return;
  queued_ = true;
  QMetaObject::invokeMethod(this, &FocusFlow::settle, Qt::QueuedConnection);
}

QWidget* FocusFlow::fromHistory(QWidget* within, QWidget* skip, bool* opener) const {
  // A control the user pressed first (the one that opened what closed),
  // then any that held the focus.
  for (const bool pressedOnly : {true, false}) {
    for (int i = static_cast<int>(history_.size()) - 1; i >= 0; --i) {
      const Held& held = history_[i];
      if (pressedOnly && !held.pressed) continue;
      QWidget* w = held.widget;
      // The toolkit's own pick stands only when it is the pressed opener.
      if (w && w == skip && !pressedOnly) continue;
      if (!w && !held.path.isEmpty() && held.window) {
        // Built anew (a list refilled, the frame rebuilt for a setting).
        const QString name = held.path.section(QLatin1Char('/'), -1);
        for (QWidget* candidate : held.window->findChildren<QWidget*>(name)) {
          if (canTake(candidate) && pathOf(candidate) == held.path) {
            w = candidate;
            break;
          }
        }
      }
      if (!canTake(w)) continue;
      if (within && w != within && !within->isAncestorOf(w)) continue;
      if (opener) *opener = pressedOnly;
      return w;
    }
  }
  return nullptr;
}

void FocusFlow::settle() {
  // Widgets built in the turn that displaced the focus show one turn later
  // (their layouts show them): look once they are there.
  if (hops_ > 0) {
    --hops_;
    QMetaObject::invokeMethod(this, &FocusFlow::settle, Qt::QueuedConnection);
    return;
  }
  queued_ = false;
  if (!substituteSet_) return;
  QWidget* now = QApplication::focusWidget();
  const bool pageTurn = pageSettle_;
  QWidget* page = page_;
  QWidget* target = nullptr;
  bool opener = false;
  if (pageTurn) {
    // The toolkit hands a page the focus at the first control of its chain,
    // most often its back arrow, whose Enter would close the page again:
    // that is no place of the page's own choosing.
    const bool pageHolds =
        now && page && (now == page || page->isAncestorOf(now)) && canTake(now) && !isPageBack(now);
    // Focus held outside the pages (a layer over them, a ringing call)
    // stays where the user put it.
    const bool heldElsewhere = now && pages_ && canTake(now) && now != pages_ && !pages_->isAncestorOf(now);
    if (pageHolds || heldElsewhere || !page) {
      pageSettle_ = false;
      substituteSet_ = false;
      return;
    }
    // A page inside a frame shows once the frame has laid it out.
    if (QWidget* awaited = rebuiltAwaited()) {
      target = awaited;
    } else if (page->isVisible()) {
      target = fromHistory(page, now && isPageBack(now) ? now : nullptr);
      if (!target) target = entryOf(page);
    }
  } else {
    // Someone chose a place meanwhile (the user, the page itself).
    if (now != substitute_.data() || (now && !substitute_)) {
      substituteSet_ = false;
      return;
    }
    target = fromHistory(nullptr, now, &opener);
    if (!target && page && page->isVisible()) target = entryOf(page);
  }
  if (!target) {
    // Nothing shown to take it yet: a page still being laid out.
    if (++tries_ < 6) {
      queued_ = true;
      QMetaObject::invokeMethod(this, &FocusFlow::settle, Qt::QueuedConnection);
      return;
    }
    substituteSet_ = false;
    pageSettle_ = false;
    stranded_ = true;
    strandedFocus_ = now;
    return;
  }
  // A place that is not the opener stands in for it until the opener shows
  // again (given back once the service answered).
  stranded_ = !pageTurn && !opener;
  strandedFocus_ = target;
  substituteSet_ = false;
  if (pageTurn && !editable(target)) {
    pendingPage_ = page;
    pendingFocus_ = target;
  } else {
    pendingPage_.clear();
  }
  pageSettle_ = false;
  if (pathOf(target) == awaitedPath_) awaitedPath_.clear();
  if (target == now) return;
  placing_ = true;
  target->setFocus(Qt::OtherFocusReason);
  placing_ = false;
}

void FocusFlow::takePendingEntry() {
  QWidget* page = pendingPage_;
  if (!page || !page->isVisible()) return;
  // The user moved on meanwhile: the focus stays theirs.
  if (QApplication::focusWidget() != pendingFocus_.data()) {
    pendingPage_.clear();
    return;
  }
  QWidget* entry = entryOf(page);
  if (!entry || !editable(entry)) return;
  pendingPage_.clear();
  entry->setFocus(Qt::OtherFocusReason);
}

QWidget* FocusFlow::entryOf(QWidget* page) {
  if (!page) return nullptr;
  // In the order Tab takes: the first field (the name of a sign-in, the
  // word of a puzzle), else the first control past the back arrow.
  QWidget* field = nullptr;
  QWidget* control = nullptr;
  QWidget* back = nullptr;
  QWidget* w = page;
  for (int guard = 0; guard < 4096 && !field; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == page) break;
    if (!page->isAncestorOf(w) || !w->isVisibleTo(page) || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    if (editable(w)) {
      // The line inside a spin box or a combo is not a field of its own.
      if (!(qobject_cast<QLineEdit*>(w) && w->parentWidget() && w->parentWidget()->focusProxy() == w)) field = w;
      continue;
    }
    if (isPageBack(w)) {
      if (!back) back = w;
    } else if (!control) {
      control = w;
    }
  }
  if (field) return field;
  return control ? control : back;
}

}  // namespace tavrune
