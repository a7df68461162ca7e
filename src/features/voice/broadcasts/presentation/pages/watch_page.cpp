/*
 * Shows one broadcast to a viewer, with the video, a control bar laid over it and the chat beside
 * or below. The session holds the state: its change signal leads to a sync that picks the video
 * source, builds the bar again and adds or drops the ended overlay. Controls call the session and
 * do not alter the view themselves. Watching, leaving and reporting are coroutines that check
 * after waiting whether the page still exists. The session is held by reference and must outlive
 * the page, whose destructor still calls it.
 */
#include "features/voice/broadcasts/presentation/pages/watch_page.h"

#include "core/app_kernel/l10n.h"
#include "features/admin/moderation/presentation/controllers/moderation_controller.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/views/hls_player_port.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "features/voice/broadcasts/presentation/views/stream_chat_panel.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/dark_surface.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QUrl>

namespace tavrune {

namespace {

// From 900 pixels the chat stands beside the video, below that under it. Under 500 the bar also
// drops the title; both limits are compared with the page's own width.
constexpr int kWatchWideFrom = 900;
constexpr int kWatchNarrowBelow = 500;

// These ids are what a report sends. Each is also looked up as a text under the prefix "cat_", so
// "spam" needs a text named "cat_spam".
const QStringList& watchReportCategories() {
  static const QStringList cats = {"harassment", "abuse", "threat", "csam", "selfharm", "spam", "copyright", "other"};
  return cats;
}

// The colour is fixed from the selection at creation, so a change of mode shows only when the bar
// is built anew.
QToolButton* watchSegment(const QString& text, const QString& tip, bool selected, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setCheckable(true);
  b->setChecked(selected);
  b->setStyleSheet(QStringLiteral("QToolButton{color:white;border:none;border-radius:6px;padding:4px 10px;background:%1;}")
                       .arg(selected ? kBrand().name() : QStringLiteral("transparent")));
  setPlainToolTip(b, tip);
  return b;
}

}  // namespace

// The order matters: the layout, video area and chat must exist before they are arranged, and the
// first sync puts up a view before the watch is requested. The later steps of the watch then
// arrive through the session's change signal.
WatchPage::WatchPage(BroadcastSession& session, QString streamer, std::shared_ptr<ModerationController> moderation,
                     QWidget* parent)
    : QWidget(parent), session_(session), streamer_(std::move(streamer)), moderation_(std::move(moderation)) {
  setObjectName(QStringLiteral("watch_page"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#watch_page{background:black;}"));
  markDarkSurface(this);
  main_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  main_->setContentsMargins(0, 0, 0, 0);
  main_->setSpacing(0);
  videoArea_ = new QWidget(this);
  videoArea_->setObjectName(QStringLiteral("watch_video_area"));
  auto* stack = new QVBoxLayout(videoArea_);
  stack->setContentsMargins(0, 0, 0, 0);
  // The area can change size when the page does not, as when the chat moves, so its own resizes
  // are watched.
  videoArea_->installEventFilter(this);
  chat_ = new StreamChatPanel(session_, this);
  arrange();
  connect(&session_, &BroadcastSession::changed, this, &WatchPage::sync);
  sync();
  startWatch();
}

// The streamer's name is handed over so that the session can tell which watch this page is
// closing.
WatchPage::~WatchPage() { session_.closeWatchOf(streamer_); }

void WatchPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout is redone only when the width crosses the limit: 880 to 920 does it, 920 to 1000
  // does not.
  if ((width() >= kWatchWideFrom) != wide_) arrange();
  // The bar's title shows from 500 wide.
  if ((event->oldSize().width() < kWatchNarrowBelow) != (width() < kWatchNarrowBelow)) sync();
}

bool WatchPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == videoArea_ && event->type() == QEvent::Resize) placeOverlays();
  return QWidget::eventFilter(watched, event);
}

// The bar and the ended overlay belong to no layout and must be placed by hand. Either may be
// missing, since the overlay exists only after the end and a resize can come before the first
// sync. With an area 800 wide the bar gets 776, and an area under 24 gives a width of zero instead
// of a negative one.
void WatchPage::placeOverlays() {
  if (bar_) bar_->setGeometry(12, 12, qMax(0, videoArea_->width() - 24), bar_->sizeHint().height());
  if (endedOverlay_) endedOverlay_->setGeometry(videoArea_->rect());
}

void WatchPage::arrange() {
  wide_ = width() >= kWatchWideFrom;
  // Both widgets are taken out and put back so that the video comes first and alone takes the
  // stretch, whichever way the layout runs.
  main_->removeWidget(videoArea_);
  main_->removeWidget(chat_);
  main_->setDirection(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  main_->addWidget(videoArea_, 1);
  main_->addWidget(chat_);
  // A fixed width or height sets both the minimum and the maximum. Without this reset, a chat that
  // was 220 high below the video would stay 220 high beside it.
  chat_->setMinimumSize(0, 0);
  chat_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (wide_) {
    chat_->setFixedWidth(320);
  } else {
    chat_->setFixedHeight(220);
  }
}

// The values are passed as parameters, so the coroutine's frame keeps them after the temporary
// lambda is gone. The raw session pointer relies on the session outliving the wait.
void WatchPage::startWatch() {
  [](QPointer<WatchPage> self, BroadcastSession* session, QString streamer) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> watching = session->watch(streamer);
    const std::optional<QString> error = co_await watching;
    // An empty result means the watch went well. An error is the name of a text, shown to the user
    // before the page asks to be left.
    if (!self || !error) co_return;
    showSnack(self, L10n::t(*error));
    Q_EMIT self->backRequested();
  }(QPointer<WatchPage>(this), &session_, streamer_);
}

// The page asks to go back only after the session has finished leaving. If it was closed
// meanwhile, nobody is left to ask.
void WatchPage::leave() {
  [](QPointer<WatchPage> self, BroadcastSession* session) -> QCoro::Task<> {
    QCoro::Task<> leaving = session->leaveWatch();
    co_await leaving;
    if (self) Q_EMIT self->backRequested();
  }(QPointer<WatchPage>(this), &session_);
}

// Brings the whole page in line with the session and can be called at any time after construction
// has set up the video area. The video is kept where possible, while the bar and the overlay are
// made again on each call.
void WatchPage::sync() {
  // The CDN choice counts only while there is an address to play; otherwise the room's track is
  // used.
  const bool cdnMode = session_.cdnWatch() && !session_.hlsUrl().isEmpty();
  // The video: made anew only for another source, so a player or renderer
  // stays with its stream; switching lets the other one go.
  QString key;
  // The order sets which state wins: an ended broadcast hides any source, a usable CDN comes
  // before the room's track, and waiting is what remains. The key joins the kind and the address
  // or track, so a new address also counts as another source.
  if (session_.ended()) {
    key = QStringLiteral("ended");
  } else if (cdnMode) {
    key = QStringLiteral("hls:") + session_.hlsUrl();
  } else if (const std::optional<QString> track = session_.streamTrack()) {
    key = QStringLiteral("track:") + *track;
  } else {
    key = QStringLiteral("wait");
  }
  auto* stack = static_cast<QVBoxLayout*>(videoArea_->layout());
  if (key != videoKey_ || !video_) {
    videoKey_ = key;
    // Deletion is put off to the event loop, since a signal from the old view may still be on the
    // call stack.
    if (video_) video_->deleteLater();
    video_ = nullptr;
    if (key.startsWith(QLatin1String("hls:"))) {
      video_ = makeHlsPlayer(QUrl(session_.hlsUrl()), videoArea_);
    } else if (key.startsWith(QLatin1String("track:"))) {
      // Six characters are cut off to get the track back: "track:abc" gives "abc".
      auto* view = new VideoTileView(VoiceTile{session_.streamer(), key.mid(6)}, session_.room(), videoArea_);
      view->setObjectName(QStringLiteral("watch_stream"));
      video_ = view;
    } else {
      // An ended broadcast gets an empty widget, so the video pointer is set in all cases and can
      // be used below without a check.
      video_ = new QWidget(videoArea_);
      if (key == QLatin1String("wait")) {
        auto* column = new QVBoxLayout(video_);
        column->addStretch(1);
        column->addWidget(new Spinner(28, video_), 0, Qt::AlignHCenter);
        auto* status = new QLabel(video_);
        status->setTextFormat(Qt::PlainText);
        status->setObjectName(QStringLiteral("watch_status"));
        status->setStyleSheet(QStringLiteral("color:#949ba4;"));
        column->addWidget(status, 0, Qt::AlignHCenter);
        column->addStretch(1);
      }
    }
    stack->addWidget(video_);
  }
  // The status can change while the key stays "wait". Only the text is replaced then, and the
  // spinner runs on undisturbed.
  if (auto* status = video_->findChild<QLabel*>(QStringLiteral("watch_status"))) status->setText(session_.status());

  // The click that led here may have come from a button in this very bar, so the old bar is not
  // deleted on the spot.
  if (bar_) bar_->deleteLater();
  bar_ = topBar();
  placeOverlays();
  // A child added to a parent already on screen stays hidden until shown. Raising it puts it over
  // a video made just now.
  bar_->show();
  bar_->raise();

  if (endedOverlay_) endedOverlay_->deleteLater();
  endedOverlay_ = nullptr;
  if (session_.ended()) {
    endedOverlay_ = new QWidget(videoArea_);
    endedOverlay_->setObjectName(QStringLiteral("watch_ended"));
    endedOverlay_->setAttribute(Qt::WA_StyledBackground);
    endedOverlay_->setStyleSheet(QStringLiteral("#watch_ended{background:rgba(0,0,0,222);}"));
    auto* column = new QVBoxLayout(endedOverlay_);
    column->addStretch(1);
    auto* text = new QLabel(L10n::t(QStringLiteral("stream_ended")), endedOverlay_);
    text->setStyleSheet(QStringLiteral("color:white;font-size:22px;"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* leaveButton = new QPushButton(L10n::t(QStringLiteral("leave")), endedOverlay_);
    leaveButton->setObjectName(QStringLiteral("watch_ended_leave"));
    setButtonVariant(leaveButton, ButtonVariant::filled);
    connect(leaveButton, &QPushButton::clicked, this, &WatchPage::leave);
    column->addWidget(leaveButton, 0, Qt::AlignHCenter);
    // Where a saved broadcast goes on: the streamer's recordings, which had
    // no way in but the user's own.
    const QString streamer = session_.streamer().isEmpty() ? streamer_ : session_.streamer();
    auto* recordings = new QPushButton(materialIcon(QStringLiteral("video_library"), Qt::white, 18),
                                       L10n::t(QStringLiteral("recordings")), endedOverlay_);
    recordings->setObjectName(QStringLiteral("watch_ended_recordings"));
    setButtonVariant(recordings, ButtonVariant::text);
    connect(recordings, &QPushButton::clicked, this, [this, streamer] {
      // The name is encoded to stay one segment of the path: "a/b" becomes "a%2Fb".
      Q_EMIT pushRequested(QStringLiteral("/vods/") + QString::fromUtf8(QUrl::toPercentEncoding(streamer)));
    });
    column->addWidget(recordings, 0, Qt::AlignHCenter);
    column->addStretch(1);
    placeOverlays();
    endedOverlay_->show();
    endedOverlay_->raise();
    // The overlay was raised over everything, so the bar is lifted again to keep its leave button
    // in reach.
    bar_->raise();
  }
}

// Builds a fresh bar from the session's present state. The caller has to place, show and raise it,
// and must call again when the state or the narrow limit changes.
QWidget* WatchPage::topBar() {
  const bool cdnMode = session_.cdnWatch() && !session_.hlsUrl().isEmpty();
  const bool narrow = width() < kWatchNarrowBelow;
  // Only the user's name is put in lower case here, so a match depends on the broadcast id being
  // in lower case already.
  const bool self = !session_.myName().isEmpty() && session_.myName().toLower() == session_.broadcastId();
  auto* bar = new QWidget(videoArea_);
  bar->setObjectName(QStringLiteral("watch_bar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  auto* badge = new QWidget(bar);
  badge->setObjectName(QStringLiteral("watch_badge"));
  badge->setAttribute(Qt::WA_StyledBackground);
  badge->setStyleSheet(QStringLiteral("#watch_badge{background:rgba(0,0,0,150);border-radius:12px;}"));
  auto* badgeRow = new QHBoxLayout(badge);
  badgeRow->setContentsMargins(10, 4, 10, 4);
  badgeRow->addWidget(broadcastDot(QColor(0xFFED4245), badge));
  auto* live = new QLabel(L10n::t(QStringLiteral("live_now")) + QStringLiteral(" • ") +
                              QString::number(session_.viewers()) + QLatin1Char(' ') + L10n::t(QStringLiteral("viewers_word")),
                          badge);
  live->setTextFormat(Qt::PlainText);
  live->setObjectName(QStringLiteral("watch_live"));
  live->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
  badgeRow->addWidget(live);
  if (!session_.title().isEmpty() && !narrow) {
    auto* title = new ElidedLabel(session_.title(), badge);
    title->setObjectName(QStringLiteral("watch_title"));
    title->setMaximumWidth(260);
    title->setStyleSheet(QStringLiteral("color:#dbdee1;"));
    badgeRow->addWidget(title);
  }
  // Over the ended overlay the badge would still say live.
  badge->setVisible(!session_.ended());
  row->addWidget(badge);
  row->addStretch(1);

  // Without a CDN address there is nothing to switch to, so the toggle is left out.
  if (!session_.hlsUrl().isEmpty() && !session_.ended()) {
    auto* toggle = new QWidget(bar);
    toggle->setObjectName(QStringLiteral("watch_mode"));
    toggle->setAttribute(Qt::WA_StyledBackground);
    toggle->setStyleSheet(QStringLiteral("#watch_mode{background:#1e1f22;border-radius:8px;}"));
    auto* seg = new QHBoxLayout(toggle);
    seg->setContentsMargins(2, 2, 2, 2);
    QToolButton* room = watchSegment(L10n::t(QStringLiteral("watch_live_interactive")), L10n::t(QStringLiteral("stream_chat")),
                                     !cdnMode, toggle);
    room->setObjectName(QStringLiteral("watch_room"));
    QToolButton* cdn = watchSegment(L10n::t(QStringLiteral("watch_cdn")), L10n::t(QStringLiteral("cdn_mode_hint")), cdnMode, toggle);
    cdn->setObjectName(QStringLiteral("watch_cdn"));
    // Only the segment not in use is connected, so a click on the current mode asks the session
    // for nothing.
    if (cdnMode) connect(room, &QToolButton::clicked, this, [this] { session_.setCdnWatch(false); });
    if (!cdnMode) connect(cdn, &QToolButton::clicked, this, [this] { session_.setCdnWatch(true); });
    seg->addWidget(room);
    seg->addWidget(cdn);
    row->addWidget(toggle);
  }
  // The quality choice goes with the room's stream and is absent in CDN mode.
  if (!cdnMode && !session_.ended()) row->addWidget(qualityChoice(bar));
  // Users cannot report their own broadcast, and without a moderation controller there is nobody
  // to report to.
  if (!self && moderation_) {
    auto* flag = shellIconButton(QStringLiteral("flag"), L10n::t(QStringLiteral("report_stream")), bar, 20, Qt::white);
    flag->setObjectName(QStringLiteral("watch_report"));
    connect(flag, &QToolButton::clicked, this, &WatchPage::report);
    row->addWidget(flag);
  }
  auto* leaveButton = new QToolButton(bar);
  leaveButton->setObjectName(QStringLiteral("watch_leave"));
  leaveButton->setIcon(materialIcon(QStringLiteral("call_end"), Qt::white, 20));
  leaveButton->setStyleSheet(QStringLiteral("QToolButton{background:#da373c;border-radius:6px;padding:6px;}"));
  setPlainToolTip(leaveButton, L10n::t(QStringLiteral("leave")));
  connect(leaveButton, &QToolButton::clicked, this, &WatchPage::leave);
  row->addWidget(leaveButton);
  return bar;
}

QWidget* WatchPage::qualityChoice(QWidget* parent) {
  auto* choice = new QComboBox(parent);
  choice->setObjectName(QStringLiteral("watch_quality"));
  for (const auto& [quality, key] : {std::pair{VideoQuality::High, QStringLiteral("quality_high")},
                                     std::pair{VideoQuality::Medium, QStringLiteral("quality_medium")},
                                     std::pair{VideoQuality::Low, QStringLiteral("quality_low")}}) {
    // The quality travels as the item's number, so the handler does not depend on the order of the
    // rows.
    choice->addItem(L10n::t(key), static_cast<int>(quality));
    if (quality == session_.quality()) choice->setCurrentIndex(choice->count() - 1);
  }
  // This signal comes only from a choice by the user, so selecting the current row above does not
  // set the quality again.
  connect(choice, &QComboBox::activated, this, [this, choice](int index) {
    session_.setQuality(static_cast<VideoQuality>(choice->itemData(index).toInt()));
  });
  return choice;
}

// The name and header are fixed before the dialog opens, so the report describes the broadcast
// seen at the click even if the session moves on. A header may read "[Broadcast] streamer=ann
// guild=7 title=Chess"; empty parts are left out.
void WatchPage::report() {
  const QString name = session_.streamer().isEmpty() ? streamer_ : session_.streamer();
  if (name.isEmpty() || !moderation_) return;
  QString header = QStringLiteral("[Broadcast] streamer=") + name;
  if (!session_.guildId().isEmpty()) header += QStringLiteral(" guild=") + session_.guildId();
  if (!session_.title().isEmpty()) header += QStringLiteral(" title=") + session_.title();
  [](QPointer<WatchPage> self, std::shared_ptr<ModerationController> moderation, QString name,
     QString header) -> QCoro::Task<> {
    // Nothing has been awaited yet, so the page is still there to give its window.
    auto* dialog = new QDialog(self->window());
    dialog->setObjectName(QStringLiteral("watch_report_dialog"));
    markDarkSurface(dialog);
    auto* column = new QVBoxLayout(dialog);
    auto* title = plainLabel(L10n::t(QStringLiteral("report")) + QStringLiteral(": ") + name, dialog);
    title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    column->addWidget(title);
    auto* head = plainLabel(header, dialog);
    head->setWordWrap(true);
    head->setStyleSheet(QStringLiteral("color:#949ba4;font-size:12px;"));
    column->addWidget(head);
    auto* category = new QComboBox(dialog);
    for (const QString& c : watchReportCategories()) {
      const QString key = QStringLiteral("cat_") + c;
      // The translated text is what the user sees; the bare id rides along as the item's data and
      // is what gets sent.
      category->addItem(L10n::t(key), c);
    }
    column->addWidget(category);
    auto* desc = new QLineEdit(dialog);
    desc->setPlaceholderText(L10n::t(QStringLiteral("desc")));
    column->addWidget(desc);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
    auto* send = new QPushButton(L10n::t(QStringLiteral("report_h")), dialog);
    send->setObjectName(QStringLiteral("watch_report_send"));
    send->setStyleSheet(QStringLiteral("QPushButton{background:#da373c;color:white;}"));
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The choices are read while the dialog is still there.
    auto chosen = std::make_shared<QPair<QString, QString>>();
    // The pair is shared by this handler and the coroutine, so the answer can be read after the
    // dialog and its fields are gone.
    QObject::connect(send, &QPushButton::clicked, dialog, [dialog, category, desc, chosen] {
      *chosen = qMakePair(category->currentData().toString(), desc->text().trimmed());
      dialog->accept();
    });
    QCoro::Task<int> shown = awaitDialog(dialog);
    const int result = co_await shown;
    if (result != QDialog::Accepted || !moderation) co_return;
    const QString cat = chosen->first.isEmpty() ? QStringLiteral("other") : chosen->first;
    // The description is the header, a line break and the typed text, which may be empty.
    const QString description = header + QLatin1Char('\n') + chosen->second;
    QCoro::Task<bool> sending = moderation->report(name, cat, description, QString());
    const bool ok = co_await sending;
    // The report itself does not need the page; only the closing message does.
    if (self) showSnack(self, L10n::t(ok ? QStringLiteral("report_sent2") : QStringLiteral("error_short")));
  }(QPointer<WatchPage>(this), moderation_, name, header);
}

}  // namespace tavrune
