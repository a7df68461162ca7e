// Starting a meeting now, scheduling one and the user's list of meetings,
// against the stand-in: what a refused start says, the guard against a
// second start, the pickers' bounds, what is sent, the dialog with the start
// and the link, and the list's rows.
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/meetings_test_env.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_entry.h"
#include "shared/widgets/spinner.h"
#include "support/user_click.h"
#include "support/test_async.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Runs each test on a virtual clock with a visible host window, so the times offered and the life
// of a note are up to the test. The tests call the entry functions with entry(), find dialogs by
// object name among the top-level windows, click them, and compare what the service recorded with
// what is on screen.
class MeetingScheduleTest : public MeetingsEnv {
 protected:
  MeetingScheduleTest() {
    // The clock is installed by address, so the destructor has to take it out again before the
    // member is destroyed.
    Clock::setInstance(&clock);
    // Some expectations are literal English, such as the "Starts: " prefix, so the language is
    // fixed.
    L10n::setLang(QStringLiteral("en"));
    rooms();
    host.resize(900, 600);
    // snackText() counts a bar only if isVisible() holds, which needs the window around it to be
    // shown.
    host.show();
  }
  ~MeetingScheduleTest() override {
    // Open dialogs go first, while the clock is still installed and the host still exists.
    closeDialogs();
    Clock::setInstance(nullptr);
  }

  // The voice field is left alone here; only the start test sets it. Links are expected as
  // webBase, then "/#/j/", then the code.
  MeetingEntryEnv entry() {
    MeetingEntryEnv e;
    e.meetings = source();
    e.webBase = QStringLiteral("https://tavrune.example");
    e.username = QStringLiteral("ada");
    return e;
  }
  // Only a visible window counts, so a closed dialog still waiting for deletion reads as gone. The
  // tests rely on this when they take null to mean closed.
  static QDialog* dialogNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
  // Gives null if the dialog has not come up when spinUntil gives up, so callers check the result
  // before using it.
  static QDialog* waitForDialog(const QString& name) {
    QDialog* found = nullptr;
    spinUntil([&] { return (found = dialogNamed(name)) != nullptr; });
    return found;
  }
  // Closing may only post a deletion, so pending deletions are carried out at once and not left
  // for an event loop that may not run again before the fixture goes.
  static void closeDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w) && w->isVisible()) w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Reads the first visible note under the host. Without one it returns a null string, which
  // compares equal to "" and stands for nothing said.
  QString snackText() const {
    for (QWidget* bar : host.findChildren<QWidget*>(QStringLiteral("snackBar"))) {
      if (auto* text = bar->findChild<QLabel*>(QStringLiteral("snackText")); text && bar->isVisible()) {
        return text->text();
      }
    }
    return {};
  }
  QDateTime now() const { return clock.now().toLocalTime(); }

  VirtualClock clock;
  QWidget host;
};

}  // namespace

TEST_F(MeetingScheduleTest, TheMenuOffersStartScheduleAndTheListInThatOrder) {
  showMeetingMenu(&host, entry());
  QWidget* menu = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (menu = host.findChild<QWidget*>(QStringLiteral("meeting_menu"))) != nullptr; }));
  QStringList rows;
  // Direct children only, in child order, so the comparison pins the order of the rows and also
  // fails if a further widget is added beside them.
  for (QWidget* w : menu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) rows << w->objectName();
  EXPECT_EQ(rows, (QStringList{"meet_now_row", "meet_schedule_row", "meet_my_meetings_row"}));
  clock.advance(400);
  ASSERT_TRUE(clickAsUser(menu->findChild<QWidget*>(QStringLiteral("meet_schedule_row"))));
  EXPECT_NE(waitForDialog(QStringLiteral("meet_schedule_date_dialog")), nullptr) << "the row asks for no day";
}

// Start now: each refusal says one thing and joins nothing; a tap while a
// start runs makes no second meeting, and after a refusal a tap works again.
TEST_F(MeetingScheduleTest, StartNowSaysWhyItFailedAndStartsOneMeetingAtATime) {
  // The loopback room takes the place of a media server, so a start can go all the way to being in
  // a meeting. Its identity matches the username from entry().
  VoiceSession voice(nullptr, [](const RoomOptions& o) {
    auto room = std::make_unique<LoopbackMediaRoom>(o);
    room->setLocalIdentity(QStringLiteral("ada"));
    return room;
  });
  MeetingEntryEnv env = entry();
  env.voice = &voice;
  const QJsonObject whole{{"code", "abc-defg-hij"}, {"token", "t"}, {"url", "loopback://media/meeting:abc-defg-hij"},
                          {"room", "meeting:abc-defg-hij"}};
  struct Case {
    const char* name;
    FakeReply reply;
    QString says;
  };
  QJsonObject tokenless = whole;
  tokenless.remove(QStringLiteral("token"));
  QJsonObject codeless = whole;
  codeless.remove(QStringLiteral("code"));
  // A 503 gets the app's own text instead of the service's, another refusal's text is shown as it
  // came, and a fixed one fills in when there is none. The last two replies refuse nothing but
  // lack a field the start needs.
  const QList<Case> cases = {
      {"no media capacity", FakeReply::error(QStringLiteral("no capacity"), 503), L10n::t("meet_unavailable")},
      {"another refusal", FakeReply::error(QStringLiteral("Günlük görüşme sınırı"), 429),
       QStringLiteral("Günlük görüşme sınırı")},
      {"a refusal without a text", FakeReply::json(QJsonObject{}, 500), QStringLiteral("Görüşme oluşturulamadı")},
      {"a reply without a token", FakeReply::json(tokenless), L10n::t("error_occurred")},
      {"a reply without a code", FakeReply::json(codeless), L10n::t("error_occurred")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lets the last note expire. The final two cases expect the same text, so a note left over
    // from one would let the other pass.
    clock.advance(5000);
    service.clearLog();
    service.on("POST", "/meetings", FakeReply::held());
    // The held reply keeps this start suspended at its request, which makes the busy state visible
    // and leaves room for a second tap.
    QCoro::Task<> first = tavrune::startMeeting(&host, env);
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    EXPECT_TRUE(meetingStartBusy());
    // A QCoro task runs at once up to its first suspension, so being ready straight away shows
    // that the guard returned without waiting for a reply.
    QCoro::Task<> second = tavrune::startMeeting(&host, env);
    EXPECT_TRUE(second.isReady()) << "a second tap waits for nothing";
    service.releaseHeld(c.reply);
    ASSERT_TRUE(spinUntil([&] { return first.isReady(); }));
    EXPECT_EQ(service.count("POST", "/meetings"), 1) << "one meeting asked for";
    EXPECT_EQ(snackText(), c.says);
    EXPECT_FALSE(meetingStartBusy());
    EXPECT_FALSE(voice.inMeeting());
  }
  // The same session and env are used again after five refusals, so nothing a failed start leaves
  // behind may block the next one.
  clock.advance(5000);
  service.on("POST", "/meetings", FakeReply::json(whole));
  await(tavrune::startMeeting(&host, env));
  EXPECT_EQ(service.last("POST", "/meetings")->jsonObject(), (QJsonObject{{"lobby", true}}));
  EXPECT_TRUE(voice.inMeeting());
  EXPECT_EQ(voice.meetingCode(), QStringLiteral("abc-defg-hij"));
  EXPECT_EQ(voice.meetingLink(), QStringLiteral("https://tavrune.example/#/j/abc-defg-hij"));
  EXPECT_FALSE(meetingStartBusy());
  // Leaves before the session, a local of this test, is destroyed.
  await(voice.leave());
}

// Each way through the two pickers: what reaches the service, and what shows.
TEST_F(MeetingScheduleTest, TheStartPickedIsSentAndItsLinkShown) {
  struct Case {
    const char* name;
    int days;  // from today; -1 keeps the day offered
    std::optional<QTime> time;  // none keeps the time offered
    bool cancelDay;
    bool cancelTime;
    bool sent;
  };
  const QList<Case> cases = {
      {"the day and time offered", -1, std::nullopt, false, false, true},
      {"the last day, at its last minute", 30, QTime(23, 59), false, false, true},
      {"today, before now", 0, now().time().addSecs(-3600), false, false, false},
      {"the day cancelled", -1, std::nullopt, true, false, false},
      {"the time cancelled", -1, std::nullopt, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The note of the case before has gone.
    clock.advance(5000);
    ASSERT_EQ(snackText(), "");
    // Taken after the clock has moved, as the pickers offer one hour from now without the seconds:
    // at 14:20:35 they offer 15:20, and at 23:30 they offer 00:30 on the next day, so the offered
    // day need not be today.
    const QDateTime inAnHour = now().addSecs(3600);
    service.clearLog();
    const int before = rooms().meetings().size();
    QCoro::Task<> scheduling = scheduleMeeting(&host, entry());
    QDialog* day = waitForDialog(QStringLiteral("meet_schedule_date_dialog"));
    ASSERT_NE(day, nullptr);
    auto* calendar = day->findChild<QCalendarWidget*>(QStringLiteral("meet_schedule_calendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), now().date());
    // 2'592'000 seconds are 30 days of 86,400, so the case with days = 30 picks the last day
    // allowed.
    EXPECT_EQ(calendar->maximumDate(), now().addSecs(2'592'000).date());
    EXPECT_EQ(calendar->selectedDate(), inAnHour.date());
    if (c.days >= 0) calendar->setSelectedDate(now().date().addDays(c.days));
    // Read back from the widget, so the expected start is right both for a day set here and for
    // the one offered.
    const QDate pickedDay = calendar->selectedDate();
    day->findChild<QPushButton*>(c.cancelDay ? QStringLiteral("meet_schedule_cancel") : QStringLiteral("meet_schedule_ok"))
        ->click();
    QTime pickedTime;
    if (!c.cancelDay) {
      QDialog* time = waitForDialog(QStringLiteral("meet_schedule_time_dialog"));
      ASSERT_NE(time, nullptr);
      auto* field = time->findChild<QTimeEdit*>(QStringLiteral("meet_schedule_time"));
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->time(), QTime(inAnHour.time().hour(), inAnHour.time().minute()));
      if (c.time) field->setTime(*c.time);
      pickedTime = field->time();
      time->findChild<QPushButton*>(c.cancelTime ? QStringLiteral("meet_schedule_cancel") : QStringLiteral("meet_schedule_ok"))
          ->click();
    }
    // The task finishes without waiting for the link dialog to be closed; that dialog is still
    // open when it is examined below.
    ASSERT_TRUE(spinUntil([&] { return scheduling.isReady(); }));
    if (!c.sent) {
      EXPECT_EQ(dialogNamed(QStringLiteral("meet_scheduled_dialog")), nullptr);
      EXPECT_EQ(service.count("POST", "/meetings"), 0);
      EXPECT_EQ(rooms().meetings().size(), before);
      EXPECT_EQ(snackText(), "") << "nothing is said";
      continue;
    }
    QDialog* shown = waitForDialog(QStringLiteral("meet_scheduled_dialog"));
    ASSERT_NE(shown, nullptr);
    // The start falls on the whole minute in local time, so 23:59 on the last day is sent as
    // 23:59:00.
    const QDateTime start(pickedDay, QTime(pickedTime.hour(), pickedTime.minute()), Qt::LocalTime);
    const std::optional<RecordedRequest> sent = service.last("POST", "/meetings");
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->jsonObject(), (QJsonObject{{"lobby", true}, {"startsAt", double(start.toSecsSinceEpoch())}}));
    // The code is not known beforehand, so the new meeting is found by its start. That needs a
    // different start in each sent case: one is an hour ahead, the other 30 days ahead at 23:59.
    QStringList newCodes;
    for (const StandInMeeting& m : rooms().meetings()) {
      if (m.startsAt == start.toSecsSinceEpoch()) newCodes << m.code;
    }
    ASSERT_EQ(newCodes.size(), 1);
    const QString link = "https://tavrune.example/#/j/" + newCodes.first();
    EXPECT_TRUE(rooms().meeting(newCodes.first())->members.isEmpty()) << "nobody joins a meeting planned for later";
    EXPECT_EQ(shown->windowTitle(), L10n::t("meet_scheduled"));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("meet_scheduled_when"))->text(),
              "Starts: " + start.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("meet_scheduled_link"))->text(), link);
    // The clipboard outlives the case, so an old link must not be able to satisfy the check.
    QApplication::clipboard()->clear();
    shown->findChild<QPushButton*>(QStringLiteral("meet_scheduled_copy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), link);
    EXPECT_EQ(snackText(), L10n::t("meet_copied")) << "the note goes under the dialog, off its buttons";
    EXPECT_TRUE(shown->isVisible()) << "copying keeps the dialog open";
    shown->findChild<QPushButton*>(QStringLiteral("meet_scheduled_close"))->click();
    EXPECT_TRUE(spinUntil([&] { return dialogNamed(QStringLiteral("meet_scheduled_dialog")) == nullptr; }));
  }
}

TEST_F(MeetingScheduleTest, ARefusedScheduleSaysWhy) {
  // The pickers still work as usual; the refusal comes only with the request, after both have been
  // accepted.
  rooms().setUnavailable(true);
  QCoro::Task<> scheduling = scheduleMeeting(&host, entry());
  QDialog* day = waitForDialog(QStringLiteral("meet_schedule_date_dialog"));
  ASSERT_NE(day, nullptr);
  day->findChild<QPushButton*>(QStringLiteral("meet_schedule_ok"))->click();
  QDialog* time = waitForDialog(QStringLiteral("meet_schedule_time_dialog"));
  ASSERT_NE(time, nullptr);
  time->findChild<QPushButton*>(QStringLiteral("meet_schedule_ok"))->click();
  ASSERT_TRUE(spinUntil([&] { return !snackText().isEmpty(); }));
  EXPECT_EQ(snackText(), L10n::t("meet_unavailable"));
  EXPECT_EQ(dialogNamed(QStringLiteral("meet_scheduled_dialog")), nullptr);
}

TEST_F(MeetingScheduleTest, MyMeetingsListsEachWithItsTitleStartAndActions) {
  const qint64 later = clock.nowMs() / 1000 + 7200;
  const QString planned = await(source()->create(later)).value("code").toString();
  const QString named = await(source()->create(later + 3600)).value("code").toString();
  ASSERT_FALSE(planned.isEmpty());
  // 94 characters, to press against the two buttons of the row. The other meeting is given no
  // title here and should show the general one.
  rooms().meeting(named)->title = QStringLiteral("Weekly review ") + QString(80, QLatin1Char('W'));
  // Held so that the dialog can be looked at while it is loading.
  service.on("GET", "/meetings/mine", FakeReply::held());
  showMyMeetings(&host, entry());
  QDialog* dialog = waitForDialog(QStringLiteral("my_meetings"));
  ASSERT_NE(dialog, nullptr) << "my meetings is a dialog";
  EXPECT_EQ(dialog->windowTitle(), L10n::t("meet_my_meetings"));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_NE(dialog->findChild<Spinner*>(QStringLiteral("my_meetings_loading")), nullptr) << "no spinner while loading";
  for (QLabel* l : dialog->findChildren<QLabel*>()) EXPECT_NE(l->text(), L10n::t("meet_connecting"));

  QJsonArray list;
  for (const StandInMeeting& m : rooms().meetings()) {
    list.append(QJsonObject{{"code", m.code}, {"title", m.title}, {"startsAt", double(m.startsAt)}});
  }
  list.append(QJsonObject{{"code", "zzz-zzzz-zzz"}});  // no start: counts as 0
  service.releaseHeld(FakeReply::json(QJsonObject{{"meetings", list}}));
  // The entry without a start is last in the reply, so its row is waited for before the others are
  // read.
  ASSERT_TRUE(spinUntil([&] { return dialog->findChild<QWidget*>("my_meeting_zzz-zzzz-zzz") != nullptr; }));
  // Lets pending layout work finish, since the button positions are measured below.
  QApplication::processEvents();
  struct Row {
    QString code;
    QString title;
    qint64 startsAt;
  };
  // With a start of 0 the third row shows the epoch in local time: in a zone two hours ahead of
  // UTC it reads 01.01.1970 02:00.
  const QList<Row> rows = {{planned, L10n::t("meet_title"), later},
                           {named, QStringLiteral("Weekly review ") + QString(80, QLatin1Char('W')), later + 3600},
                           {QStringLiteral("zzz-zzzz-zzz"), L10n::t("meet_title"), 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code.toStdString());
    QWidget* row = dialog->findChild<QWidget*>("my_meeting_" + r.code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("my_meeting_title"))->text(), r.title);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("my_meeting_when"))->text(),
              "Starts: " + QDateTime::fromSecsSinceEpoch(r.startsAt).toLocalTime().toString("dd.MM.yyyy HH:mm"));
    auto* copy = row->findChild<QToolButton*>(QStringLiteral("my_meeting_copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->accessibleName(), L10n::t("meet_share_short"));
    auto* join = row->findChild<QToolButton*>(QStringLiteral("my_meeting_join"));
    ASSERT_NE(join, nullptr);
    // A long title leaves both buttons inside the list.
    QWidget* list = dialog->findChild<QWidget*>(QStringLiteral("my_meetings_list"));
    ASSERT_NE(list, nullptr);
    // Each button's rectangle is moved into the list's coordinates and has to lie wholly inside.
    // Here list is the widget, not the JSON array outside the loop.
    for (QWidget* b : {static_cast<QWidget*>(copy), static_cast<QWidget*>(join)}) {
      EXPECT_TRUE(list->rect().contains(QRect(b->mapTo(list, QPoint()), b->size()))) << b->objectName().toStdString();
    }
    // The join icon is green.
    const QImage icon = join->icon().pixmap(20, 20).toImage();
    bool green = false;
    for (int y = 0; y < icon.height() && !green; ++y) {
      for (int x = 0; x < icon.width() && !green; ++x) {
        const QColor px = icon.pixelColor(x, y);
        // One solid green pixel is enough and ends both loops. Greys and white cannot pass, as
        // their red equals their green, and faint edge pixels fail the alpha bound.
        green = px.alpha() > 200 && px.green() > 150 && px.red() < 80;
      }
    }
    EXPECT_TRUE(green);
  }
  QApplication::clipboard()->clear();
  // Uses the second meeting, so a button that copied the first row's link would be caught.
  dialog->findChild<QWidget*>("my_meeting_" + named)->findChild<QToolButton*>("my_meeting_copy")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "https://tavrune.example/#/j/" + named);
  auto* close = dialog->findChild<QPushButton*>(QStringLiteral("my_meetings_close"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), L10n::t("meet_close"));
  close->click();
  EXPECT_TRUE(spinUntil([&] { return dialogNamed(QStringLiteral("my_meetings")) == nullptr; }));
}

TEST_F(MeetingScheduleTest, MyMeetingsWithNoneSaysSo) {
  showMyMeetings(&host, entry());
  QDialog* dialog = waitForDialog(QStringLiteral("my_meetings"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(spinUntil([&] { return dialog->findChild<QLabel*>(QStringLiteral("meet_no_meetings")) != nullptr; }));
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("meet_no_meetings"))->text(), L10n::t("meet_no_meetings"));
  // The spinner must be gone from the dialog, not just hidden, as findChild finds hidden widgets
  // too.
  EXPECT_EQ(dialog->findChild<Spinner*>(QStringLiteral("my_meetings_loading")), nullptr);
}
