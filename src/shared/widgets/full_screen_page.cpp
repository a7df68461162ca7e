/*
 * Covers a window with a page and keeps a list of open pages, so that one can be found by its
 * room. Escape goes through requestClose, which may wait for the guard before it reaches closeNow;
 * that takes the page off the list, hides it, reports it closed and leaves deletion to the event
 * loop.
 */
#include "shared/widgets/full_screen_page.h"

#include "shared/widgets/completion_relay.h"

#include <QKeyEvent>
#include <QList>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A page destroyed along with its window skips closeNow and leaves a null entry, so readers test
// each pointer.
QList<QPointer<FullScreenPage>>& openFullScreenPages() {
  static QList<QPointer<FullScreenPage>> pages;
  return pages;
}

}  // namespace

FullScreenPage::FullScreenPage(QWidget* window, QWidget* content, QString room, CloseGuard guard)
    : WindowLayer(window), content_(content), room_(std::move(room)), guard_(std::move(guard)) {
  setObjectName(QStringLiteral("full_screen_page"));
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content_);
  openFullScreenPages().append(this);
}

FullScreenPage* FullScreenPage::open(QWidget* context, QWidget* content, QString room, CloseGuard guard) {
  QWidget* window = context ? context->window() : nullptr;
  if (!window) {
    // Ownership of the content passes to this call even when it fails, so the caller must not use
    // it after a null result.
    delete content;
    return nullptr;
  }
  auto* page = new FullScreenPage(window, content, std::move(room), std::move(guard));
  page->relayout();
  page->raise();
  page->setFocus();
  return page;
}

FullScreenPage* FullScreenPage::showing(const QString& room) {
  if (room.isEmpty()) return nullptr;
  for (const QPointer<FullScreenPage>& page : openFullScreenPages()) {
    if (page && !page->closing_ && page->room_ == room) return page;
  }
  return nullptr;
}

QCoro::Task<> FullScreenPage::requestClose() {
  if (asking_ || closing_) co_return;
  QPointer<FullScreenPage> self(this);
  if (guard_) {
    asking_ = true;
    // The copy lives in the coroutine frame, so the callable and its captures last through the
    // wait even if the page and its guard_ are destroyed.
    const CloseGuard guard = guard_;
    QCoro::Task<bool> asked = guard();
    const bool yes = co_await std::move(asked);
    // The page may have gone during the wait; no member can be touched before this test.
    if (!self) co_return;
    asking_ = false;
    if (!yes) co_return;
  }
  closeNow();
}

void FullScreenPage::closeNow() {
  if (closing_) return;
  // Set before the signal, so a slot that calls back into closing returns at once.
  closing_ = true;
  openFullScreenPages().removeAll(QPointer<FullScreenPage>(this));
  hide();
  Q_EMIT closed();
  deleteLater();
}

void FullScreenPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    QCoro::Task<> closing = requestClose();
    Q_UNUSED(closing)
    return;
  }
  WindowLayer::keyPressEvent(event);
}

QCoro::Task<> showFullScreenPage(QWidget* context, QWidget* content, QString room, FullScreenPage::CloseGuard guard) {
  FullScreenPage* page = FullScreenPage::open(context, content, std::move(room), std::move(guard));
  if (!page) co_return;
  co_await CompletionRelay::waitFor(page, &FullScreenPage::closed, 0);
}

}  // namespace tavrune
