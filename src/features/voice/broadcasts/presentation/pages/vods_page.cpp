/*
 * Shows one streamer's recordings as a list, plays a chosen one in a layer over the window and
 * lets the owner delete one. The body is rebuilt from the controller's state at construction and
 * again on each of its change signals, so the widgets hold no list of their own. A click on a row
 * leads to the player, a click on its bin to a question and then to the controller. Deleting runs
 * as a coroutine that may outlast the page, so it keeps its own share of the controller and a
 * guarded pointer to the page.
 */
#include "features/voice/broadcasts/presentation/pages/vods_page.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/time_format.h"
#include "features/voice/broadcasts/presentation/controllers/vods.h"
#include "features/voice/broadcasts/presentation/views/hls_player_port.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "shared/desktop/full_screen_hold.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/dark_surface.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Keeps `widget` 12 pixels from the top right of its parent as that resizes.
class TopRightCorner : public QObject {
 public:
  // The filter object is a child of the widget it moves, so the two are destroyed together. The
  // first placing is done here because the parent may not resize again.
  TopRightCorner(QWidget* widget, QWidget* parent) : QObject(widget), widget_(widget) {
    parent->installEventFilter(this);
    place(parent->width());
  }
  // Returning false lets the parent go on to handle its own resize.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched)->width());
    return false;
  }

 private:
  // The position is measured from the right edge: with a parent 800 wide and a hint of 34, x is
  // 800 - 34 - 12 = 754.
  void place(int parentWidth) { widget_->move(parentWidth - widget_->sizeHint().width() - 12, 12); }
  QWidget* widget_;
};

// Plain text format keeps markup in the message from being rendered.
QLabel* vodsCentred(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color:#949ba4;"));
  return label;
}

}  // namespace

VodsPage::VodsPage(std::shared_ptr<Vods> vods, QString streamer, QString me, QWidget* parent)
    : QWidget(parent), vods_(std::move(vods)), streamer_(std::move(streamer)), me_(std::move(me)) {
  setObjectName(QStringLiteral("vods_page"));
  markDarkSurface(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const QString title = own() ? L10n::t(QStringLiteral("my_recordings"))
                              : streamer_ + QStringLiteral(" — ") + L10n::t(QStringLiteral("recordings"));
  column->addWidget(pushedPageBar(title, this, [this] { Q_EMIT backRequested(); }));
  auto* holder = new QWidget(this);
  body_ = new QVBoxLayout(holder);
  body_->setContentsMargins(12, 12, 12, 12);
  auto* scroll = paneListScroll(QStringLiteral("vods_scroll"), holder, this);
  column->addWidget(scroll, 1);
  // The signal tells only of later changes, so the sync below draws whatever state the controller
  // already has.
  connect(vods_.get(), &Vods::changed, this, &VodsPage::sync);
  sync();
}

// Names match regardless of case, so "Ann" owns the list of "ann". An empty user name owns
// nothing, not even a list with an empty streamer name.
bool VodsPage::own() const { return !me_.isEmpty() && me_.toLower() == streamer_.toLower(); }

// The body is emptied first and then filled for exactly one case: loading, error, no recordings or
// the list. The value is read only once loading and error are ruled out, so keep the order of
// these checks.
void VodsPage::sync() {
  clearListRows(body_, OldRows::goNextTurn);
  const Vods::State& state = vods_->state();
  if (state.isLoading()) {
    body_->addStretch(1);
    body_->addWidget(new Spinner(28, this), 0, Qt::AlignHCenter);
    body_->addStretch(1);
    return;
  }
  if (state.hasError()) {
    body_->addWidget(vodsCentred(L10n::t(QStringLiteral("error_short")), this), 1);
    return;
  }
  if (state.value().isEmpty()) {
    auto* none = vodsCentred(L10n::t(QStringLiteral("no_recordings")), this);
    none->setObjectName(QStringLiteral("no_recordings"));
    body_->addWidget(none, 1);
    return;
  }
  auto* list = new QWidget(this);
  list->setMaximumWidth(620);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->addWidget(broadcastNote(L10n::t(QStringLiteral("vod_retention_note")), list));
  // This reference points into the controller's state, which may have changed by the time of a
  // click. The handlers below therefore capture a copy of the recording.
  for (const Vod& vod : state.value()) {
    // A row without an address is inert.
    auto* row = new TapRow(vod.url.isEmpty() ? std::function<void()>{} : std::function<void()>([this, vod] { play(vod); }),
                           list);
    row->setObjectName(QStringLiteral("vod_row"));
    auto* line = new QHBoxLayout(row);
    line->addWidget(materialIconLabel(QStringLiteral("play_circle"), 24, {}, row));
    auto* texts = new QVBoxLayout();
    const QString started = fmtTs(QDateTime::fromMSecsSinceEpoch(vod.startedAt));
    // A recording without a title goes by its start time.
    auto* title = plainLabel(vod.title.isEmpty() ? started : vod.title, row);
    title->setObjectName(QStringLiteral("vod_title"));
    texts->addWidget(title);
    // An empty duration leaves the start time alone, without a dangling bullet.
    const QString duration = broadcastDuration(vod.startedAt, vod.endedAt);
    auto* sub = broadcastNote(duration.isEmpty() ? started : started + QStringLiteral(" • ") + duration, row);
    sub->setObjectName(QStringLiteral("vod_subtitle"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    // The bin appears only on the user's own list; this is the one place in the page that leads to
    // a deletion.
    if (own()) {
      auto* bin = shellIconButton(QStringLiteral("delete"), L10n::t(QStringLiteral("delete_recording")), row);
      bin->setObjectName(QStringLiteral("vod_delete"));
      connect(bin, &QToolButton::clicked, this, [this, vod] { remove(vod); });
      line->addWidget(bin);
    }
    rows->addWidget(row);
  }
  auto* centred = new QHBoxLayout();
  centred->addStretch(1);
  // The stretch of 100 against 1 and 1 gives the list nearly the whole width, about 500 of 510
  // pixels. Once it reaches its maximum of 620, the spare width goes to both sides and keeps it
  // centred.
  centred->addWidget(list, 100);
  centred->addStretch(1);
  body_->addLayout(centred);
  body_->addStretch(1);
}

void VodsPage::play(const Vod& vod) {
  // A layer over the pages, not a window of its own: a ringing call, the
  // service strip and the voice window stay over the player.
  auto* stage = new QWidget;
  stage->setObjectName(QStringLiteral("vod_player"));
  stage->setAttribute(Qt::WA_StyledBackground);
  stage->setStyleSheet(QStringLiteral("#vod_player{background:black;}"));
  auto* column = new QVBoxLayout(stage);
  column->setContentsMargins(0, 0, 0, 0);
  // The title and the close button are made children of the player, after it, so they lie over the
  // picture and move with it.
  QWidget* player = makeHlsPlayer(QUrl(vod.url), stage);
  column->addWidget(player);
  if (!vod.title.isEmpty()) {
    auto* pill = new ElidedLabel(vod.title, player);
    pill->setObjectName(QStringLiteral("vod_player_title"));
    pill->setMaximumWidth(320);
    pill->setStyleSheet(QStringLiteral("background:rgba(0,0,0,160);color:white;border-radius:10px;padding:4px 10px;"));
    pill->move(12, 12);
  }
  auto* close = shellIconButton(QStringLiteral("close"), L10n::t(QStringLiteral("close")), player, 22, Qt::white);
  close->setObjectName(QStringLiteral("vod_player_close"));
  // The layer takes the window's size: the button follows the player's
  // right edge, wherever it ends up.
  new TopRightCorner(close, player);
  FullScreenLayer* layer = FullScreenLayer::open(this, stage);
  // Without a layer there is nothing to close, so neither the button nor the full screen hold is
  // set up.
  if (!layer) return;
  connect(close, &QToolButton::clicked, layer, &FullScreenLayer::close);
  // The hold must outlive this method: the handler below shares it until the layer reports that it
  // has closed, and releases it then.
  auto hold = std::make_shared<FullScreenHold>();
  hold->take(window());
  connect(layer, &FullScreenLayer::closed, layer, [hold] { hold->release(); });
}

// The lambda takes its values as parameters because they are copied into the coroutine's frame.
// Captures would die with the temporary lambda at the first suspension.
void VodsPage::remove(const Vod& vod) {
  [](QPointer<VodsPage> self, std::shared_ptr<Vods> vods, QString id) -> QCoro::Task<> {
    // The coroutine runs straight up to its first await, so the page still exists here and needs
    // no check.
    auto* dialog = new QDialog(self->window());
    dialog->setObjectName(QStringLiteral("vod_delete_dialog"));
    markDarkSurface(dialog);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(L10n::t(QStringLiteral("delete_recording")), dialog);
    title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
    column->addWidget(title);
    column->addWidget(new QLabel(L10n::t(QStringLiteral("delete_recording_q")), dialog));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
    auto* del = new QPushButton(L10n::t(QStringLiteral("delete")), dialog);
    del->setObjectName(QStringLiteral("vod_delete_confirm"));
    del->setStyleSheet(QStringLiteral("QPushButton{background:#da373c;color:white;}"));
    buttons->addWidget(cancel);
    buttons->addWidget(del);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(del, &QPushButton::clicked, dialog, &QDialog::accept);
    QCoro::Task<int> asking = awaitDialog(dialog);
    const int answer = co_await asking;
    // Cancelling ends here, before the controller is asked for anything.
    if (answer != QDialog::Accepted) co_return;
    QCoro::Task<bool> removing = vods->remove(id);
    const bool removed = co_await removing;
    // The page may have been closed during either await, so it is checked before the message.
    // Success shows no message.
    if (!removed && self) showSnack(self, L10n::t(QStringLiteral("error_short")));
  }(QPointer<VodsPage>(this), vods_, vod.id);
}

}  // namespace tavrune
