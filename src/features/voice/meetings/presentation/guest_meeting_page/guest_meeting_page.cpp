/*
 * Shows a guest's way through a meeting as one stack of pages, built once in the constructor and
 * switched by refresh(). The controller holds the state: its changed() signal leads to refresh(),
 * which reads the stage and fills the matching page, while clicks start the controller's
 * coroutines and change little here themselves. Those coroutines can outlast the page, so they
 * carry guarded pointers and test them after a wait. The door sheet stands apart from the stack
 * and loads its own list of waiting guests.
 */
#include "features/voice/meetings/presentation/guest_meeting_page/guest_meeting_page.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/error/ignore_errors.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/presentation/meeting_audio/meeting_audio_sheet.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_call_controls.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/theme/button_variant.h"
#include "shared/views/list_state.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// A label beside a check box that ticks it when clicked.
class ClickTicks : public QObject {
 public:
  ClickTicks(QCheckBox* box, QObject* parent) : QObject(parent), box_(box) {}

 protected:
  // Returning true ends the release here, so the label does not handle it as well. Other events,
  // and clicks while the box is disabled, take the normal way.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type is tested first because the cast to QMouseEvent below holds only for mouse events.
    // box_ is a guarded pointer since the filter belongs to the label and may outlive the box.
    if (event->type() == QEvent::MouseButtonRelease && box_ && box_->isEnabled() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      box_->toggle();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QCheckBox> box_;
};


QString gT(const char* key) { return L10n::t(QString::fromLatin1(key)); }

using Stage = GuestMeetingController::Stage;

}  // namespace

// Builds the top bar, then the body's pages, and connects the controller last. The page owns the
// controller, so lambdas that have this page as their context may use controller_ directly.
GuestMeetingPage::GuestMeetingPage(std::unique_ptr<GuestMeetingController> controller, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("guest_meeting_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  auto* barLine = new QHBoxLayout(bar);
  barLine->setContentsMargins(8, 6, 8, 6);
  auto* back = shellIconButton(QStringLiteral("arrow_back"), gT("back"), bar);
  back->setObjectName(QStringLiteral("guest_meeting_back"));
  markPageBack(back);
  connect(back, &QToolButton::clicked, this, &GuestMeetingPage::backRequested);
  barLine->addWidget(back);
  title_ = new QLabel(bar);
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName(QStringLiteral("page_title"));
  title_->setStyleSheet(QStringLiteral("font-weight:600;font-size:16px;"));
  barLine->addWidget(title_, 1);
  door_ = shellIconButton(QStringLiteral("people"), gT("meet_lobby"), bar);
  door_->setObjectName(QStringLiteral("guest_meeting_door"));
  connect(door_, &QToolButton::clicked, this, &GuestMeetingPage::showDoor);
  barLine->addWidget(door_);
  column->addWidget(bar);

  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);
  form_ = buildForm();
  wait_ = buildMessage(QStringLiteral("guest_meeting_wait"), &waitText_, true);
  message_ = buildMessage(QStringLiteral("guest_meeting_message"), &messageText_, false);
  unreachable_ = new QWidget(body_);
  unreachable_->setObjectName(QStringLiteral("guest_meeting_unreachable"));
  {
    auto* c = new QVBoxLayout(unreachable_);
    c->addStretch(1);
    auto* icon = new QLabel(unreachable_);
    icon->setPixmap(materialIcon(QStringLiteral("wifi_off"), QColor(0xFF949BA4), 40).pixmap(40, 40));
    c->addWidget(icon, 0, Qt::AlignHCenter);
    c->addWidget(plainLabel(gT("svc_unreachable"), unreachable_), 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(gT("retry"), unreachable_);
    retry->setObjectName(QStringLiteral("guest_meeting_retry"));
    setButtonVariant(retry, ButtonVariant::filled);
    // A retry only asks again; the page leaves this view when a later changed() finds infoFailed()
    // false.
    connect(retry, &QPushButton::clicked, this, [this] { ignoreErrors(controller_->loadInfo()); });
    c->addWidget(retry, 0, Qt::AlignHCenter);
    c->addStretch(1);
  }
  call_ = buildCall();
  for (QWidget* w : {form_, wait_, message_, unreachable_, call_}) body_->addWidget(w);

  connect(controller_.get(), &GuestMeetingController::changed, this, &GuestMeetingPage::refresh);
  connect(controller_.get(), &GuestMeetingController::notice, this,
          [this](const QString& key) { showSnack(this, L10n::t(key)); });
  // refresh() writes to the title, the door button and widgets of several pages without null
  // checks, so it may run only once all of them are built. Running it before loadInfo() gives the
  // page a body while the answer is awaited.
  refresh();
  ignoreErrors(controller_->loadInfo());
}

// Defined here, where GuestMeetingController is a complete type: the header only forward-declares
// it, and the unique_ptr needs the full type to delete it.
GuestMeetingPage::~GuestMeetingPage() = default;

// Name and consent are handed to join() as they stand. A complaint comes back as the controller's
// errorText(), which refresh() puts into error_ below the consent.
QWidget* GuestMeetingPage::buildForm() {
  auto* outer = new QWidget(body_);
  outer->setObjectName(QStringLiteral("guest_meeting_form"));
  auto* centre = new QVBoxLayout(outer);
  centre->addStretch(1);
  auto* box = new QWidget(outer);
  box->setMaximumWidth(380);
  auto* c = new QVBoxLayout(box);
  c->setSpacing(10);
  name_ = new QLineEdit(box);
  name_->setObjectName(QStringLiteral("guest_meeting_name"));
  name_->setPlaceholderText(gT("meet_your_name"));
  name_->setAccessibleName(gT("meet_your_name"));
  c->addWidget(plainLabel(gT("meet_your_name"), box));
  c->addWidget(name_);
  // The consent is a sentence: it wraps beside its box, and a click on it
  // ticks the box as a click on a box's own text does.
  auto* consentRow = new QHBoxLayout;
  consentRow->setSpacing(8);
  consent_ = new QCheckBox(box);
  consent_->setObjectName(QStringLiteral("guest_meeting_consent"));
  consent_->setAccessibleName(gT("meet_consent"));
  auto* consentText = plainLabel(gT("meet_consent"), box);
  consentText->setObjectName(QStringLiteral("guest_meeting_consent_text"));
  consentText->setWordWrap(true);
  consentText->setCursor(Qt::PointingHandCursor);
  // The label is the filter's parent, so both go together and nothing has to remove the filter.
  consentText->installEventFilter(new ClickTicks(consent_, consentText));
  consentRow->addWidget(consent_, 0, Qt::AlignTop);
  consentRow->addWidget(consentText, 1);
  c->addLayout(consentRow);
  error_ = new QLabel(box);
  error_->setTextFormat(Qt::PlainText);
  error_->setObjectName(QStringLiteral("guest_meeting_error"));
  error_->setStyleSheet(QStringLiteral("color:#ED4245;"));
  error_->setWordWrap(true);
  c->addWidget(error_);
  auto* join = new QPushButton(gT("meet_join"), box);
  join->setObjectName(QStringLiteral("guest_meeting_join"));
  setButtonVariant(join, ButtonVariant::filled);
  connect(join, &QPushButton::clicked, this,
          [this] { ignoreErrors(controller_->join(name_->text(), consent_->isChecked())); });
  // Enter in the name field clicks the button, so both ways of joining run the same code.
  connect(name_, &QLineEdit::returnPressed, join, &QPushButton::click);
  c->addWidget(join);
  // Between stretches rather than aligned: an aligned widget gets its size
  // hint's height, which cuts the wrapped consent's last line.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The stretches share the width 1:3:1 up to the box's maximum: of 500 pixels the box gets about
  // 300, of 1000 it stops at 380 and the rest goes to the sides.
  row->addWidget(box, 3);
  row->addStretch(1);
  centre->addLayout(row);
  centre->addStretch(1);
  return outer;
}

// Makes a centred text page, with a spinner above the text if asked. The label goes back through
// the text pointer because refresh() fills it later: one page serves several stages, so it has no
// wording of its own yet.
QWidget* GuestMeetingPage::buildMessage(const QString& name, QLabel** text, bool spinner) {
  auto* w = new QWidget(body_);
  w->setObjectName(name);
  auto* c = new QVBoxLayout(w);
  c->addStretch(1);
  if (spinner) c->addWidget(new Spinner(32, w), 0, Qt::AlignHCenter);
  *text = new QLabel(w);
  (*text)->setObjectName(name + QStringLiteral("_text"));
  (*text)->setAlignment(Qt::AlignCenter);
  (*text)->setWordWrap(true);
  c->addWidget(*text);
  c->addStretch(1);
  return w;
}

// Builds the call page before there is a call: the grid starts with a null room and gets the real
// one from refresh() at Stage::InCall.
QWidget* GuestMeetingPage::buildCall() {
  auto* w = new QWidget(body_);
  w->setObjectName(QStringLiteral("guest_meeting_call"));
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  banner_ = new QLabel(w);
  banner_->setTextFormat(Qt::PlainText);
  banner_->setObjectName(QStringLiteral("guest_meeting_ending"));
  banner_->setAlignment(Qt::AlignCenter);
  banner_->setContentsMargins(8, 6, 8, 6);
  banner_->hide();
  c->addWidget(banner_);
  grid_ = new MeetingVideoGrid(nullptr, w);
  // The room is read at the click, not when the page is built, because at that time the call has
  // not started.
  connect(grid_, &MeetingVideoGrid::volumeRequested, this,
          [this](const QString& identity) { showMeetingAudioSheetFor(this, controller_->room(), identity); });
  c->addWidget(grid_, 1);
  const MeetingCallControls controls = makeMeetingCallControls(QStringLiteral("guest_meeting"), 16, w);
  mic_ = controls.mic;
  cam_ = controls.cam;
  screen_ = controls.screen;
  connect(mic_, &QAbstractButton::clicked, this, [this] { ignoreErrors(controller_->toggleMic()); });
  connect(cam_, &QAbstractButton::clicked, this, [this] { ignoreErrors(controller_->toggleCam()); });
  connect(screen_, &QAbstractButton::clicked, this, &GuestMeetingPage::toggleScreen);
  connect(controls.leave, &QAbstractButton::clicked, this, [this] {
    QPointer<GuestMeetingPage> self(this);
    // The page is passed as a parameter, not captured: a coroutine's parameters are copied into
    // its frame, while captures live in the lambda object, which is gone once this statement ends
    // and the coroutine may still be waiting.
    ignoreErrors([](QPointer<GuestMeetingPage> self) -> QCoro::Task<> {
      co_await self->controller().leave();
      // Leaving takes time and the page may be closed meanwhile; the signal goes out only if it is
      // still there.
      if (self) Q_EMIT self->backRequested();
    }(self));
  });
  c->addWidget(controls.bar);
  return w;
}

// One button for both directions: a running share is stopped by passing nullopt, otherwise the
// picker is shown first and its source is shared.
void GuestMeetingPage::toggleScreen() {
  QPointer<GuestMeetingPage> self(this);
  ignoreErrors([](QPointer<GuestMeetingPage> self) -> QCoro::Task<> {
    if (self->controller().screenOn()) {
      co_await self->controller().setScreenShare(std::nullopt);
      co_return;
    }
    const std::optional<ScreenShareChoice> choice = co_await pickScreenShare(self);
    // No choice means there is nothing to share. The page is tested as well because it can be
    // destroyed while the picker is open.
    if (!choice || !self) co_return;
    co_await self->controller().setScreenShare(choice->sourceId);
  }(self));
}

// The wait and message pages each serve several stages, so their object name would not tell which
// text is up; they answer with the text key that refresh() stored on the label. Other pages answer
// with their object name, such as guest_meeting_form.
QString GuestMeetingPage::bodyName() const {
  QWidget* w = body_->currentWidget();
  if (w == message_ || w == wait_) return (w == wait_ ? waitText_ : messageText_)->property("key").toString();
  return w->objectName();
}

// isHidden() asks about the banner's own flag. isVisible() would also be false while the page
// around it is not on screen, and the text would seem to be missing.
QString GuestMeetingPage::endingText() const { return banner_->isHidden() ? QString() : banner_->text(); }

// Redraws everything from the controller's current state and keeps none of its own, so it can run
// at any time after construction and as often as changed() comes.
void GuestMeetingPage::refresh() {
  const GuestMeetingController& c = *controller_;
  title_->setText(c.title().isEmpty() ? gT("meet_title") : c.title());
  // The door is for the chair, and only while in the call.
  door_->setVisible(c.chair() && c.stage() == Stage::InCall);
  // Shows a text page. The untranslated key is kept as a property for bodyName(), so that answer
  // does not depend on the language; extra is added after translation.
  const auto say = [this](QLabel* label, QWidget* page, const QString& key, const QString& extra = {}) {
    label->setProperty("key", key);
    label->setText(L10n::t(key) + extra);
    body_->setCurrentWidget(page);
  };
  // Comes before the stage: while the meeting's info could not be loaded, the retry page covers
  // whatever the stage would show.
  if (c.infoFailed()) {
    body_->setCurrentWidget(unreachable_);
    return;
  }
  switch (c.stage()) {
    case Stage::Form:
      // A text key of the page, or the service's own words: those the app
      // knows are shown in the user's language, others as they came.
      error_->setText(c.errorText().isEmpty() ? QString() : tServerError(c.errorText(), c.errorText()));
      error_->setVisible(!c.errorText().isEmpty());
      body_->setCurrentWidget(form_);
      break;
    case Stage::Scheduled:
      // The start is given in seconds since the epoch and shown in the visitor's own time zone:
      // 86400 reads 02.01.1970 00:00 on a machine set to UTC. Without a start time the second line
      // stays empty.
      say(messageText_, message_, QStringLiteral("meet_starts_in_countdown"),
          QStringLiteral("\n") + (c.startsAt() ? QDateTime::fromSecsSinceEpoch(*c.startsAt())
                                                     .toLocalTime()
                                                     .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                               : QString()));
      break;
    case Stage::Joining:
    case Stage::Connecting:
      say(waitText_, wait_, QStringLiteral("meet_connecting"));
      break;
    case Stage::Waiting:
      say(waitText_, wait_, QStringLiteral("meet_waiting"));
      break;
    case Stage::InCall: {
      body_->setCurrentWidget(call_);
      // The room is set before the rebuild, so that the tiles are made from the room of this call.
      grid_->setRoom(c.room());
      grid_->rebuild();
      showMeetingToggle(mic_, c.micOn(), QStringLiteral("mic"), QStringLiteral("mic_off"));
      showMeetingToggle(cam_, c.camOn(), QStringLiteral("videocam"), QStringLiteral("videocam_off"));
      // Unlike the two above, whose icons show the present state, this icon shows what a click
      // will do: stop while sharing, share while not.
      showMeetingToggle(screen_, c.screenOn(), QStringLiteral("stop_screen_share"), QStringLiteral("screen_share"));
      const std::optional<MeetingEndingBanner> ending = c.endingBanner();
      // The text and colours are touched only when there is an ending to tell; a hidden banner
      // keeps its old ones. The final stretch turns it from brown to red.
      banner_->setVisible(ending.has_value());
      if (ending) {
        banner_->setText(gT("meet_ending_in") + QStringLiteral("  ") + ending->clock);
        banner_->setProperty("final", ending->final);
        banner_->setStyleSheet(ending->final ? QStringLiteral("background:#ED4245;color:white;")
                                             : QStringLiteral("background:#8A5A00;color:white;"));
      }
      break;
    }
    case Stage::Denied:
      say(messageText_, message_, QStringLiteral("meet_denied"));
      break;
    case Stage::Ended:
      // The call is over, so the grid lets go of its room before the message page takes its place.
      grid_->setRoom(nullptr);
      say(messageText_, message_, QStringLiteral("meet_ended"));
      break;
    case Stage::NotFound:
      say(messageText_, message_, QStringLiteral("meet_not_found"));
      break;
  }
}

// Opens a sheet with the waiting guests. One shared routine clears the rows, shows a spinner,
// fetches the list and builds a row per guest; the answer buttons run it again, so the sheet shows
// the service's list rather than a guess.
void GuestMeetingPage::showDoor() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("guest_meeting_door_sheet"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 14, 16, 14);
  auto* heading = new QLabel(gT("meet_lobby"), content);
  heading->setTextFormat(Qt::PlainText);
  heading->setStyleSheet(QStringLiteral("font-weight:600;font-size:16px;"));
  column->addWidget(heading);
  auto* rows = new QVBoxLayout;
  column->addLayout(rows);
  BottomSheet::open(this, content);
  QPointer<QWidget> holder(content);
  // Fetched on opening and after each answer, not on every repaint.
  auto fill = std::make_shared<std::function<void()>>();
  // The routine below holds itself only through a weak pointer. A strong one would make it own
  // itself, and it would never be freed after the sheet closes.
  QPointer<GuestMeetingController> c(controller_.get());
  *fill = [holder, rows, c, fillWeak = std::weak_ptr<std::function<void()>>(fill)]() {
    if (!holder || !c) return;
    clearListRows(rows, OldRows::goNextTurn);
    rows->addWidget(new Spinner(24, holder), 0, Qt::AlignHCenter);
    ignoreErrors([](QPointer<QWidget> holder, QVBoxLayout* rows, QPointer<GuestMeetingController> c,
                    std::weak_ptr<std::function<void()>> again) -> QCoro::Task<> {
      const QList<QJsonObject> waiting = co_await c->waitingGuests();
      // The sheet or the page may be gone by the time the list arrives. The raw rows pointer is
      // covered by the same test: the layout belongs to the sheet's content and lives as long as
      // holder does.
      if (!holder || !c) co_return;
      // Clears a second time to take away the spinner, and rows that an overlapping run may have
      // added meanwhile.
      clearListRows(rows, OldRows::goNextTurn);
      if (waiting.isEmpty()) rows->addWidget(plainLabel(gT("meet_no_waiting"), holder));
      for (const QJsonObject& g : waiting) {
        auto* row = new QWidget(holder);
        row->setObjectName(QStringLiteral("guest_door_row"));
        auto* line = new QHBoxLayout(row);
        line->addWidget(plainLabel(g.value(QStringLiteral("name")).toString(), row), 1);
        const QString id = g.value(QStringLiteral("guestId")).toString();
        // Makes two buttons per guest, admit first and then deny; the flag also travels into the
        // click and becomes the answer sent.
        for (const bool admit : {true, false}) {
          auto* b = shellIconButton(admit ? QStringLiteral("check") : QStringLiteral("close"),
                                    gT(admit ? "meet_admit" : "meet_deny"), row);
          b->setIcon(materialIcon(admit ? QStringLiteral("check") : QStringLiteral("close"),
                                  admit ? QColor(0xFF23A55A) : QColor(0xFFED4245), 20));
          b->setObjectName(admit ? QStringLiteral("guest_door_admit") : QStringLiteral("guest_door_deny"));
          QObject::connect(b, &QToolButton::clicked, row, [c, id, admit, again] {
            if (!c) return;
            ignoreErrors([](QPointer<GuestMeetingController> c, QString id, bool admit,
                            std::weak_ptr<std::function<void()>> again) -> QCoro::Task<> {
              co_await c->answerGuest(id, admit);
              // Once the sheet is closed the routine is freed and lock() gives null, so the answer
              // is still sent but no list is fetched for it.
              if (auto f = again.lock()) (*f)();
            }(c, id, admit, again));
          });
          line->addWidget(b);
        }
        rows->addWidget(row);
      }
    }(holder, rows, c, fillWeak));
  };
  // The sheet's content holds the routine for as long as it is open.
  QObject::connect(content, &QObject::destroyed, content, [fill] { Q_UNUSED(fill) });
  (*fill)();
}

}  // namespace tavrune
