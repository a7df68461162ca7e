/*
 * Builds the page of one meeting, a title bar over a stack of three views (connecting, not
 * connected, room), and keeps it in step with a VoiceSession that outlives the page. Session
 * changes reach onVoice, which either closes the page or has refresh choose the view and redraw
 * the controls. Gateway events for the same meeting code drive the guest note, the countdown
 * banner and the end of the meeting. Work that waits for the service or a dialog runs in
 * coroutines, which hold the page by QPointer because it can be destroyed while they are
 * suspended.
 */
#include "features/voice/meetings/presentation/meeting_host/meeting_room_page.h"

#include "core/app_kernel/l10n.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"
#include "features/voice/meetings/domain/meeting_ending.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/meetings/presentation/meeting_audio/meeting_audio_sheet.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_dialog.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_lobby_sheet.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "features/voice/voice/presentation/views/voice_view_claim.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_call_controls.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QString meetT(const char* key) { return L10n::t(QString::fromLatin1(key)); }

// Gives an empty string for a missing key and for a value of another type: a number 7 under the
// key comes back empty, not as "7".
QString roomText(const QJsonObject& map, const char* key) {
  const QJsonValue v = map.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

// A two-line row of the leave sheet.
QWidget* leaveRow(const QString& glyph, const QColor& tint, const char* title, const char* sub, const QString& name,
                  std::function<void()> onTap, QWidget* parent) {
  auto* row = new TapRow(std::move(onTap), parent);
  row->setObjectName(name);
  row->setAccessibleName(meetT(title));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 10, 16, 10);
  line->setSpacing(14);
  auto* icon = new QLabel(row);
  icon->setPixmap(materialIcon(glyph, tint, 22).pixmap(22, 22));
  line->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(plainLabel(meetT(title), row));
  auto* subtitle = new QLabel(meetT(sub), row);
  subtitle->setTextFormat(Qt::PlainText);
  subtitle->setWordWrap(true);
  subtitle->setStyleSheet(QStringLiteral("color:#B5BAC1;font-size:12px;"));
  texts->addWidget(subtitle);
  // The stretch gives the texts all the width the icon leaves, which the wrapping subtitle needs.
  line->addLayout(texts, 1);
  return row;
}

}  // namespace

// The session and the gateway are held as guarded pointers, so later code has to test them before
// use. Only the gateway may be null from the start. The last call, to onVoice, picks the first
// view from the state the session is already in.
MeetingRoomPage::MeetingRoomPage(VoiceSession& session, std::shared_ptr<MeetingsRemoteDataSource> meetings,
                                 GatewayClient* gateway, QString code, QString link, QString username, QWidget* parent)
    : QWidget(parent),
      session_(&session),
      meetings_(std::move(meetings)),
      gateway_(gateway),
      code_(std::move(code)),
      link_(std::move(link)),
      username_(std::move(username)) {
  setObjectName(QStringLiteral("meeting_room_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("meeting_bar"));
  auto* barLine = new QHBoxLayout(bar);
  barLine->setContentsMargins(8, 6, 8, 6);
  auto* collapse = shellIconButton(QStringLiteral("expand_more"), meetT("meet_minimize"), bar);
  collapse->setObjectName(QStringLiteral("meeting_collapse"));
  connect(collapse, &QToolButton::clicked, this, &MeetingRoomPage::close);
  barLine->addWidget(collapse);
  auto* title = new QLabel(meetT("meet_title"), bar);
  title->setTextFormat(Qt::PlainText);
  title->setObjectName(QStringLiteral("page_title"));
  title->setStyleSheet(QStringLiteral("font-weight:600;font-size:16px;"));
  barLine->addWidget(title, 1);
  auto* share = shellIconButton(QStringLiteral("link"), meetT("meet_share_title"), bar);
  share->setObjectName(QStringLiteral("meeting_share"));
  connect(share, &QToolButton::clicked, this, &MeetingRoomPage::showShareDialog);
  barLine->addWidget(share);
  auto* lobby = shellIconButton(QStringLiteral("people"), meetT("meet_lobby"), bar);
  lobby->setObjectName(QStringLiteral("meeting_open_lobby"));
  connect(lobby, &QToolButton::clicked, this, &MeetingRoomPage::openLobby);
  barLine->addWidget(lobby);
  column->addWidget(bar);

  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);

  connecting_ = new QWidget(body_);
  connecting_->setObjectName(QStringLiteral("meeting_connecting"));
  auto* wait = new QVBoxLayout(connecting_);
  wait->addStretch(1);
  wait->addWidget(new Spinner(32, connecting_), 0, Qt::AlignHCenter);
  wait->addWidget(plainLabel(meetT("meet_connecting"), connecting_), 0, Qt::AlignHCenter);
  wait->addStretch(1);
  body_->addWidget(connecting_);

  failed_ = new QWidget(body_);
  failed_->setObjectName(QStringLiteral("meeting_not_connected"));
  auto* fail = new QVBoxLayout(failed_);
  fail->addStretch(1);
  auto* icon = new QLabel(failed_);
  icon->setPixmap(materialIcon(QStringLiteral("error_outline"), QColor(0xFFED4245), 40).pixmap(40, 40));
  fail->addWidget(icon, 0, Qt::AlignHCenter);
  failedText_ = new QLabel(failed_);
  failedText_->setTextFormat(Qt::PlainText);
  failedText_->setObjectName(QStringLiteral("meeting_status_text"));
  failedText_->setWordWrap(true);
  failedText_->setAlignment(Qt::AlignCenter);
  fail->addWidget(failedText_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* closeButton = new QPushButton(meetT("meet_close"), failed_);
  closeButton->setObjectName(QStringLiteral("meeting_close"));
  setButtonVariant(closeButton, ButtonVariant::text);
  connect(closeButton, &QPushButton::clicked, this, &MeetingRoomPage::close);
  buttons->addWidget(closeButton);
  auto* retryButton = new QPushButton(meetT("retry"), failed_);
  retryButton->setObjectName(QStringLiteral("meeting_retry"));
  setButtonVariant(retryButton, ButtonVariant::filled);
  connect(retryButton, &QPushButton::clicked, this, &MeetingRoomPage::retry);
  buttons->addWidget(retryButton);
  buttons->addStretch(1);
  fail->addLayout(buttons);
  fail->addStretch(1);
  body_->addWidget(failed_);

  auto* room = new QWidget(body_);
  room->setObjectName(QStringLiteral("meeting_room"));
  auto* roomColumn = new QVBoxLayout(room);
  roomColumn->setContentsMargins(0, 0, 0, 0);
  roomColumn->setSpacing(0);
  banner_ = new QLabel(room);
  banner_->setTextFormat(Qt::PlainText);
  banner_->setObjectName(QStringLiteral("meeting_ending_banner"));
  banner_->setAlignment(Qt::AlignCenter);
  banner_->setContentsMargins(8, 6, 8, 6);
  banner_->hide();
  roomColumn->addWidget(banner_);
  grid_ = new MeetingVideoGrid(session.room(), room);
  // The grid only names the participant; the room is looked up at the moment of the request, since
  // a retry may have replaced the one the grid was built with.
  connect(grid_, &MeetingVideoGrid::volumeRequested, this, [this](const QString& identity) {
    showMeetingAudioSheetFor(this, session_ ? session_->room() : nullptr, identity);
  });
  roomColumn->addWidget(grid_, 1);
  // Three buttons are kept as fields because refresh redraws them; the leave button never changes,
  // so wiring it here is enough.
  const MeetingCallControls controls = makeMeetingCallControls(QStringLiteral("meeting"), 14, room);
  mic_ = controls.mic;
  cam_ = controls.cam;
  screen_ = controls.screen;
  // A press only asks the session to change. The icon is not touched here: refresh draws it from
  // the session's own state, so a toggle that fails does not leave a wrong icon.
  connect(mic_, &QAbstractButton::clicked, this, [this] {
    if (session_) session_->toggleMic();
  });
  connect(cam_, &QAbstractButton::clicked, this, [this] {
    if (session_) session_->toggleCam();
  });
  connect(screen_, &QAbstractButton::clicked, this, [this] { toggleScreen(); });
  connect(controls.leave, &QAbstractButton::clicked, this, &MeetingRoomPage::showLeaveOptions);
  roomColumn->addWidget(controls.bar);
  // Third view added, hence index 2, which refresh uses to select it. Adding a view before this
  // one would break that number; the other two are selected by pointer.
  body_->addWidget(room);

  // While the page shows, the meeting's video is on screen: no pill, no
  // floating window.
  new VoiceViewClaim(session, this);
  connect(&session, &VoiceSession::changed, this, &MeetingRoomPage::onVoice);
  // Without a gateway the page still works, but no event reaches it to show a guest note or a
  // countdown.
  if (gateway) connect(gateway, &GatewayClient::event, this, &MeetingRoomPage::onGatewayEvent);
  onVoice();
}

MeetingRoomPage::~MeetingRoomPage() {
  // The listener's volume choices belong to the page: the next opening, of
  // this meeting or another, starts at full volume.
  MeetingAudio::instance().reset();
}

void MeetingRoomPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Once per page made: reopening from the pill makes a new page.
  if (sharedOnce_) return;
  sharedOnce_ = true;
  QPointer<MeetingRoomPage> self(this);
  // Queued, so the dialog opens after the show event has been handled and not in the middle of it.
  QMetaObject::invokeMethod(
      this, [self] { if (self) self->showShareDialog(); }, Qt::QueuedConnection);
}

// Tells whether the session holds a room for this very code that has connected at least once.
// Since wasConnected_ is enough when a room exists, a dropped connection keeps the room view up
// instead of switching to the not-connected one.
bool MeetingRoomPage::roomUp() const {
  if (!session_ || !session_->room() || session_->meetingCode() != code_) return false;
  // A join that failed leaves its room behind until the next teardown: the
  // room counts once it has connected, and while it reconnects.
  return wasConnected_ || session_->room()->isConnected() || session_->reconnectPending();
}

// Before the first connection a missing room only means connecting or failed, so the page stays
// and refresh shows which. After it, losing the room or finding the session in a meeting with
// another code closes the page.
void MeetingRoomPage::onVoice() {
  if (!session_ || closing_) return;
  const bool ours = session_->inMeeting() && session_->meetingCode() == code_;
  // Has to come before the test below, and is never set back: from here on the page counts as
  // having had its room.
  if (ours && roomUp()) wasConnected_ = true;
  if (wasConnected_ && !(ours && session_->room())) {
    // Left or ended, here or elsewhere.
    close();
    return;
  }
  refresh();
}

// Picks the view from roomUp and redraws it. It can be called at any time and as often as needed,
// because it reads everything from the session and keeps no state of its own.
void MeetingRoomPage::refresh() {
  if (!session_) return;
  if (!roomUp()) {
    // retrying_ covers the time in which the join request is still under way and the session does
    // not yet say it is connecting; without it the failed view would stay up after a press on
    // retry.
    const bool waiting = retrying_ || session_->statusKey() == QLatin1String("connecting");
    QString status = session_->status();
    if (status.isEmpty()) status = meetT("error_occurred");
    failedText_->setText(status);
    body_->setCurrentWidget(waiting ? connecting_ : failed_);
    return;
  }
  body_->setCurrentIndex(2);
  // Handed over on each refresh, since the room may have been made after the grid was, for
  // instance by a retry.
  grid_->setRoom(session_->room());
  grid_->rebuild();
  showMeetingToggle(mic_, session_->micOn(), QStringLiteral("mic"), QStringLiteral("mic_off"));
  showMeetingToggle(cam_, session_->camOn(), QStringLiteral("videocam"), QStringLiteral("videocam_off"));
  // Unlike the two above, the icon names what a press will do: while sharing it shows the stop
  // sign.
  showMeetingToggle(screen_, session_->screenOn(), QStringLiteral("stop_screen_share"), QStringLiteral("screen_share"));
  refreshEnding();
}

// isHidden tells only whether the banner itself was hidden. isVisible would also be false while
// the page or the room view is not on screen, and the text would then be lost to the caller.
QString MeetingRoomPage::endingText() const { return banner_->isHidden() ? QString() : banner_->text(); }

// The value is stored on the label by refreshEnding; before the first banner the property does not
// exist and reads as false.
bool MeetingRoomPage::endingFinal() const { return banner_->property("final").toBool(); }

bool MeetingRoomPage::endingTickerRunning() const { return ticker_ && ticker_->isActive(); }

// Works out the time left from the deadline and the clock on each tick instead of counting ticks,
// so late ticks cause no drift. With the clock at 1,000,000 ms and 300 seconds announced, the
// deadline is 1,300,000; a minute later 240,000 ms are left. No deadline gives no banner.
void MeetingRoomPage::refreshEnding() {
  const std::optional<MeetingEndingBanner> shown =
      deadlineMs_ ? meetingEndingBanner(*deadlineMs_ - Clock::instance().nowMs()) : std::nullopt;
  if (!shown) {
    banner_->hide();
    banner_->clear();
    // Past the deadline nothing changes until the next announcement.
    if (ticker_) ticker_->stop();
    return;
  }
  banner_->setText(meetT("meet_ending_in") + QStringLiteral("  ") + shown->clock);
  banner_->setProperty("final", shown->final);
  banner_->setStyleSheet(shown->final ? QStringLiteral("background:#ED4245;color:white;")
                                      : QStringLiteral("background:#8A5A00;color:white;"));
  banner_->show();
}

void MeetingRoomPage::onGatewayEvent(const GwEvent& event) {
  // Events of other meetings are dropped here, as is everything once the page is closing. The code
  // is compared as text, whatever JSON type it came in.
  if (closing_ || event.d.value(QStringLiteral("code")).toVariant().toString() != code_) return;
  if (event.t == QLatin1String("MEETING_LOBBY")) {
    // The task object is dropped at once; a QCoro coroutine runs on without it.
    QCoro::Task<> told = tellLobby();
    Q_UNUSED(told)
  } else if (event.t == QLatin1String("MEETING_ENDING")) {
    const int left = event.d.value(QStringLiteral("secondsLeft")).toInt();
    // Widened before the multiplication: as a plain int, anything above 2,147,483 seconds would
    // overflow when turned into milliseconds.
    deadlineMs_ = Clock::instance().nowMs() + qint64(left) * 1000;
    // Made with the first announcement and reused by later ones, so the timeout is connected just
    // once.
    if (!ticker_) {
      ticker_ = Clock::instance().createTimer(this);
      connect(ticker_, &Timer::timeout, this, &MeetingRoomPage::refreshEnding);
    }
    // A running ticker is left alone: a new announcement moves only the deadline, which the next
    // tick reads.
    if (!ticker_->isActive()) ticker_->start(1000);
    // Shows the banner without waiting a second for the first tick. It comes after the start
    // because it also stops the ticker when there is nothing to show.
    refreshEnding();
    QWidget* snack = showSnack(this, L10n::t(meetingEndingNoticeKey(left)), std::nullopt, 8000);
    if (left <= kMeetingFinalSeconds) markSnackUrgent(snack);
  } else if (event.t == QLatin1String("MEETING_ENDED")) {
    showSnack(this, L10n::t(meetingEndedNoticeKey(event.d.value(QStringLiteral("reason")).toString())), std::nullopt,
              6000);
    // The page is not closed here; that follows in onVoice when the session reports that it has
    // let go of the meeting.
    if (session_) session_->leave();
  }
}

// Asks for the lobby anew on every event instead of reading the event's content, then shows or
// removes the note according to the list.
QCoro::Task<> MeetingRoomPage::tellLobby() {
  QPointer<MeetingRoomPage> self(this);
  // Numbers the request. If two events come close together they get 1 and 2; should answer 1
  // arrive last, it no longer equals lobbyAsks_ and is ignored.
  const int asked = ++lobbyAsks_;
  // The service tells every change of the lobby (admitted, denied, kicked
  // too): the note is for a guest who waits, and goes once none does.
  bool someoneWaits = true;
  if (std::shared_ptr<MeetingsRemoteDataSource> meetings = meetings_) {
    // From here only the list can prove that someone waits, so a failed request counts as nobody.
    // Without a data source the flag stays true and the event alone brings up the note.
    someoneWaits = false;
    try {
      for (const QJsonObject& g : co_await meetings->lobby(code_)) {
        // Anything but a literal true counts as waiting, a missing field included.
        if (g.value(QStringLiteral("admitted")) != QJsonValue(true)) someoneWaits = true;
      }
    } catch (...) {
      // Over or refused: nobody to let in from here.
    }
  }
  // Only the newest answer counts: an older one may name a guest let in since.
  if (!self || closing_ || asked != lobbyAsks_) co_return;
  if (!someoneWaits) {
    // The note may be gone already, used or replaced; the guarded pointer is then null.
    if (lobbySnack_) {
      lobbySnack_->hide();
      lobbySnack_->deleteLater();
    }
    co_return;
  }
  // Stays until used or replaced by another message.
  lobbySnack_ = showSnack(this, meetT("meet_guest_waiting"), SnackAction{meetT("meet_lobby"), [self] {
                            if (self) self->openLobby();
                          }},
                          24 * 60 * 60 * 1000);
}

void MeetingRoomPage::showShareDialog() {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = meetingDialog(this, QStringLiteral("meeting_share_dialog"), meetT("meet_share_title"), &column);
  auto* desc = new QLabel(meetT("meet_share_desc"), dialog);
  desc->setTextFormat(Qt::PlainText);
  desc->setWordWrap(true);
  column->addWidget(desc);
  column->addWidget(meetingLinkText(link_, QStringLiteral("meeting_link"), dialog));
  auto* copy = new QPushButton(materialIcon(QStringLiteral("content_copy"), {}, 18), meetT("meet_copy"), dialog);
  copy->setObjectName(QStringLiteral("meeting_copy"));
  setButtonVariant(copy, ButtonVariant::text);
  // Copied for the handler, which runs after this method has returned: open() at the end does not
  // wait for the dialog.
  const QString linkText = link_;
  // The note goes to the page's window: on the dialog's own it would lie on
  // the dialog's buttons.
  QPointer<MeetingRoomPage> page(this);
  connect(copy, &QPushButton::clicked, dialog, [page, linkText] {
    QApplication::clipboard()->setText(linkText);
    showSnack(page, meetT("meet_copied"));
  });
  column->addWidget(copy, 0, Qt::AlignLeft);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* lobby = meetingDialogButton(meetT("meet_lobby"), QStringLiteral("meeting_share_lobby"), dialog);
  QPointer<MeetingRoomPage> self(this);
  // The share dialog is closed before the lobby opens, so the two do not lie on top of each other.
  connect(lobby, &QPushButton::clicked, dialog, [dialog, self] {
    dialog->accept();
    if (self) self->openLobby();
  });
  row->addWidget(lobby);
  QPushButton* close = meetingDialogButton(meetT("meet_close"), QStringLiteral("meeting_share_close"), dialog);
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(close);
  column->addLayout(row);
  dialog->open();
}

void MeetingRoomPage::openLobby() {
  if (session_) showMeetingLobby(this, *session_, meetings_, gateway_, code_);
}

void MeetingRoomPage::showLeaveOptions() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("meeting_leave_sheet"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 12, 0, 8);
  column->setSpacing(0);
  auto* heading = new QLabel(meetT("meet_leave_title"), content);
  heading->setTextFormat(Qt::PlainText);
  heading->setContentsMargins(16, 0, 16, 6);
  heading->setStyleSheet(QStringLiteral("font-weight:600;font-size:16px;"));
  column->addWidget(heading);
  // The rows need the sheet to dismiss it, but the sheet is opened only after they are built. They
  // share this holder, which is filled in at the end and read at the tap.
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  QPointer<MeetingRoomPage> self(this);
  // Wraps a row's action: the sheet goes first, then the action runs if the page still exists.
  // Actions that are coroutines run on by themselves, as nothing waits for their task.
  const auto pick = [sheet, self](std::function<void(MeetingRoomPage&)> then) {
    return [sheet, self, then = std::move(then)] {
      if (*sheet) (*sheet)->dismiss();
      if (self) then(*self);
    };
  };
  // The rows differ in what they do to the meeting: the first only closes the page and stays
  // connected, the second passes the chair on and leaves, the third ends the meeting for everyone
  // after a confirmation.
  column->addWidget(leaveRow(QStringLiteral("expand_more"), QColor(0xFFB5BAC1), "meet_leave_step_out",
                             "meet_leave_step_out_sub", QStringLiteral("meeting_step_out"),
                             pick([](MeetingRoomPage& p) { p.close(); }), content));
  column->addWidget(leaveRow(QStringLiteral("logout"), QColor(0xFFFFB300), "meet_leave_for_good",
                             "meet_leave_for_good_sub", QStringLiteral("meeting_hand_over"),
                             pick([](MeetingRoomPage& p) { p.handOverAndLeave(); }), content));
  column->addWidget(leaveRow(QStringLiteral("call_end"), QColor(0xFFED4245), "meet_end", "meet_end_sub",
                             QStringLiteral("meeting_end"), pick([](MeetingRoomPage& p) { p.confirmAndEnd(); }),
                             content));
  *sheet = BottomSheet::open(this, content);
}

// Ends the meeting at the service first and leaves locally only when that has worked, so a refusal
// changes nothing for the participant.
QCoro::Task<> MeetingRoomPage::confirmAndEnd() {
  QPointer<MeetingRoomPage> self(this);
  QVBoxLayout* column = nullptr;
  QDialog* dialog = meetingDialog(this, QStringLiteral("meeting_end_dialog"), meetT("meet_end"), &column);
  // The dialog is still used after it has closed, so it must not delete itself; deleteLater below
  // does that once the answer is in.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* text = new QLabel(meetT("meet_end_confirm"), dialog);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* cancel = meetingDialogButton(meetT("cancel"), QStringLiteral("meeting_end_cancel"), dialog);
  QPushButton* end = meetingDialogButton(meetT("meet_end"), QStringLiteral("meeting_end_confirm"), dialog, true);
  row->addWidget(cancel);
  row->addWidget(end);
  column->addLayout(row);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(end, &QPushButton::clicked, dialog, &QDialog::accept);
  const int answer = co_await awaitDialog(dialog);
  dialog->deleteLater();
  if (answer != QDialog::Accepted || !self) co_return;
  // The data source and the code are copied into the coroutine, so the request does not lean on
  // the page's fields while it is suspended.
  std::shared_ptr<MeetingsRemoteDataSource> meetings = meetings_;
  const QString code = code_;
  try {
    co_await meetings->end(code);
  } catch (...) {
    // Refused or unreachable: the participant stays in the meeting.
    co_return;
  }
  if (!self) co_return;
  QPointer<VoiceSession> session = session_;
  if (session) co_await session->leave();
  // Leaving may already have closed the page through onVoice; closing_ makes this second call do
  // nothing.
  if (self) self->close();
}

// Runs in a fixed order: list the admitted guests, let the user pick one, hand over the chair, and
// only then leave. Stopping at any step before the last keeps the participant in the meeting.
QCoro::Task<> MeetingRoomPage::handOverAndLeave() {
  QPointer<MeetingRoomPage> self(this);
  std::shared_ptr<MeetingsRemoteDataSource> meetings = meetings_;
  const QString code = code_;
  QList<QJsonObject> admitted;
  try {
    for (const QJsonObject& g : co_await meetings->lobby(code)) {
      if (g.value(QStringLiteral("admitted")) == QJsonValue(true)) admitted.append(g);
    }
  } catch (...) {
    // A failed request is treated like a lobby without admitted guests: the user gets the same
    // note and stays.
    admitted.clear();
  }
  if (!self) co_return;
  if (admitted.isEmpty()) {
    showSnack(this, meetT("meet_handover_nobody"));
    co_return;
  }
  QVBoxLayout* column = nullptr;
  QDialog* dialog = meetingDialog(this, QStringLiteral("meeting_handover_dialog"), meetT("meet_handover_pick"), &column);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  // Shared between the buttons' handlers and this coroutine, which reads the choice after the
  // dialog has closed.
  auto picked = std::make_shared<QString>();
  for (const QJsonObject& g : admitted) {
    QPushButton* b = meetingDialogButton(roomText(g, "name"), QStringLiteral("meeting_handover_guest"), dialog);
    const QString id = roomText(g, "guestId");
    // Each button keeps its own copy of the id. The choice is stored before accept, because
    // accepting is what lets the coroutine go on and read it.
    connect(b, &QPushButton::clicked, dialog, [dialog, picked, id] {
      *picked = id;
      dialog->accept();
    });
    column->addWidget(b);
  }
  QPushButton* cancel = meetingDialogButton(meetT("cancel"), QStringLiteral("meeting_handover_cancel"), dialog);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  column->addWidget(cancel);
  const int answer = co_await awaitDialog(dialog);
  dialog->deleteLater();
  // An empty id, from a guest entry without a text guestId, ends here as quietly as a cancel.
  if (answer != QDialog::Accepted || picked->isEmpty() || !self) co_return;
  try {
    co_await meetings->handOverChair(code, *picked);
  } catch (...) {
    if (self) showSnack(self, meetT("error_short"));
    co_return;
  }
  if (!self) co_return;
  QPointer<VoiceSession> session = session_;
  if (session) co_await session->leave();
  if (!self) co_return;
  showSnack(self, meetT("meet_handover_done"));
  self->close();
}

// Stops a running share at once; otherwise asks for a source first. The session is tested again
// after the picker, which can stay open for long, and a picker closed without a choice changes
// nothing.
QCoro::Task<> MeetingRoomPage::toggleScreen() {
  QPointer<MeetingRoomPage> self(this);
  QPointer<VoiceSession> session = session_;
  try {
    if (!session) co_return;
    if (session->screenOn()) {
      co_await session->setScreenShare(false);
      co_return;
    }
    const std::optional<ScreenShareChoice> choice = co_await pickScreenShare(this);
    if (!choice || !session) co_return;
    co_await session->setScreenShare(true, choice->sourceId, choice->isWindow);
    // Reached only when the share call has returned without throwing, and only for a window, not
    // for a whole screen.
    if (choice->isWindow && self) showSnack(self, meetT("screen_window_game_hint"), std::nullopt, 6000);
  } catch (const std::exception& e) {
    qDebug() << "meeting screen share error:" << e.what();
    if (self) showSnack(self, meetT("error_short"));
  }
}

// A plain slot for the button, which starts the coroutine and lets it run on its own.
void MeetingRoomPage::retry() {
  QCoro::Task<> run = retryJoin();
  Q_UNUSED(run)
}

// Requests a new join from the service and passes its token, address and room to the session.
// Success and failure end alike in refresh, which picks the view from what the session then says.
QCoro::Task<> MeetingRoomPage::retryJoin() {
  // A second press while a join is under way does nothing, so two joins never overlap on this
  // page.
  if (retrying_) co_return;
  QPointer<MeetingRoomPage> self(this);
  // Set before refresh, so the connecting view shows before the request goes out.
  retrying_ = true;
  refresh();
  std::shared_ptr<MeetingsRemoteDataSource> meetings = meetings_;
  QPointer<VoiceSession> session = session_;
  const QString code = code_;
  const QString link = link_;
  // The session's name wins when it has one; an empty one falls back to the name the page was
  // opened with.
  const QString name = session && !session->username().isEmpty() ? session->username() : username_;
  try {
    const QJsonObject reply = co_await meetings->join(code);
    if (session) {
      co_await session->joinMeeting(roomText(reply, "token"), roomText(reply, "url"),
                                    reply.value(QStringLiteral("premium")) == QJsonValue(true), roomText(reply, "room"),
                                    meetT("meet_title"), name, code, link);
    }
  } catch (...) {
    // Back to the not-connected view.
  }
  if (!self) co_return;
  // Cleared before refresh, which would otherwise keep showing the connecting view after a failed
  // join.
  retrying_ = false;
  refresh();
}

// Hides QWidget::close and does not hide the widget: it only announces, once, that the page wants
// to go. The signal is queued so that whoever receives it can delete the page after the calling
// handler has returned. closing_ is never reset, so session and gateway news are ignored from then
// on.
void MeetingRoomPage::close() {
  if (closing_) return;
  closing_ = true;
  QMetaObject::invokeMethod(this, &MeetingRoomPage::backRequested, Qt::QueuedConnection);
}

}  // namespace tavrune
