/*
 * Takes the user from a button to a running broadcast and lists the broadcasts that are live.
 * GoLiveButton looks at the session first: a running broadcast leads to its page, otherwise
 * chooseGoLive() asks for a way and a title, the session starts it and the page opens on success.
 * LiveSection rebuilds its tiles from the shared list. Both widgets navigate by passing a route to
 * their push callback, which must be set, and both redraw on the changed signal of their source.
 * The session is held by reference and must outlive the button.
 */
#include "features/voice/broadcasts/presentation/views/go_live.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/controllers/live_broadcasts.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/dark_surface.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_row.h"
#include "shared/widgets/text_context_menu.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kLiveRed(brand::kDanger);
constexpr int kGoLiveTitleMax = 200;

// Encodes a name for use as one part of a route. Without it a "/" or "?" in the name would change
// the route: "a/b" becomes "a%2Fb".
QString encodedSegment(const QString& name) { return QString::fromUtf8(QUrl::toPercentEncoding(name)); }

// Rows are removed on a later turn, so one that is still handling an event is not destroyed under
// it.
void clearLiveLayout(QLayout* layout) {
  clearListRows(layout, OldRows::goNextTurn);
}

}  // namespace

// Builds the dialog, waits for it to close and returns what a handler stored. The context must not
// be null; it is read only before the wait, so it may go away while the dialog is open. The
// returned title is trimmed and can be empty.
QCoro::Task<std::optional<GoLiveChoice>> chooseGoLive(QWidget* context) {
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("go_live_dialog"));
  markDarkSurface(dialog);
  auto* column = new QVBoxLayout(dialog);
  column->setSpacing(8);
  auto* heading = new QLabel(L10n::t(QStringLiteral("go_live")), dialog);
  heading->setStyleSheet(QStringLiteral("font-weight:bold;font-size:18px;"));
  column->addWidget(heading);
  auto* content = new QWidget(dialog);
  content->setFixedWidth(panelWidth(context, 380));
  auto* parts = new QVBoxLayout(content);
  parts->setContentsMargins(0, 0, 0, 0);
  parts->setSpacing(8);
  auto* title = new QLineEdit(content);
  title->setObjectName(QStringLiteral("go_live_title"));
  title->setPlaceholderText(L10n::t(QStringLiteral("stream_title")));
  // The limit counts UTF-16 units, as does text.size() in the counter below, so the two agree and
  // a full field reads "200/200". A character outside the basic plane, such as most emoji, takes
  // two.
  title->setMaxLength(kGoLiveTitleMax);
  installAppTextContextMenu(title);
  parts->addWidget(title);
  // Typing only stopped at the limit, with nothing saying why.
  auto* counter = new QLabel(QStringLiteral("0/%1").arg(kGoLiveTitleMax), content);
  counter->setObjectName(QStringLiteral("go_live_title_counter"));
  counter->setTextFormat(Qt::PlainText);
  counter->setAlignment(Qt::AlignTrailing);
  counter->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(brandTheme(true).onSurfaceVariant.name()));
  QObject::connect(title, &QLineEdit::textChanged, counter, [counter](const QString& text) {
    counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kGoLiveTitleMax));
  });
  parts->addWidget(counter);
  auto* app = new QPushButton(materialIcon(QStringLiteral("screen_share"), Qt::white, 18),
                              L10n::t(QStringLiteral("app_broadcast")), content);
  app->setObjectName(QStringLiteral("go_live_app"));
  app->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:4px;padding:8px;}")
                         .arg(QColor(brand::kDanger).name()));
  parts->addWidget(app);
  auto* obs = new QPushButton(materialIcon(QStringLiteral("settings_input_antenna"), Qt::white, 18),
                              L10n::t(QStringLiteral("obs_broadcast")), content);
  obs->setObjectName(QStringLiteral("go_live_obs"));
  obs->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:4px;padding:8px;}").arg(kBrand().name()));
  parts->addWidget(obs);
  column->addWidget(content);
  auto* actions = new QHBoxLayout();
  auto* vods = new QPushButton(materialIcon(QStringLiteral("video_library"), {}, 18), L10n::t(QStringLiteral("my_recordings")),
                               dialog);
  vods->setObjectName(QStringLiteral("go_live_vods"));
  setButtonVariant(vods, ButtonVariant::text);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  setButtonVariant(cancel, ButtonVariant::text);
  actions->addWidget(vods);
  actions->addStretch(1);
  actions->addWidget(cancel);
  column->addLayout(actions);

  // Empty until one of the ways is picked, so cancelling or closing the dialog returns none. It is
  // shared because the handlers keep copies of it that belong to the dialog's connections, not to
  // this coroutine.
  auto choice = std::make_shared<std::optional<GoLiveChoice>>();
  // The choice is stored before accept(), since closing the dialog is what lets the coroutine go
  // on and read it.
  const auto choose = [dialog, title, choice](GoLiveChoice::Way way) {
    *choice = GoLiveChoice{way, title->text().trimmed()};
    dialog->accept();
  };
  QObject::connect(app, &QPushButton::clicked, dialog, [choose] { choose(GoLiveChoice::Way::App); });
  QObject::connect(title, &QLineEdit::returnPressed, dialog, [choose] { choose(GoLiveChoice::Way::App); });
  QObject::connect(obs, &QPushButton::clicked, dialog, [choose] { choose(GoLiveChoice::Way::Encoder); });
  QObject::connect(vods, &QPushButton::clicked, dialog, [choose] { choose(GoLiveChoice::Way::Recordings); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  title->setFocus();
  QCoro::Task<int> shown = awaitDialog(dialog);
  // The dialog's result code is not needed: a stored choice already tells accepted from dismissed.
  co_await shown;
  co_return *choice;
}

GoLiveButton::GoLiveButton(BroadcastSession& session, QString guildId, BroadcastPush push, QWidget* parent)
    : QWidget(parent), session_(session), guildId_(std::move(guildId)), push_(std::move(push)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setObjectName(QStringLiteral("go_live"));
  button_->setAutoRaise(true);
  setPlainToolTip(button_, L10n::t(QStringLiteral("go_live")));
  row->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, &GoLiveButton::goLive);
  connect(&session_, &BroadcastSession::changed, this, &GoLiveButton::sync);
  sync();
}

void GoLiveButton::sync() {
  // Live means broadcasting as the streamer, through an encoder or in a room. A viewer can be in a
  // room too, hence the test of the mode. goLive() tests the same conditions, so a red button is
  // one that opens a running broadcast.
  const bool live = session_.mode() == BroadcastMode::Streamer && (session_.obsActive() || session_.room());
  button_->setIcon(materialIcon(QStringLiteral("sensors"), live ? kLiveRed : currentTheme().onSurfaceVariant, 18));
  button_->setProperty("live", live);
}

// Does nothing without a guild. A running broadcast is handled before the guards against a second
// start, so its page can be reached at any time. The encoder is tested first and wins if there is
// a room as well.
void GoLiveButton::goLive() {
  if (guildId_.isEmpty()) return;
  if (session_.obsActive() && session_.mode() == BroadcastMode::Streamer) {
    push_(QStringLiteral("/live/obs"));
    return;
  }
  if (session_.mode() == BroadcastMode::Streamer && session_.room()) {
    push_(QStringLiteral("/live/me"));
    return;
  }
  // A start still waits for the service: a second one would race it.
  if (session_.starting() || choosing_) return;
  // Covers only the time the chooser is open, so that another click does not open a second one.
  // Once a start is under way, session_.starting() takes over as the guard.
  choosing_ = true;
  // Everything needed after a suspension is passed as a parameter and kept in the coroutine's
  // frame; captures would be lost with the temporary lambda. The button is passed as a guarded
  // pointer, as it can be destroyed during either wait.
  [](QPointer<GoLiveButton> self, BroadcastSession* session, QString guildId, BroadcastPush push) -> QCoro::Task<> {
    QCoro::Task<std::optional<GoLiveChoice>> asking = chooseGoLive(self);
    const std::optional<GoLiveChoice> choice = co_await asking;
    // Cleared before the choice is looked at, so a dismissed chooser can be opened again.
    if (self) self->choosing_ = false;
    if (!choice || !self) co_return;
    if (choice->way == GoLiveChoice::Way::Recordings) {
      // The recordings need no broadcast, so this leaves before anything is started. The user's
      // name is encoded: "ann lee" opens "/vods/ann%20lee".
      push(QStringLiteral("/vods/") + encodedSegment(Prefs::currentUser().value_or(QString())));
      co_return;
    }
    const bool encoder = choice->way == GoLiveChoice::Way::Encoder;
    // Both ways give the same kind of task, so one path below handles the error and the navigation
    // for either.
    QCoro::Task<std::optional<QString>> starting =
        encoder ? session->startObsBroadcast(guildId, choice->title) : session->startBroadcast(guildId, choice->title);
    const std::optional<QString> error = co_await starting;
    // If the button went away during the start, neither an error nor the page is shown. The start
    // itself is not undone here.
    if (!self) co_return;
    if (error) {
      showSnack(self, L10n::t(*error));
      co_return;
    }
    // The same routes that goLive() opens for a broadcast already running, so a later click leads
    // back to this page.
    push(encoder ? QStringLiteral("/live/obs") : QStringLiteral("/live/me"));
  }(QPointer<GoLiveButton>(this), &session_, guildId_, push_);
}

// The shared pointer keeps the list alive as long as this section. The layout is made before the
// first sync(), which fills it.
LiveSection::LiveSection(std::shared_ptr<LiveBroadcasts> list, BroadcastPush push, QWidget* parent)
    : QWidget(parent), list_(std::move(list)), push_(std::move(push)) {
  setObjectName(QStringLiteral("live_section"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 8);
  column->setSpacing(2);
  connect(list_.get(), &LiveBroadcasts::changed, this, &LiveSection::sync);
  sync();
}

void LiveSection::sync() {
  clearLiveLayout(layout());
  // A state that holds no value counts as an empty list, so the section is hidden then too.
  const QList<LiveBroadcast> entries = list_->state().valueOrNone().value_or(QList<LiveBroadcast>{});
  // Runs before the early return, so a list that has become empty also hides the section and its
  // margins.
  setVisible(!entries.isEmpty());
  if (entries.isEmpty()) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(8, 4, 8, 2);
  headerRow->addWidget(broadcastDot(kLiveRed, header, 6));
  auto* label = new QLabel(L10n::t(QStringLiteral("live_broadcasts")).toUpper(), header);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color:%1;font-size:11px;font-weight:bold;").arg(currentTheme().onSurfaceVariant.name()));
  headerRow->addWidget(label, 1);
  column->addWidget(header);
  for (const LiveBroadcast& b : entries) {
    // A copy, because the tile's tap handler outlives `entries`, which ends with this call; a
    // reference into it would dangle. The handler copies push_ as well and so does not depend on
    // this section.
    const QString streamer = b.streamer;
    auto* tile = new TapRow([push = push_, streamer] { push(QStringLiteral("/watch/") + encodedSegment(streamer)); }, this);
    tile->setObjectName(QStringLiteral("live-") + b.streamer);
    tile->setProperty("liveTile", true);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(broadcastDot(kLiveRed, tile));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    // A long name or title ends in an ellipsis; the count stays in the pane.
    auto* name = new ElidedLabel(b.streamer, tile);
    name->setObjectName(QStringLiteral("live_tile_name"));
    name->setStyleSheet(QStringLiteral("font-weight:bold;"));
    texts->addWidget(name);
    // Without a title the tile has just the name line, rather than a blank second one.
    if (!b.title.isEmpty()) {
      auto* title = new ElidedLabel(b.title, tile);
      title->setObjectName(QStringLiteral("live_tile_title"));
      title->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(currentTheme().onSurfaceVariant.name()));
      texts->addWidget(title);
    }
    // The stretch gives the texts all the spare width, which keeps the eye and the count at the
    // trailing edge.
    row->addLayout(texts, 1);
    row->addWidget(materialIconLabel(QStringLiteral("visibility"), 14, currentTheme().onSurfaceVariant, tile));
    auto* count = new QLabel(QString::number(b.viewers), tile);
    count->setTextFormat(Qt::PlainText);
    count->setObjectName(QStringLiteral("live_tile_viewers"));
    count->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(currentTheme().onSurfaceVariant.name()));
    row->addWidget(count);
    column->addWidget(tile);
  }
}

}  // namespace tavrune
