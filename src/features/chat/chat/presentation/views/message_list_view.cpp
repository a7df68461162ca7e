#include "features/chat/chat/presentation/views/message_list_view.h"

#include "shared/a11y/key_mark.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/chat/presentation/controllers/chat_media_port.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/presentation/controllers/audio_playback.h"
#include "features/chat/messages/presentation/views/message_row_accessible.h"
#include "shared/a11y/accessible_control.h"
#include "shared/pictures/picture_cache_provider.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/opaque_surface.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/steady_scroll_bar.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// Off unless asked for (QT_LOGGING_RULES="tavrune.chat.timing.info=true"):
// when a channel's newest message first reaches the screen, in epoch ms, for
// tools/dev/channel_open.sh.
Q_LOGGING_CATEGORY(lcListTiming, "tavrune.chat.timing", QtWarningMsg)

// The parts of `region` as bands across it, top to bottom: rects that share
// rows of pixels go into one band, so no row meets two of them.
QList<QRect> bandsOf(const QRegion& region) {
  QList<QRect> rects(region.begin(), region.end());
  std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  QList<QRect> bands;
  for (const QRect& r : std::as_const(rects)) {
    if (!bands.isEmpty() && r.top() <= bands.back().bottom() + 1) bands.back() |= r;
    else bands.append(r);
  }
  return bands;
}

}  // namespace

MessageListView::MessageListView(ChatPageModel& page, QString viewer, QWidget* parent)
    : QListView(parent), page_(&page), viewer_(std::move(viewer)) {
  setObjectName(QStringLiteral("messageList"));
  setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
  model_ = new MessageListModel(page, this);
  delegate_ = new MessageDelegate(viewer_, RowStyle::fromTheme(currentTheme().dark), this);
  // The sizes kept by row move with the rows before the item view hears of
  // them: a placing that asked every row with the sizes still where they were
  // would guess ten thousand heights again.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    forgetPlacement();
    delegate_->rowsInserted(first, last - first + 1);
  });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
    forgetPlacement();
    delegate_->rowsRemoved(first, last - first + 1);
  });
  setModel(model_);
  setItemDelegate(delegate_);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar that comes and goes changes the width, and every row would be laid
  // out once more for the other width.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::NoSelection);
  // In the Tab chain, where the arrows move between messages, and a click
  // into the list gives it the keys too, so Page Up, Home and End scroll it.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  background_ = RowStyle::fromTheme(currentTheme().dark).background;
  setStyleSheet(QStringLiteral("QListView { background: %1; border: none; }").arg(background_.name()));
  // The list fills what it paints itself: an opaque viewport lets a scroll
  // move the rows' pixels and paint only the strip it uncovers (a styled
  // background would have the whole viewport painted again).
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The bar's track is see-through and shows the list's own ground: filled
  // with that colour, the bar repaints alone at every notch, not the list and
  // every pane beneath it as well.
  new OpaqueSurface(verticalScrollBar(), [this] { return background_; });
  verticalScrollBar()->setSingleStep(24);
  // Read by its painted rows, not as the toolkit reads a list view.
  adoptAccessibleInterface(this);
  connect(delegate_, &MessageDelegate::rowsChanged, this, &MessageListView::touchRows);
  // A row painted at a height it no longer has is placed again by itself,
  // not with the whole list.
  disconnect(delegate_, &QAbstractItemDelegate::sizeHintChanged, this, nullptr);
  connect(
      delegate_, &QAbstractItemDelegate::sizeHintChanged, this,
      [this](const QModelIndex& index) {
        if (!index.isValid() || ensurePlaced() || !placeRows(index.row(), index.row())) return;
        updateGeometries();
        viewport()->update();
      },
      Qt::QueuedConnection);
  repaintAtNewDay();
  if (hasAppContainer()) setPictureCache(appContainer().read(pictureCacheProvider));

  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MessageListView::onScrolled);
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
    if (anchorFromEnd_) {
      verticalScrollBar()->setValue(max - *anchorFromEnd_);
      anchorFromEnd_.reset();
    }
    onScrolled();
  });
  connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int) {
    // Older pages go in above: the rows under the pointer must not move.
    if (first == 0 && model_->rowCount() > 0) {
      anchorFromEnd_ = verticalScrollBar()->maximum() - verticalScrollBar()->value();
    }
  });
  // A reload puts every row back: the keyboard stays on its message, found
  // again by id (a message gone takes it to the newest, as on arriving).
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    keptCurrentId_ = currentIndex().isValid() ? model_->data(currentIndex(), MessageListModel::IdRole).toLongLong() : 0;
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    forgetPlacement();
    setHovered(-1);
    const int current = keptCurrentId_ != 0 ? rowOf(keptCurrentId_) : -1;
    keptCurrentId_ = 0;
    if (current < 0) return;
    ensurePlaced();
    // The bar is built again for the record as it is now; the view stays
    // where the reader has scrolled it, off the keyboard's row or not.
    hoverBarId_ = 0;
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(model_->index(current), QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScrolls);
  });
  // A row whose content changed may change its height, and the list asks for
  // sizes only when it lays itself out.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum() - 2;
    // A few rows changed (an edit, a poll, a picture): their real sizes now,
    // placed by what they will paint; many, all rows placed again.
    if (to.row() - from.row() < 8 && !ensurePlaced()) {
      delegate_->layOutRows(*model_, from.row(), to.row(), viewport()->width());
      placeRows(from.row(), to.row());
      forgetPlacement();
      updateGeometries();
      viewport()->update();
    } else {
      doItemsLayout();
    }
    if (atEnd) bar->setValue(bar->maximum());
  });
  page.setNearBottomProbe([this] {
    return verticalScrollBar()->maximum() - verticalScrollBar()->value() <= kNearBottomPx;
  });
  connect(&page, &ChatPageModel::scrollToBottomRequested, this, &MessageListView::scrollToEnd);
  // Loads start whenever the top is near and none runs: also when one ends
  // with the list still there (the rows put in above were short).
  connect(&page, &ChatPageModel::olderPrepended, this, [this] {
    QTimer::singleShot(0, this, [this] { onScrolled(); });
  });
  connect(&page, &ChatPageModel::jumpTargetReady, this, [this](int row) {
    // The jump wins over a settle still following the first page's growth.
    ++scrollRun_;
    // Rows off screen are sized by guesses: lay out the target and a screen's
    // worth around it, so the place scrolled to is the row's real place.
    const int width = viewport()->width();
    const int around = std::max(8, viewport()->height() / 20);
    delegate_->layOutRows(*model_, row - around, row + around, width);
    if (!ensurePlaced()) placeRows(row - around, row + around);
    updateGeometries();
    viewport()->update();
    scrollTo(model_->index(row), QAbstractItemView::PositionAtCenter);
  });
}

void MessageListView::repaintAtNewDay() {
  const QDateTime now = Clock::instance().now().toLocalTime();
  const qint64 untilMidnight = now.msecsTo(now.date().addDays(1).startOfDay());
  // Headers of today's messages gain their date once the day is over.
  Clock::instance().singleShot(std::max<qint64>(untilMidnight, 0) + 1, this, [this] {
    viewport()->update();
    repaintAtNewDay();
  });
}

void MessageListView::setPictureCache(std::shared_ptr<PictureCache> cache) {
  pictures_ = std::move(cache);
  delegate_->setPictureCache(pictures_.get());
}

void MessageListView::setAudioPlayer(std::unique_ptr<AudioAttachmentPlayer> player) {
  if (audio_) {
    // Rows showed the old player's state.
    const QString playing = audio_->current();
    delete audio_;
    if (!playing.isEmpty()) touchRows(delegate_->rowsShowingAudio(playing));
  }
  audio_ = new AudioPlayback(std::move(player), this);
  delegate_->setAudioPlayback(audio_);
  connect(audio_, &AudioPlayback::changed, this, [this](const QString& url) { touchRows(delegate_->rowsShowingAudio(url)); });
  connect(audio_, &AudioPlayback::failed, this, [this] { showSnack(this, L10n::t(QStringLiteral("voice_message"))); });
}

void MessageListView::touchRows(const QSet<qint64>& ids) {
  for (const qint64 id : ids) model_->touch(id);
}

// The parts a tap handles here: the audio controls, a covered picture, and
// pictures, files and link cards opening their address. False: the page's.
bool MessageListView::pressPart(const QJsonObject& record, const RowPart& part, const QPointF& local) {
  switch (part.kind) {
    case RowPart::Kind::Audio: {
      // The output device is opened at the first tap, not for every list.
      if (!audio_) {
        std::unique_ptr<AudioAttachmentPlayer> player = makeAudioAttachmentPlayer();
        if (!player) {
          showSnack(this, L10n::t(QStringLiteral("voice_message")));
          return true;
        }
        setAudioPlayer(std::move(player));
      }
      const AudioPartRects r = audioPartRects(part.rect);
      if (r.rate.contains(local)) {
        audio_->cycleRate(part.url);
      } else if (r.bar.contains(local)) {
        // Sought on the press already.
      } else if (r.play.adjusted(-4, -8, 4, 8).contains(local)) {
        // Only the service's own hosts: a crafted address is no reason to
        // reach out to another host.
        if (pictures_ && !pictures_->allowed(QUrl(part.url), PictureSource::Service)) {
          showSnack(this, L10n::t(QStringLiteral("voice_message")));
        } else {
          audio_->toggle(part.url);
        }
      }
      return true;
    }
    case RowPart::Kind::Picture:
      if (part.sensitive) {
        delegate_->revealPicture(part.url);
        model_->touch(chat::messageId(record));
        return true;
      }
      [[fallthrough]];
    case RowPart::Kind::File:
      if (!part.url.isEmpty()) emit linkActivated(part.url);
      return true;
    case RowPart::Kind::LinkCard:
    case RowPart::Kind::RichCard:
      // Only the title, the author line and the pictures open something.
      for (const auto& [area, url] : part.taps) {
        if (!area.contains(local)) continue;
        if (!url.isEmpty()) emit linkActivated(url);
        break;
      }
      return true;
    default: return false;
  }
}

QJsonObject MessageListView::recordAt(int row) const {
  return model_->data(model_->index(row), MessageListModel::RecordRole).toJsonObject();
}

MessageActionInput MessageListView::inputFor(const QJsonObject& record) const {
  MessageActionInput in = actionInput_ ? actionInput_(record) : MessageActionInput{};
  in.message = record;
  in.own = chat::textOf(record, QLatin1StringView("username")) == viewer_;
  return in;
}

void MessageListView::loadOlderNearTop() {
  QScrollBar* bar = verticalScrollBar();
  if (page_ && bar->value() <= kLoadOlderWithinPx && !page_->loadingOlder() && page_->loaded() &&
      bar->maximum() > 0) {
    page_->loadOlder();
  }
}

void MessageListView::onScrolled() {
  QScrollBar* bar = verticalScrollBar();
  loadOlderNearTop();
  const bool bottom = bar->value() >= bar->maximum() - kAtBottomWithinPx;
  if (bottom != atBottom_) {
    atBottom_ = bottom;
    emit atBottomChanged(bottom);
  }
  placeHoverBar();
}

bool MessageListView::scrollByKey(int key, Qt::KeyboardModifiers modifiers, bool plainHomeEnd) {
  QScrollBar* bar = verticalScrollBar();
  const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
  const bool toEnds = mods == Qt::ControlModifier || (plainHomeEnd && mods == Qt::NoModifier);
  if (mods == Qt::NoModifier && key == Qt::Key_PageUp) {
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  } else if (mods == Qt::NoModifier && key == Qt::Key_PageDown) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  } else if (toEnds && key == Qt::Key_Home) {
    ++scrollRun_;
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (toEnds && key == Qt::Key_End) {
    ++scrollRun_;
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
  } else {
    return false;
  }
  // Already at the top the bar does not move, and still the user asked for more.
  loadOlderNearTop();
  return true;
}

void MessageListView::keyPressEvent(QKeyEvent* event) {
  if (partKey(event)) return;
  if (scrollByKey(event->key(), event->modifiers(), /*plainHomeEnd=*/true)) {
    event->accept();
    return;
  }
  // The menu key, or Shift+F10, opens the message's menu as a right click does.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool menuKey = (event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                       (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
  if (menuKey && currentIndex().isValid()) {
    event->accept();
    const QJsonObject record = recordAt(currentIndex().row());
    const QRect rect = visualRect(currentIndex());
    const auto layout = delegate_->layoutFor(currentIndex(), rect.width());
    if (chat::messageId(record) != 0 && !layout->system) {
      const QRect shown = rect.intersected(viewport()->rect());
      QPointer<MessageListView> self(this);
      openMenu(sheetActions(inputFor(record)), record, viewport()->mapToGlobal(shown.topLeft() + QPoint(24, 8)), false);
      // The bar comes back to the row the keyboard is on.
      if (self && currentIndex().isValid()) setHovered(currentIndex().row());
    }
    return;
  }
  QListView::keyPressEvent(event);
}

void MessageListView::scrollToEnd(bool settle) {
  // A newer move or a jump ends the steps of this one.
  const quint64 run = ++scrollRun_;
  if (!settle) {
    QTimer::singleShot(0, this, [this, run] {
      if (run != scrollRun_) return;
      scrollToBottom();
      QTimer::singleShot(0, this, [this, run] {
        if (run == scrollRun_) scrollToBottom();
      });
    });
    Clock::instance().singleShot(kLateMoveMs, this, [this, run] {
      QScrollBar* bar = verticalScrollBar();
      if (run == scrollRun_ && bar->maximum() - bar->value() <= kLateMoveWithinPx) scrollToBottom();
    });
    return;
  }
  QTimer::singleShot(0, this, [this, run] { settleStep(run, 0, 0, -1); });
}

void MessageListView::settleStep(quint64 run, int step, int stillSteps, int lastExtent) {
  if (run != scrollRun_) return;
  const int extent = verticalScrollBar()->maximum();
  scrollToBottom();
  stillSteps = extent > lastExtent ? 0 : stillSteps + 1;
  if (stillSteps >= 2 || step + 1 >= kSettleSteps) return;
  Clock::instance().singleShot(kFrameMs, this, [this, run, step, stillSteps, extent] {
    settleStep(run, step + 1, stillSteps, extent);
  });
}

void MessageListView::setHovered(int row) {
  // While the keyboard is on the list, the bar stays on its row.
  if (keyboardOnList() && currentIndex().isValid() && row != currentIndex().row()) return;
  const qint64 id = row >= 0 ? model_->data(model_->index(row), MessageListModel::IdRole).toLongLong() : 0;
  if (id == hoveredId_) return;
  if (id == 0 && hoverMenuOpen_) return;  // the bar stays while its menu is open
  hoveredId_ = id;
  placeHoverBar();
}

int MessageListView::rowOf(qint64 id) const {
  const MessageRecords none;
  const MessageRecords& records = page_ ? page_->messages() : none;
  for (int i = static_cast<int>(records.size()) - 1; i >= 0; --i) {
    if (records.id(i) == id) return i;
  }
  return -1;
}

void MessageListView::placeHoverBar() {
  if (hoveredId_ == 0) {
    if (hoverBar_) hoverBar_->hide();
    return;
  }
  const int row = rowOf(hoveredId_);
  if (row < 0) {
    hoveredId_ = 0;
    if (hoverBar_) hoverBar_->hide();
    return;
  }
  const QRect rowRect = visualRect(model_->index(row));
  if (hoverBar_ && hoverBarId_ == hoveredId_) {
    // The same message: the bar moves with it and keeps the focus it holds.
    // With its message out of view it goes too, rather than wait at the edge
    // over a row it does not act on; the keys' bar stays where they are.
    if (!rowRect.intersects(viewport()->rect()) && !hoverBar_->isAncestorOf(QApplication::focusWidget())) {
      hoverBar_->hide();
      return;
    }
    hoverBar_->move(hoverBarPlace(rowRect));
    if (hoverBar_->isHidden()) {
      hoverBar_->show();
      raiseStanding();
    }
    return;
  }
  const QJsonObject record = page_->messages()[row];
  const bool barHadFocus = hoverBar_ && hoverBar_->isAncestorOf(QApplication::focusWidget());
  delete hoverBar_;
  hoverBarId_ = hoveredId_;
  // Inside the viewport, so moving the pointer onto the bar does not leave the
  // rows; the keyboard and assistive technology reach it as the list's own
  // overlay all the same.
  hoverBar_ = new QWidget(viewport());
  hoverBar_->setObjectName(QStringLiteral("hoverBar"));
  hoverBar_->setAutoFillBackground(true);
  hoverBar_->setStyleSheet(QStringLiteral("#hoverBar { background: %1; border: 1px solid %2; border-radius: 6px; }")
                               .arg(currentTheme().surface.name(), currentTheme().outlineVariant.name()));
  auto* lay = new QHBoxLayout(hoverBar_);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->setSpacing(0);
  const MessageActionInput in = inputFor(record);
  for (const MessageAction& a : hoverBarActions(in)) {
    auto* b = new QToolButton(hoverBar_);
    b->setObjectName(QStringLiteral("hover_") + a.id);
    b->setIcon(materialIcon(a.icon, currentTheme().onSurfaceVariant, 18));
    setPlainToolTip(b, a.label);
    b->setAccessibleName(a.label);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [this, id = a.id, record] { emit actionChosen(id, record); });
    lay->addWidget(b);
  }
  auto* more = new QToolButton(hoverBar_);
  more->setObjectName(QStringLiteral("hover_more"));
  more->setIcon(materialIcon(QStringLiteral("more_horiz"), currentTheme().onSurfaceVariant, 18));
  setPlainToolTip(more, L10n::t(QStringLiteral("more")));
  more->setAccessibleName(L10n::t(QStringLiteral("more")));
  more->setAutoRaise(true);
  connect(more, &QToolButton::clicked, this, [this, more, record] {
    openMenu(overflowMenuActions(inputFor(record)), record, more->mapToGlobal(QPoint(0, more->height())), true);
  });
  lay->addWidget(more);
  setAccessibleRole(hoverBar_, QAccessible::ToolBar);
  hoverBar_->setAccessibleName(messageRowReading(*delegate_->layoutFor(model_->index(row), viewport()->width()),
                                                chat::textOf(record, QLatin1StringView("username"))));
  // Tab from the list goes through the bar's buttons, then on past the list.
  QWidget* previous = this;
  for (QToolButton* b : hoverBar_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    b->setFocusPolicy(Qt::TabFocus);
    setTabOrder(previous, b);
    previous = b;
  }
  hoverBar_->adjustSize();
  hoverBar_->move(hoverBarPlace(rowRect));
  hoverBar_->show();
  raiseStanding();
  if (barHadFocus) setFocus(Qt::OtherFocusReason);
}

QPoint MessageListView::hoverBarPlace(const QRect& rowRect) const {
  // Astride the row's top at its far end, clear of a control standing over
  // the rows there (the jump control at the corner), which lies above the
  // bar and would cover its buttons.
  constexpr int kGap = 4;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QRect bar(QPoint(rtl ? rowRect.left() + 12 : rowRect.right() - hoverBar_->width() - 12,
                   std::max(0, rowRect.top() - hoverBar_->height() / 2)),
            hoverBar_->size());
  for (const QPointer<QWidget>& control : std::as_const(standing_)) {
    if (!control || !control->isVisible() || !control->geometry().intersects(bar)) continue;
    const QRect covered = control->geometry();
    bar.moveLeft(rtl ? covered.right() + 1 + kGap : covered.left() - kGap - bar.width());
  }
  return bar.topLeft();
}

void MessageListView::raiseStanding() {
  // The hover bar above the rows, the controls standing over the list above it.
  if (hoverBar_) hoverBar_->raise();
  for (const QPointer<QWidget>& control : std::as_const(standing_)) {
    if (control) control->raise();
  }
}

void MessageListView::standOver(QWidget* control) {
  if (!control) return;
  // A new parent hides a widget; it keeps what it was.
  const bool hidden = control->isHidden();
  control->setParent(viewport());
  standing_.append(control);
  control->setHidden(hidden);
  control->raise();
}

void MessageListView::scrollContentsBy(int dx, int dy) {
  // The rows' pixels move and only what they uncover is painted; the list
  // view's scroll finds none of its own row places and moves nothing.
  QWidget* const rows = viewport();
  QList<QWidget*> standing;
  bool following = false;
  for (QObject* object : rows->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isWindow() || !child->isVisible()) continue;
    const bool stands = std::any_of(standing_.cbegin(), standing_.cend(),
                                    [child](const QPointer<QWidget>& control) { return control == child; });
    if (stands) {
      standing.append(child);
    } else if (child->geometry().intersects(rows->rect()) ||
               child->geometry().translated(dx, dy).intersects(rows->rect())) {
      following = true;
    }
  }
  if (following || standing.isEmpty()) {
    // What goes with the rows in view (the hover bar on its message) is
    // carried with their pixels, and so is every hidden child; a control
    // standing over the rows goes back. (Out of view, the hover bar is placed
    // on its message afterwards, in onScrolled.)
    rows->scroll(dx, dy);
    if (!rows->isVisible()) return;
    for (const QPointer<QWidget>& control : std::as_const(standing_)) {
      if (control) control->move(control->pos() - QPoint(dx, dy));
    }
    return;
  }
  // Only controls standing over the rows: only the pixels move. Where a
  // control stands the rows under it changed, and where its picture went
  // with the pixels the rows show again; both are painted with the strip, in
  // the same paint. Carried and moved back, a control that is not square is
  // painted again from the window down, apart from the strip.
  rows->scroll(dx, dy, rows->rect());
  for (QWidget* control : std::as_const(standing)) {
    rows->update(control->geometry());
    rows->update(control->geometry().translated(dx, dy));
  }
}

void MessageListView::verticalScrollbarValueChanged(int) {
  // The item view would ask the X server where the pointer is at every step
  // of the bar, a blocking round trip, to move its hover mark and repaint the
  // rows the pointer left and entered; rows here show no hover mark, and the
  // hover bar moves with its message (onScrolled). The older pages are asked
  // for by the list itself, not through the model's fetchMore.
}

void MessageListView::openMenu(const QList<MessageAction>& actions, const QJsonObject& record, const QPoint& globalPos,
                               bool fromBar) {
  QPointer<MessageListView> self(this);
  QMenu menu(this);
  menu.setObjectName(fromBar ? QStringLiteral("messageMenu") : QStringLiteral("messageSheet"));
  for (const MessageAction& a : actions) {
    if (a.divider) {
      menu.addSeparator();
      continue;
    }
    QAction* item = menu.addAction(fromBar ? QIcon() : materialIcon(a.icon, currentTheme().onSurfaceVariant, 18), a.label);
    item->setData(a.id);
  }
  hoverMenuOpen_ = fromBar;
  QAction* chosen = menu.exec(globalPos);
  if (!self) return;
  hoverMenuOpen_ = false;
  hoveredId_ = 0;
  placeHoverBar();
  if (chosen) emit actionChosen(chosen->data().toString(), record);
}

void MessageListView::measureVisibleRows() {
  if (model_->rowCount() == 0) return;
  if (ensurePlaced()) updateGeometries();
  const QRect area = viewport()->rect();
  const int wentFrom = measuredTop_;
  // A relayout moves rows, so the rows in view can change once or twice.
  for (int pass = 0; pass < 3; ++pass) {
    const QModelIndex top = indexAt(QPoint(1, area.top()));
    const QModelIndex bottom = indexAt(QPoint(1, area.bottom()));
    if (pass == 0) measuredTop_ = top.isValid() ? top.row() : 0;
    // A few rows past each edge as well: the relayout that real heights bring
    // moves rows, and rows already laid out spare it a second pass.
    constexpr int kOverscanRows = 4;
    const int first = std::max(0, (top.isValid() ? top.row() : 0) - kOverscanRows);
    const int last = std::min(model_->rowCount() - 1, (bottom.isValid() ? bottom.row() : model_->rowCount() - 1) + kOverscanRows);
    delegate_->layOutRows(*model_, first, last, area.width());
    delegate_->keepNear(*model_, first, last, area.width());
    // Rows are placed by the sizes they were last given: a guess, or the
    // height of content that has changed since (an edit, a poll, a picture).
    // Only the rows not checked since they were placed are read: a notch
    // brings in a row or two.
    if (placedWidth_ != area.width()) forgetPlacement();
    bool misplaced = false;
    for (int row = first; row <= last && !misplaced; ++row) {
      if (row >= placedFrom_ && row <= placedTo_) continue;
      misplaced = placement_.height(row) !=
                  static_cast<int>(std::ceil(delegate_->layoutFor(model_->index(row), area.width())->height));
    }
    if (!misplaced) {
      const bool joins = placedTo_ >= placedFrom_ && first <= placedTo_ + 1 && last >= placedFrom_ - 1;
      placedFrom_ = joins ? std::min(placedFrom_, first) : first;
      placedTo_ = joins ? std::max(placedTo_, last) : last;
      placedWidth_ = area.width();
      return;
    }
    // Each placing moves the rows below and repaints the view, and the next
    // row the wheel brings in from a guess would move them once more: a
    // screen's worth of rows past each edge gets its real size now, two
    // towards where the reader is going (rows they are about to see), so the
    // list goes two screens' scroll before it has to place rows again.
    const int screen = last - first + 1;
    const bool upwards = wentFrom >= 0 && measuredTop_ < wentFrom;
    const bool downwards = wentFrom >= 0 && measuredTop_ > wentFrom;
    const int wideFirst = std::max(0, first - (upwards ? 2 : 1) * screen);
    const int wideLast = std::min(model_->rowCount() - 1, last + (downwards ? 2 : 1) * screen);
    delegate_->layOutRows(*model_, wideFirst, wideLast, area.width());
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum() - 2;
    // The row in the middle of the view stays where the reader sees it while
    // rows above it (an older page coming into view) take their real heights.
    const QModelIndex held = indexAt(QPoint(1, area.center().y()));
    const int heldTop = held.isValid() ? visualRect(held).top() : 0;
    placeRows(wideFirst, wideLast);
    forgetPlacement();
    updateGeometries();
    viewport()->update();
    if (atEnd) {
      bar->setValue(bar->maximum());
    } else if (held.isValid()) {
      bar->setValue(bar->value() + visualRect(held).top() - heldTop);
    }
  }
}

void MessageListView::paintEvent(QPaintEvent* event) {
  // Only the rows that meet a band of the region are painted: the strip a
  // notch brings in at the top and the corner under the jump control at the
  // bottom would make a box of the whole screen, all of it painted to be
  // clipped away.
  QPainter painter(viewport());
  // Clipped to its band, a row leaves out the pieces the band does not meet.
  // A paint of the whole view sets no clip: through one, the raster engine
  // hands tall copies to its thread pool and waits.
  const QRect all = viewport()->rect();
  for (const QRect& band : bandsOf(event->region())) {
    if (band.contains(all)) painter.setClipping(false);
    else painter.setClipRect(band);
    painter.fillRect(band, background_);
    paintRows(painter, band);
  }
  if (hasFocus()) {
    if (const std::optional<PaintedNode> part = currentPartNode()) {
      painter.setClipping(false);
      paintKeyMark(painter, part->rect.translated(-viewport()->pos()));
    }
  }
}

void MessageListView::paintRows(QPainter& painter, const QRect& band) {
  ensurePlaced();
  const int offset = verticalOffset();
  const int first = placement_.rowAt(std::max(0, band.top() + offset));
  if (first < 0) return;
  const int bottom = placement_.rowAt(band.bottom() + offset);
  const int last = bottom < 0 ? placement_.count() - 1 : bottom;
  QStyleOptionViewItem& option = paintOption_;
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model_->index(row);
    option.rect = visualRect(index);
    option.state = focus && current == index ? QStyle::State_HasFocus : QStyle::State_None;
    delegate_->paint(&painter, option, index);
  }
}

void MessageListView::doItemsLayout() {
  forgetPlacement();
  placeAllRows();
  // The list view's own placing of every row is not needed: only what any
  // item view does after a layout (the bar's range, a paint).
  QAbstractItemView::doItemsLayout();
}

QStyleOptionViewItem MessageListView::sizingOption(int width) {
  // One option for every row asked: making one costs more than most answers.
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, width, 0);
  return option;
}

void MessageListView::placeAllRows() {
  const int width = viewport()->width();
  const int count = model_->rowCount();
  const QStyleOptionViewItem option = sizingOption(width);
  std::vector<int> heights(count);
  for (int row = 0; row < count; ++row) heights[row] = delegate_->sizeHint(option, model_->index(row)).height();
  placement_.reset(std::move(heights));
  placementWidth_ = width;
}

bool MessageListView::ensurePlaced() {
  if (placement_.count() == model_->rowCount() && placementWidth_ == viewport()->width()) return false;
  placeAllRows();
  return true;
}

bool MessageListView::placeRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, placement_.count() - 1);
  const QStyleOptionViewItem option = sizingOption(viewport()->width());
  bool moved = false;
  for (int row = first; row <= last; ++row) {
    const int height = delegate_->sizeHint(option, model_->index(row)).height();
    if (height == placement_.height(row)) continue;
    placement_.setHeight(row, height);
    moved = true;
  }
  return moved;
}

QRect MessageListView::visualRect(const QModelIndex& index) const {
  // Rows that came since the rows were last placed are placed at the next
  // layout or paint, with the sizes kept for them moved along by then.
  if (!index.isValid() || index.model() != model_) return {};
  const int row = index.row();
  if (row >= placement_.count()) return {};
  return QRect(0, placement_.top(row) - verticalOffset(), viewport()->width(), placement_.height(row));
}

QModelIndex MessageListView::indexAt(const QPoint& point) const {
  if (point.x() < 0 || point.x() >= viewport()->width()) return {};
  const int row = placement_.rowAt(point.y() + verticalOffset());
  return row < 0 || row >= model_->rowCount() ? QModelIndex() : model_->index(row);
}

void MessageListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const QRect rect = visualRect(index);
  if (!rect.isValid()) return;
  const QRect area = viewport()->rect();
  if (hint == EnsureVisible && area.contains(rect)) {
    viewport()->update(rect);
    return;
  }
  // As the list view scrolls by pixels: the row's top to the top, its bottom
  // to the bottom (its top, if it is taller than the view), or its middle to
  // the middle.
  const bool above = hint == EnsureVisible && rect.top() < area.top();
  const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
  int value = verticalScrollBar()->value();
  if (hint == PositionAtTop || above) value += rect.top();
  else if (hint == PositionAtBottom || below) value += std::min(rect.top(), rect.bottom() - area.height() + 1);
  else if (hint == PositionAtCenter) value += rect.top() - (area.height() - rect.height()) / 2;
  verticalScrollBar()->setValue(value);
}

void MessageListView::updateGeometries() {
  ensurePlaced();
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(viewport()->height());
  bar->setRange(0, std::max(0, placement_.total() - viewport()->height()));
  horizontalScrollBar()->setRange(0, 0);
  // The item view's part (its editors, its header): the list view's own
  // would size the bar by its running sum.
  QAbstractItemView::updateGeometries();
}

QModelIndex MessageListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  const int count = model_->rowCount();
  if (count == 0) return {};
  const QModelIndex current = currentIndex();
  // With no row chosen yet the first move lands on the first row, as in a list view.
  if (!current.isValid()) return model_->index(0);
  int row = current.row();
  switch (cursorAction) {
    case MoveUp:
    case MovePrevious: row = std::max(0, row - 1); break;
    case MoveDown:
    case MoveNext: row = std::min(count - 1, row + 1); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    case MovePageUp:
    case MovePageDown: {
      ensurePlaced();
      const int step = cursorAction == MovePageUp ? -viewport()->height() : viewport()->height();
      const int y = std::clamp(placement_.top(row) + step, 0, std::max(0, placement_.total() - 1));
      row = std::max(0, placement_.rowAt(y));
      break;
    }
    default: break;
  }
  return model_->index(row);
}

bool MessageListView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      // At the top the wheel moves nothing, so the bar reports nothing: the
      // turn itself asks for the older page.
      const bool towardsOlder = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0;
      const bool handled = QListView::viewportEvent(event);
      if (towardsOlder) loadOlderNearTop();
      return handled;
    }
    case QEvent::Paint: {
      // Rows off screen are sized by guesses; the ones about to be painted get
      // their real size first, so a frame never shows rows on guessed places.
      measureVisibleRows();
      break;
    }
    case QEvent::MouseMove: {
      const auto* e = static_cast<QMouseEvent*>(event);
      setHovered(indexAt(e->position().toPoint()).row());
      break;
    }
    case QEvent::Leave:
      // A sheet the bar opened takes the pointer; the bar waits for it.
      if (!keyboardOnList() && !QApplication::activePopupWidget()) setHovered(-1);
      break;
    case QEvent::MouseButtonPress: {
      // The progress bar seeks on the press, so dragging off it still counts.
      const auto* e = static_cast<QMouseEvent*>(event);
      const QModelIndex index = indexAt(e->position().toPoint());
      if (e->button() != Qt::LeftButton || !index.isValid() || !audio_) break;
      const QRect rect = visualRect(index);
      const auto layout = delegate_->layoutFor(index, rect.width());
      const QPointF local = e->position() - QPointF(rect.topLeft());
      const RowLayout::Hit hit = layout->hitTest(local);
      if (hit.kind != RowLayout::Hit::Kind::Part || layout->parts[hit.part].kind != RowPart::Kind::Audio) break;
      const RowPart& part = layout->parts[hit.part];
      const QRectF bar = audioPartRects(part.rect).bar;
      if (bar.contains(local)) {
        audio_->seek(part.url, (local.x() - bar.left()) / bar.width());
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* e = static_cast<QMouseEvent*>(event);
      const QModelIndex index = indexAt(e->position().toPoint());
      if (!index.isValid()) break;
      const QRect rect = visualRect(index);
      const auto layout = delegate_->layoutFor(index, rect.width());
      const RowLayout::Hit hit = layout->hitTest(e->position() - QPointF(rect.topLeft()));
      const QJsonObject record = recordAt(index.row());
      const qint64 id = chat::messageId(record);
      if (e->button() == Qt::RightButton) {
        if (hit.kind == RowLayout::Hit::Kind::Reaction) {
          emit reactorsRequested(id, hit.url);
        } else if (id != 0 && !layout->system) {
          openMenu(sheetActions(inputFor(record)), record, e->globalPosition().toPoint(), false);
        }
        return true;
      }
      if (e->button() != Qt::LeftButton) break;
      if (tapRow(index.row(), hit, e->position() - QPointF(rect.topLeft()))) return true;
      break;
    }
    default: break;
  }
  const bool handled = QListView::viewportEvent(event);
  if (event->type() == QEvent::Paint && !newestPainted_ && lcListTiming().isInfoEnabled() && model_->rowCount() > 0) {
    const QRect newest = visualRect(model_->index(model_->rowCount() - 1));
    if (static_cast<QPaintEvent*>(event)->rect().intersects(newest)) {
      newestPainted_ = true;
      qCInfo(lcListTiming, "newest message painted at %lld", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    }
  }
  return handled;
}

bool MessageListView::tapRow(int row, const RowLayout::Hit& hit, const QPointF& local) {
  const QModelIndex index = model_->index(row);
  if (!index.isValid()) return false;
  const QRect rect = visualRect(index);
  const auto layout = delegate_->layoutFor(index, rect.width());
  const QJsonObject record = recordAt(row);
  const qint64 id = chat::messageId(record);
  switch (hit.kind) {
    case RowLayout::Hit::Kind::Link: emit linkActivated(hit.url); return true;
    case RowLayout::Hit::Kind::Spoiler:
      delegate_->toggleSpoiler(id, hit.part, hit.spoiler);
      model_->touch(id);
      return true;
    case RowLayout::Hit::Kind::Reaction: emit reactionClicked(id, hit.url); return true;
    case RowLayout::Hit::Kind::Reply:
      emit replyClicked(chat::jsonNumberId(record.value(QLatin1StringView("replyToId"))).value_or(0));
      return true;
    case RowLayout::Hit::Kind::Author:
      emit authorClicked(chat::textOf(record, QLatin1StringView("username")));
      return true;
    case RowLayout::Hit::Kind::Part: {
      if (hit.part < 0 || hit.part >= static_cast<int>(layout->parts.size())) return false;
      const RowPart& part = layout->parts[hit.part];
      if (part.kind == RowPart::Kind::Button || part.kind == RowPart::Kind::Select) {
        ComponentPress press;
        press.messageId = id;
        press.select = part.kind == RowPart::Kind::Select;
        press.link = part.link;
        press.customId = part.customId;
        press.url = part.url;
        press.optionValues = part.optionValues;
        press.optionTexts = part.optionTexts;
        press.globalRect = QRect(viewport()->mapToGlobal(part.rect.translated(rect.topLeft()).toRect().topLeft()),
                                 part.rect.size().toSize());
        emit componentPressed(press);
        return true;
      }
      pressPart(record, part, local);
      return true;
    }
    case RowLayout::Hit::Kind::PollVote:
    case RowLayout::Hit::Kind::PollVoters:
    case RowLayout::Hit::Kind::PollClose: {
      PollTap tap;
      tap.kind = hit.kind == RowLayout::Hit::Kind::PollVote     ? PollTap::Kind::Vote
                 : hit.kind == RowLayout::Hit::Kind::PollVoters ? PollTap::Kind::Voters
                                                                 : PollTap::Kind::Close;
      tap.pollId = layout->pollId;
      tap.optionId = hit.option;
      tap.optionText = hit.url;
      emit pollTapped(tap);
      return true;
    }
    default: break;
  }
  return false;
}

void MessageListView::resizeEvent(QResizeEvent* event) {
  const bool wasAtEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 2;
  QListView::resizeEvent(event);
  if (wasAtEnd) scrollToBottom();
}

}  // namespace tavrune
