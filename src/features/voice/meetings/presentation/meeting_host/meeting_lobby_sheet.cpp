/*
 * Lists the guests waiting at a meeting's door and the participants already in its media room,
 * with buttons that act on them. Clicks start coroutines on the controller that nobody waits for;
 * its `changed` signal and that of the voice session lead back to rebuild(), which makes the list
 * anew from their present state. The lock and the waiting guests come from the controller, the
 * participants from the session's room. The sheet frees itself on close, so ending the meeting,
 * which waits before it closes the sheet, holds what it needs through QPointers.
 */
#include "features/voice/meetings/presentation/meeting_host/meeting_lobby_sheet.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/presentation/controllers/meeting_lobby_controller.h"
#include "shared/theme/button_variant.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/plain_tooltip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QString lobbyT(const char* key) { return L10n::t(QString::fromLatin1(key)); }

QLabel* heading(const char* key, QWidget* parent) {
  auto* label = new QLabel(lobbyT(key), parent);
  // Left to itself, a QLabel guesses the format and could take a text with tags in it for markup.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("font-weight:600;"));
  return label;
}

QLabel* greyText(const char* key, const QString& name, QWidget* parent) {
  auto* label = new QLabel(lobbyT(key), parent);
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(name);
  label->setStyleSheet(QStringLiteral("color:#949BA4;"));
  return label;
}

// `tint` is 0xAARRGGBB and fromRgba keeps its alpha: 0xFF23A55A is opaque green, while 0x0023A55A
// would leave the icon invisible.
QToolButton* rowButton(const QString& glyph, QRgb tint, const char* tip, const QString& name, QWidget* parent) {
  auto* b = shellIconButton(glyph, lobbyT(tip), parent);
  b->setIcon(materialIcon(glyph, QColor::fromRgba(tint), 20));
  b->setObjectName(name);
  return b;
}

}  // namespace

MeetingLobbySheet::MeetingLobbySheet(VoiceSession& session, std::shared_ptr<MeetingsRemoteDataSource> meetings,
                                     GatewayClient* gateway, QString code, QWidget* parent)
    : QDialog(parent), session_(&session) {
  setObjectName(QStringLiteral("meeting_lobby"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(lobbyT("meet_lobby"));
  // A child of the sheet, so it ends with it. It has to exist before the first rebuild() below,
  // which reads the lock and the guests from it.
  controller_ = new MeetingLobbyController(std::move(meetings), std::move(code), gateway, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 16, 12);
  column->setSpacing(10);

  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(lobbyT("meet_lobby"), this);
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("font-weight:600;font-size:18px;"));
  titleRow->addWidget(title, 1);
  lock_ = shellIconButton(QStringLiteral("lock_open"), lobbyT("meet_lock"), this);
  lock_->setObjectName(QStringLiteral("meeting_lobby_lock"));
  // The inner lambda is a temporary, so it captures nothing: the controller goes in as an
  // argument, which the coroutine keeps in its frame, where a capture would be gone after the
  // first wait.
  connect(lock_, &QToolButton::clicked, this, [this] { ignoreErrors([](MeetingLobbyController* c) -> QCoro::Task<> {
                                                           co_await c->toggleLock();
                                                         }(controller_)); });
  titleRow->addWidget(lock_);
  column->addLayout(titleRow);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedWidth(340);
  content_ = new QWidget(scroll);
  rows_ = new QVBoxLayout(content_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(4);
  scroll->setWidget(content_);
  column->addWidget(scroll, 1);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* end = new QPushButton(lobbyT("meet_end"), this);
  end->setObjectName(QStringLiteral("meeting_lobby_end"));
  setButtonVariant(end, ButtonVariant::text);
  end->setStyleSheet(QStringLiteral("QPushButton{color:#ED4245;}"));
  connect(end, &QPushButton::clicked, this, &MeetingLobbySheet::endMeeting);
  actions->addWidget(end);
  auto* close = new QPushButton(lobbyT("meet_close"), this);
  close->setObjectName(QStringLiteral("meeting_lobby_close"));
  setButtonVariant(close, ButtonVariant::text);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(close);
  column->addLayout(actions);

  connect(controller_, &MeetingLobbyController::changed, this, &MeetingLobbySheet::rebuild);
  connect(controller_, &MeetingLobbyController::notice, this,
          [this](const QString& text, int ms) { showSnack(this, text, std::nullopt, ms); });
  // The participants are read from the session's room, not from the controller, so the session's
  // changes have to redraw the list as well.
  connect(&session, &VoiceSession::changed, this, &MeetingLobbySheet::rebuild);
  setMinimumHeight(360);
  // The first fill, since no signal need come for the present state. It stays last, as it uses the
  // lock button, the content widget and the row layout made above.
  rebuild();
}

void MeetingLobbySheet::rebuild() {
  const bool locked = controller_->locked();
  // The icon shows the present state and the tooltip the action a click takes: a locked meeting
  // has the closed lock and the "meet_unlock" text.
  lock_->setIcon(materialIcon(locked ? QStringLiteral("lock") : QStringLiteral("lock_open"),
                              locked ? QColor(0xFFFF9800) : QColor(0xFFB5BAC1), 20));
  setPlainToolTip(lock_, lobbyT(locked ? "meet_unlock" : "meet_lock"));
  // Read back from the tooltip, so it has to follow the line that sets it.
  lock_->setAccessibleName(lock_->toolTip());

  // The old rows go on the next turn, not here: a click on one of their buttons can lead straight
  // into this method, and a button must not be deleted while it is still sending its own signal.
  clearListRows(rows_, OldRows::goNextTurn);
  rows_->addWidget(heading("meet_waiting_list", content_));
  const QList<QJsonObject>& waiting = controller_->waiting();
  if (waiting.isEmpty()) rows_->addWidget(greyText("meet_lobby_empty", QStringLiteral("meeting_lobby_empty"), content_));
  for (const QJsonObject& g : waiting) {
    auto* row = new QWidget(content_);
    row->setObjectName(QStringLiteral("meeting_lobby_guest"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    const QJsonValue name = g.value(QStringLiteral("name"));
    const QString shown = name.isString() && !name.toString().isEmpty() ? name.toString() : QStringLiteral("Misafir");
    line->addWidget(plainLabel(shown, row), 1);
    const QString id = g.value(QStringLiteral("guestId")).toString();
    QToolButton* admit = rowButton(QStringLiteral("check"), 0xFF23A55A, "meet_admit", QStringLiteral("meeting_admit"), row);
    QToolButton* deny = rowButton(QStringLiteral("close"), 0xFFED4245, "meet_deny", QStringLiteral("meeting_deny"), row);
    // The handlers carry the guest's id and a guarded controller by value, so they depend neither
    // on the row nor on the waiting list, which may have changed by the time of the click.
    QPointer<MeetingLobbyController> c(controller_);
    connect(admit, &QToolButton::clicked, this, [c, id] {
      // The id is passed by value into the coroutine for the same reason as the controller: the
      // handler's captures can go with the row while the request still runs.
      if (c) ignoreErrors([](MeetingLobbyController* c, QString id) -> QCoro::Task<> { co_await c->admit(id); }(c, id));
    });
    connect(deny, &QToolButton::clicked, this, [c, id] {
      if (c) ignoreErrors([](MeetingLobbyController* c, QString id) -> QCoro::Task<> { co_await c->deny(id); }(c, id));
    });
    line->addWidget(admit);
    line->addWidget(deny);
    rows_->addWidget(row);
  }
  auto* divider = new QFrame(content_);
  divider->setFrameShape(QFrame::HLine);
  rows_->addWidget(divider);
  rows_->addWidget(heading("meet_participants", content_));
  // A session that is gone or has no room counts as an empty room and shows the same "no
  // participants" text.
  const QList<ParticipantInfo> others =
      session_ && session_->room() ? session_->room()->remoteParticipants() : QList<ParticipantInfo>();
  if (others.isEmpty()) {
    rows_->addWidget(greyText("meet_no_participants", QStringLiteral("meeting_no_participants"), content_));
  }
  for (const ParticipantInfo& p : others) {
    auto* row = new QWidget(content_);
    row->setObjectName(QStringLiteral("meeting_lobby_participant"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(plainLabel(displayNameOf(p), row), 1);
    QToolButton* kick =
        rowButton(QStringLiteral("person_remove"), 0xFFED4245, "meet_kick", QStringLiteral("meeting_kick"), row);
    QPointer<MeetingLobbyController> c(controller_);
    // The kick goes by identity, not by the name on the row, which two participants could share.
    // It is copied because the handler outlives `others`.
    const QString identity = p.identity;
    connect(kick, &QToolButton::clicked, this, [c, identity] {
      if (c) {
        ignoreErrors([](MeetingLobbyController* c, QString id) -> QCoro::Task<> { co_await c->kick(id); }(c, identity));
      }
    });
    line->addWidget(kick);
    rows_->addWidget(row);
  }
  rows_->addStretch(1);
}

// Ends the meeting at the service, leaves the media room, then closes the sheet. The sheet may be
// closed by hand during either wait, and the leaving must not depend on it.
void MeetingLobbySheet::endMeeting() {
  QPointer<MeetingLobbySheet> self(this);
  ignoreErrors([](QPointer<MeetingLobbySheet> self) -> QCoro::Task<> {
    // Up to its first wait the coroutine runs inside the click, so `self` is still there for these
    // two lines. Both pointers are taken now, because the sheet's members cannot be read once it
    // is gone.
    QPointer<MeetingLobbyController> c(&self->controller());
    QPointer<VoiceSession> session = self->session_;
    co_await c->end();
    // Whatever the service answered, the participant leaves the room.
    if (session) co_await session->leave();
    // Closing comes last and only if the sheet still stands; it frees the controller along with
    // it.
    if (self) self->accept();
  }(self));
}

MeetingLobbySheet* showMeetingLobby(QWidget* context, VoiceSession& session,
                                    std::shared_ptr<MeetingsRemoteDataSource> meetings, GatewayClient* gateway,
                                    const QString& code) {
  // `context` may be null, which gives a sheet without a parent window.
  auto* sheet = new MeetingLobbySheet(session, std::move(meetings), gateway, code, context ? context->window() : nullptr);
  // Returns at once, with the sheet open. It deletes itself on close, so a caller that keeps the
  // returned pointer should hold it in a QPointer.
  sheet->open();
  return sheet;
}

}  // namespace tavrune
