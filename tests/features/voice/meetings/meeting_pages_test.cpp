// The meeting's pages and sheets, and pictures of them for looking at: the member's
// page with its ending banner, the link dialog, the leave sheet, the door,
// the volume sheet, the return pill and the guest's stages.
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/platform/credential_store_memory.h"
#include "core/realtime/gw_event.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/meetings_test_env.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/meetings/presentation/controllers/meeting_lobby_controller.h"
#include "features/voice/meetings/presentation/guest_meeting_page/guest_meeting_page.h"
#include "features/voice/meetings/presentation/meeting_audio/meeting_audio_sheet.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_lobby_sheet.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_room_page.h"
#include "features/voice/meetings/presentation/meeting_return_pill.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/widgets/elided_label.h"
#include "shared/view_shots.h"
#include "support/user_click.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Base for the tests of whole pages. It swaps the clock, the preferences and the token store for
// ones held in memory, and offers a joined session with a known set of people. A test calls
// joinMeeting, or sets code and voice itself, before it uses page or link, as both read those
// members.
class MeetingPagesTest : public MeetingsEnv {
 protected:
  MeetingPagesTest() {
    Clock::setInstance(&clock);
    await(Prefs::init(std::make_shared<MemoryPreferencesStore>()));
    // The store is given the same object the tests hold in credentials, so removing a key there
    // changes what the guest controllers find.
    SecureTokenStore::resetForTesting(credentials);
  }
  ~MeetingPagesTest() override {
    // The session is torn down while the test's clock and token store are still in place.
    // Deletions that were only scheduled are then run before the clock goes, so that no widget
    // outlives it.
    voice.reset();
    SecureTokenStore::resetForTesting(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::setInstance(nullptr);
  }
  // Ada in the meeting's in-process room with two others, one of them muted
  // by her and one with a camera.
  void joinMeeting() {
    // The code comes first: the address of the room, the room's name and link() are all built from
    // it.
    code = startMeeting();
    voice = std::make_unique<VoiceSession>(nullptr, [this](const RoomOptions& o) {
      // The room is filled before it is handed over, so Bo and Cem are already there when the
      // session connects. The factory runs for each room the session makes, so a rejoin finds the
      // same people.
      auto room = std::make_unique<LoopbackMediaRoom>(o);
      room->setLocalIdentity(QStringLiteral("ada"));
      ParticipantInfo bo{QStringLiteral("guest-1"), {}, false, {}, QStringLiteral("Bo")};
      TrackPublication mic;
      mic.sid = QStringLiteral("guest-1/mic");
      bo.tracks = {mic};
      ParticipantInfo cem{QStringLiteral("cem"), {}, false, {}, QStringLiteral("Cem")};
      TrackPublication camera;
      camera.sid = QStringLiteral("cem/camera");
      camera.kind = TrackKind::Video;
      camera.source = TrackSource::Camera;
      cem.tracks = {camera};
      room->addRemote(bo);
      room->addRemote(cem);
      return room;
    });
    await(voice->joinMeeting("t", "loopback://media/meeting:" + code, false, "meeting:" + code, "Meeting", "ada", code,
                             link()));
  }
  QString link() const { return QStringLiteral("https://tavrune.example/#/j/") + code; }
  MeetingRoomPage* page(QWidget* host) {
    // A host takes ownership of the page as its parent. With a null host the caller must own it,
    // and in both cases it has to die before voice, which it refers to.
    auto* p = new MeetingRoomPage(*voice, source(), nullptr, code, link(), QStringLiteral("ada"), host);
    p->setObjectName(QStringLiteral("shot_page"));
    return p;
  }
  // Closes what the page opened as windows of their own.
  static void closeWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w) && w->isVisible()) w->close();
    }
    // Closing may only schedule a deletion, and processEvents does not reliably run such events.
    // Sending them here keeps a closed dialog from turning up in a later search by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QWidget* shownWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Visibility matters as well as the name, since a closed window can exist for a while
      // longer.
      if (w->objectName() == name && w->isVisible()) return w;
    }
    return nullptr;
  }

  // The text of the note shown over `window`, "" for none.
  static QString snackOn(const QWidget& window) {
    for (QWidget* bar : window.findChildren<QWidget*>(QStringLiteral("snackBar"))) {
      // A note that is hidden but not yet deleted is passed over, so the text returned is one the
      // user could read.
      if (!bar->isVisible()) continue;
      if (auto* text = bar->findChild<QLabel*>(QStringLiteral("snackText"))) return text->text();
    }
    return {};
  }

  // Declared before the session, so it is destroyed after it.
  VirtualClock clock;
  std::unique_ptr<VoiceSession> voice;
  std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
  QString code;
};

}  // namespace

TEST_F(MeetingPagesTest, MemberPagesAndSheetsShots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  joinMeeting();
  // Pictures taken at these two sizes are counted with the 2 passed to expectShots; adding a size
  // means changing that number too.
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  // The lambda that builds the page and the one that prepares the picture run separately, so the
  // page is passed between them here. The pointer turns null if the page is deleted in between.
  QPointer<MeetingRoomPage> shown;
  const auto pageIn = [&](QWidget* h) {
    shown = page(h);
    return shown.data();
  };
  expectShots(saveShots({"meeting_page_ending",
                         pageIn,
                         sizes,
                         [&] {
                           closeWindows();
                           // 3700 s is far above the final limit of 90 s, so this picture has the
                           // ordinary banner; the next one uses exactly 90 for the final form.
                           shown->onGatewayEvent(GwEvent{"MEETING_ENDING", {}, {}, QJsonObject{{"code", code}, {"secondsLeft", 3700}}});
                           closeWindows();
                         }}),
              2);
  closeWindows();
  expectShots(saveShots({"meeting_page_final",
                         pageIn,
                         {QSize(820, 560)},
                         [&] {
                           closeWindows();
                           shown->onGatewayEvent(GwEvent{"MEETING_ENDING", {}, {}, QJsonObject{{"code", code}, {"secondsLeft", 90}}});
                         }}));
  closeWindows();
  expectShots(saveShots({"meeting_leave_sheet",
                         pageIn,
                         sizes,
                         [&] {
                           closeWindows();
                           shown->showLeaveOptions();
                           // The sheet slides in on the virtual clock. Without the advance the
                           // picture would catch it at the start of its way.
                           clock.advance(400);
                           QApplication::processEvents();
                         }}),
              2);
  closeWindows();
  expectShots(saveShots({"meeting_link_dialog",
                         [&](QWidget* h) {
                           shown = page(h);
                           // The host is shown first, as the page in it is what opens the dialog.
                           // The dialog, not the page, is then returned as the widget to picture.
                           h->show();
                           shown->showShareDialog();
                           return shownWindow(QStringLiteral("meeting_share_dialog"));
                         },
                         {},
                         {}}));
  closeWindows();

  // The door with one guest waiting and one let in.
  rooms();
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  // Guests have no account session, so they talk to the service through a client built without
  // one.
  std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
  for (const char* name : {"Bo", "Defne"}) {
    // Two visitors: the second is not taken for the first one back.
    await(credentials->remove("sec." + GuestMeetingController::guestKey(code)));
    GuestMeetingController g(code, client, {});
    await(g.loadInfo());
    await(g.join(QString::fromLatin1(name), true));
  }
  ASSERT_EQ(rooms().meeting(code)->guests.size(), 2);
  // This is the guest whose id sorts first, which need not be the one who joined first. The
  // picture needs one waiting and one let in, whichever of the two it is.
  const QString firstGuest = rooms().meeting(code)->guests.firstKey();
  rooms().meeting(code)->guests[firstGuest].admitted = true;
  expectShots(saveShots({"meeting_lobby",
                         [&](QWidget* h) {
                           auto* sheet = new MeetingLobbySheet(*voice, source(), nullptr, code, h);
                           // The list is awaited before the sheet is handed over, so the picture
                           // does not depend on when the sheet's own first load is answered.
                           await(sheet->controller().refresh());
                           return sheet;
                         },
                         {},
                         [&] {
                           spinUntil([&] { return service.count("GET", "/meetings/" + code + "/lobby") > 0; });
                           settlePosted();
                           QApplication::processEvents();
                         }}));
  closeWindows();

  MeetingAudio::instance().setVolume(voice->room(), QStringLiteral("cem"), 0.4);
  expectShots(saveShots({"meeting_volume_sheet",
                         pageIn,
                         {QSize(820, 560)},
                         [&] {
                           closeWindows();
                           // Cem was added to the room after Bo, so the last participant is the
                           // one whose volume was set to 0.4 above.
                           showMeetingAudioSheet(shown, voice->room(), voice->room()->remoteParticipants().last());
                           clock.advance(400);
                           QApplication::processEvents();
                         }}));
  // The choice sits in an instance shared by the whole process, and would otherwise follow into
  // later pictures and tests.
  MeetingAudio::instance().reset();

  expectShots(saveShots({"meeting_pill",
                         [&](QWidget* h) {
                           auto* pill = new MeetingReturnPill(*voice, h);
                           return pill;
                         },
                         {},
                         {}}));
}

TEST_F(MeetingPagesTest, GuestStagesShots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  code = startMeeting();
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  QPointer<GuestMeetingPage> shown;
  const auto guestPage = [&](QWidget* h) {
    auto controller = std::make_unique<GuestMeetingController>(
        code, client, [](const QString&, const RoomOptions& o) -> std::unique_ptr<MediaRoomClient> {
          auto room = std::make_unique<LoopbackMediaRoom>(o);
          // The identity comes from the options the controller passes in, so the local tile
          // belongs to the guest and not to a fixed name.
          room->setLocalIdentity(o.identity);
          return room;
        });
    // The page takes over the controller, so the steps below reach it through the page.
    shown = new GuestMeetingPage(std::move(controller), h);
    return shown.data();
  };
  expectShots(saveShots({"guest_form", guestPage, sizes, [&] { settlePosted(); }}), 2);
  expectShots(saveShots({"guest_waiting", guestPage, sizes,
                         [&] {
                           settlePosted();
                           // Nobody lets Bo in, so he stays at the waiting stage for the picture.
                           await(shown->controller().join(QStringLiteral("Bo"), true));
                         }}),
              2);
  expectShots(saveShots({"guest_call", guestPage, sizes,
                         [&] {
                           settlePosted();
                           await(shown->controller().join(QStringLiteral("Bo"), true));
                           rooms().meeting(code)->guests[shown->controller().guestId()].admitted = true;
                           clock.advance(GuestMeetingController::kPollMs);
                           // An assertion in a lambda returns from the lambda only. If the call is
                           // not reached, the failure is recorded and the rest of the test goes
                           // on.
                           ASSERT_TRUE(spinUntil([&] {
                             return shown->controller().stage() == GuestMeetingController::Stage::InCall;
                           }));
                           QApplication::processEvents();
                         }}),
              2);
  expectShots(saveShots({"guest_ended", guestPage, sizes,
                         [&] {
                           settlePosted();
                           await(shown->controller().join(QStringLiteral("Bo"), true));
                           // Same path as the admission, but the next poll finds a refusal, so the
                           // wait is for any stage other than waiting.
                           rooms().meeting(code)->guests[shown->controller().guestId()].denied = true;
                           clock.advance(GuestMeetingController::kPollMs);
                           spinUntil([&] { return shown->controller().stage() != GuestMeetingController::Stage::Waiting; });
                           QApplication::processEvents();
                         }}),
              2);
}

TEST_F(MeetingPagesTest, TheConsentSentenceWrapsBesideItsBoxAndAClickOnItTicksTheBox) {
  code = startMeeting();
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
  // A narrow window, and wide ones where the form keeps its own width.
  for (const int width : {420, 820, 1200}) {
    SCOPED_TRACE(width);
    QWidget window;
    window.resize(width, 560);
    // The window on the stack is the parent, so the page and its controller end with each width
    // and the box starts unticked again.
    auto* page = new GuestMeetingPage(std::make_unique<GuestMeetingController>(code, client, MediaRoomFactory{}), &window);
    page->setGeometry(window.rect());
    window.show();
    settlePosted();
    QApplication::processEvents();
    auto* text = page->findChild<QLabel*>(QStringLiteral("guest_meeting_consent_text"));
    auto* box = page->findChild<QCheckBox*>(QStringLiteral("guest_meeting_consent"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(box, nullptr);
    // The label wraps, so its needed height depends on the width it was given. The form must grant
    // that height, or the last lines are lost.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the sentence is cut";
    // The label's right edge, in the window's coordinates, must not pass the window: in the narrow
    // round it has to lie at 420 or less.
    EXPECT_LE(text->mapTo(&window, QPoint(text->width(), 0)).x(), window.width());
    ASSERT_FALSE(box->isChecked());
    ASSERT_TRUE(clickAsUser(text));
    EXPECT_TRUE(box->isChecked());
    // A click on the box itself has to work as well, and as the sentence has just ticked it, this
    // one must clear it.
    ASSERT_TRUE(clickAsUser(box));
    EXPECT_FALSE(box->isChecked());
  }
}

// The volume sheet's texts are white: its own dark ground shows in the light
// theme too, whatever the sheet around it paints.
TEST_F(MeetingPagesTest, TheVolumeSheetPaintsItsDarkGroundInTheLightTheme) {
  applyTheme(brandTheme(false));
  LoopbackMediaRoom room;
  QWidget host;
  // The host paints the light background, so a sheet that left its own ground unpainted would let
  // that through.
  host.setAutoFillBackground(true);
  auto* sheet = new MeetingAudioSheet(&room, ParticipantInfo{QStringLiteral("cem"), {}, false, {}, QStringLiteral("Cem")}, &host);
  host.resize(sheet->sizeHint());
  sheet->setGeometry(host.rect());
  host.show();
  QApplication::processEvents();
  const QImage picture = host.grab().toImage();
  // The theme is global. It is put back as soon as the picture is taken, as the check needs only
  // the picture.
  applyTheme(brandTheme(true));
  // The pixel lies 3 in from the left and near the bottom edge, in the margin away from texts and
  // controls, so it shows the plain ground.
  EXPECT_EQ(QColor(picture.pixel(3, picture.height() - 3)), QColor(0x1B, 0x20, 0x29));
}

// The microphone, camera and screen buttons of both bars: dark grey while
// on, red while off, and their state told to assistive technology.
TEST_F(MeetingPagesTest, TheControlButtonsAreRedWhileOffAndTellTheirState) {
  joinMeeting();
  // Built without a parent, so the unique_ptr owns it and destroys it at the end of the test,
  // before the fixture drops the session.
  std::unique_ptr<MeetingRoomPage> member(page(nullptr));
  // Compares four views of one state: the flag for the red drawing, the checked property, the
  // accessible state and a painted pixel. Its assertions leave only the lambda, so one bad button
  // does not stop the others from being checked.
  const auto checkButton = [](VoiceControlButton* b, bool on) {
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_EQ(b->drawnRed(), !on);
    EXPECT_EQ(b->isChecked(), on);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(bool(a->state().checked), on);
    // What the button paints: red while off, else not.
    const QColor middle = b->grab().toImage().pixelColor(8, b->height() / 2);
    EXPECT_EQ(middle.red() > 180 && middle.green() < 90, !on) << middle.name().toStdString();
  };
  // The button is looked up anew on each call, so no pointer to it is kept across a click.
  const auto mic = [&] { return member->findChild<VoiceControlButton*>(QStringLiteral("meeting_mic")); };
  const auto cam = [&] { return member->findChild<VoiceControlButton*>(QStringLiteral("meeting_cam")); };
  // The clicks at the end of the first round flip the microphone and the camera, so the second
  // round checks each in its other state. The screen button is not clicked and is compared with
  // the session as it stands.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    checkButton(mic(), voice->micOn());
    checkButton(cam(), voice->camOn());
    checkButton(member->findChild<VoiceControlButton*>(QStringLiteral("meeting_screen")), voice->screenOn());
    const bool micWas = voice->micOn();
    const bool camWas = voice->camOn();
    mic()->click();
    // The session and the button are both waited for, since either could change ahead of the
    // other.
    ASSERT_TRUE(spinUntil([&] { return voice->micOn() != micWas && mic()->isChecked() != micWas; }));
    cam()->click();
    ASSERT_TRUE(spinUntil([&] { return voice->camOn() != camWas && cam()->isChecked() != camWas; }));
  }
  EXPECT_EQ(member->findChild<QWidget*>(QStringLiteral("meeting_controls"))->layout()->spacing(), 14);

  // The guest's bar: on at entry, red once turned off.
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
  // The guest page has no parent and lives on the stack; it needs neither the member's page nor
  // the session.
  GuestMeetingPage guest(std::make_unique<GuestMeetingController>(
      code, client, [](const QString&, const RoomOptions& o) -> std::unique_ptr<MediaRoomClient> {
        return std::make_unique<LoopbackMediaRoom>(o);
      }));
  settlePosted();
  await(guest.controller().join(QStringLiteral("Bo"), true));
  rooms().meeting(code)->guests[guest.controller().guestId()].admitted = true;
  clock.advance(GuestMeetingController::kPollMs);
  ASSERT_TRUE(spinUntil([&] { return guest.controller().stage() == GuestMeetingController::Stage::InCall; }));
  auto* guestMic = guest.findChild<VoiceControlButton*>(QStringLiteral("guest_meeting_mic"));
  // Nothing has turned the microphone on in this test: a guest enters the call with it on and the
  // screen off.
  checkButton(guestMic, true);
  checkButton(guest.findChild<VoiceControlButton*>(QStringLiteral("guest_meeting_screen")), false);
  guestMic->click();
  ASSERT_TRUE(spinUntil([&] { return !guest.controller().micOn(); }));
  checkButton(guestMic, false);
  EXPECT_EQ(guest.findChild<QWidget*>(QStringLiteral("guest_meeting_controls"))->layout()->spacing(), 16);
}

// The note of a waiting guest comes while one waits and goes once none does
// (admitted, denied or kicked), though the service tells every change.
TEST_F(MeetingPagesTest, TheLobbyNoteShowsOnlyWhileAGuestWaits) {
  joinMeeting();
  rooms();
  QWidget window;
  window.resize(900, 600);
  MeetingRoomPage* member = page(&window);
  member->setGeometry(window.rect());
  window.show();
  closeWindows();
  // Searches the window and not just the page, so the note is found wherever in it the bar was
  // placed.
  const auto note = [&window]() -> QString {
    for (QWidget* bar : window.findChildren<QWidget*>(QStringLiteral("snackBar"))) {
      if (!bar->isVisible()) continue;
      if (auto* text = bar->findChild<QLabel*>(QStringLiteral("snackText"))) return text->text();
    }
    return {};
  };
  const auto lobbyChanged = [&] {
    // The event carries only the meeting's code. It does not say who came or went, so the page
    // must find out for itself whether someone is waiting.
    member->onGatewayEvent(GwEvent{"MEETING_LOBBY", {}, {}, QJsonObject{{"code", code}}});
  };
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
  const auto askIn = [&](const char* name) {
    await(credentials->remove("sec." + GuestMeetingController::guestKey(code)));
    auto g = std::make_unique<GuestMeetingController>(code, client, MediaRoomFactory{});
    await(g->loadInfo());
    await(g->join(QString::fromLatin1(name), true));
    return g->guestId();
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    bool noted;
  };
  // The steps capture both ids by reference, as they are known only once the guests have asked in;
  // a later step uses what an earlier one stored.
  QString bo;
  QString cem;
  // The order matters. Cem asks in after Bo was admitted, so the note must come back for a second
  // guest, and Bo is put out when nobody waits, which must not raise it again. Admit and deny take
  // the bare guest id, but kick takes the identity in the room, with "guest-" in front.
  const QList<Step> steps = {
      {"bo asks in", [&] { bo = askIn("Bo"); }, true},
      {"bo is let in", [&] { await(source()->admit(code, bo)); }, false},
      {"cem asks in", [&] { cem = askIn("Cem"); }, true},
      {"cem is turned away", [&] { await(source()->deny(code, cem)); }, false},
      {"bo is put out", [&] { await(source()->kick(code, "guest-" + bo)); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    lobbyChanged();
    // The note may come or go only after the list has been fetched, so the state is waited for and
    // not read at once.
    ASSERT_TRUE(spinUntil([&] { return (note() == L10n::t("meet_guest_waiting")) == step.noted; })) << note().toStdString();
  }
}

// The door lists who waits by the name they gave ("Misafir" without one)
// and who is in the room by their name or identity; each opening starts
// unlocked, as the lobby's reply says nothing of the lock.
TEST_F(MeetingPagesTest, TheDoorListsWhoWaitsAndWhoIsInAndOpensUnlocked) {
  joinMeeting();
  auto* room = qobject_cast<LoopbackMediaRoom*>(voice->room());
  ASSERT_NE(room, nullptr);
  // Dan is added with an empty name, so his row has to fall back to his identity.
  room->addRemote(ParticipantInfo{QStringLiteral("dan"), {}, false, {}, {}});
  // The fixed reply covers the three kinds of row: g1 gave no name, g2 gave one, and g3 is
  // admitted already and must be left out of the waiting list.
  service.on("GET", "/meetings/" + code + "/lobby",
             FakeReply::json(QJsonObject{{"guests", QJsonArray{QJsonObject{{"guestId", "g1"}},
                                                               QJsonObject{{"guestId", "g2"}, {"name", "Deniz"}},
                                                               QJsonObject{{"guestId", "g3"}, {"name", "Eda"},
                                                                           {"admitted", true}}}}}));
  QWidget window;
  window.resize(900, 600);
  window.show();
  // Reads the first label of each row with this object name, in child order, so the comparisons
  // below check the order of the rows as well as their texts.
  const auto rowsNamed = [](QWidget* sheet, const QString& name) {
    QStringList out;
    for (QWidget* row : sheet->findChildren<QWidget*>(name)) {
      if (auto* text = row->findChild<QLabel*>()) out << text->text();
    }
    return out;
  };
  // The sheet deletes itself after closing, as the isNull wait below relies on, so the pointer has
  // to notice that.
  QPointer<MeetingLobbySheet> door = showMeetingLobby(&window, *voice, source(), nullptr, code);
  ASSERT_TRUE(spinUntil([&] { return rowsNamed(door, "meeting_lobby_guest").size() == 2; }));
  EXPECT_EQ(rowsNamed(door, "meeting_lobby_guest"), (QStringList{"Misafir", "Deniz"})) << "Eda is in the call";
  EXPECT_EQ(rowsNamed(door, "meeting_lobby_participant"), (QStringList{"Bo", "Cem", "dan"}));

  auto* lock = door->findChild<QToolButton*>(QStringLiteral("meeting_lobby_lock"));
  ASSERT_NE(lock, nullptr);
  // The tooltip names what a click would do, so "meet_lock" stands for an unlocked meeting and
  // "meet_unlock" for a locked one.
  EXPECT_EQ(lock->toolTip(), L10n::t("meet_lock"));
  ASSERT_TRUE(clickAsUser(lock));
  ASSERT_TRUE(spinUntil([&] { return lock->toolTip() == L10n::t("meet_unlock"); }));
  // The tooltip is only the door's own view; this shows that the service was told as well.
  EXPECT_TRUE(rooms().meeting(code)->locked);
  door->close();
  ASSERT_TRUE(spinUntil([&] { return door.isNull(); }));

  door = showMeetingLobby(&window, *voice, source(), nullptr, code);
  lock = door->findChild<QToolButton*>(QStringLiteral("meeting_lobby_lock"));
  EXPECT_EQ(lock->toolTip(), L10n::t("meet_lock")) << "a reopened door of a locked meeting shows it open";
  // The door stays open while the session leaves its room, so its list has to follow the session
  // and end in the empty text.
  await(voice->leave());
  ASSERT_TRUE(spinUntil([&] { return door->findChild<QLabel*>(QStringLiteral("meeting_no_participants")) != nullptr; }))
      << "out of the room, nobody is listed in it";
  EXPECT_TRUE(rowsNamed(door, "meeting_lobby_participant").isEmpty());
  door->close();
}

// The door's actions: a refusal is told in the user's words (a service text
// the app knows as its text, anything else and a lost request as
// "error_occurred"); a kick names the participant's identity; "meet_end"
// asks nothing and leaves the room whatever the service answers.
TEST_F(MeetingPagesTest, TheDoorTellsRefusalsKicksByIdentityAndItsEndAlwaysLeaves) {
  joinMeeting();
  // The lobby's answer is fixed, so g1 is listed as waiting on each reload and the admit button is
  // there for all three refusals.
  service.on("GET", "/meetings/" + code + "/lobby",
             FakeReply::json(QJsonObject{{"guests", QJsonArray{QJsonObject{{"guestId", "g1"}, {"name", "Deniz"}}}}}));
  QWidget window;
  window.resize(900, 600);
  window.show();
  QPointer<MeetingLobbySheet> door = showMeetingLobby(&window, *voice, source(), nullptr, code);
  // Looks inside the door itself, because the refusal must be readable on the sheet where the
  // button was pressed.
  const auto note = [&]() -> QString {
    for (QWidget* bar : door->findChildren<QWidget*>(QStringLiteral("snackBar"))) {
      if (!bar->isVisible()) continue;
      if (auto* text = bar->findChild<QLabel*>(QStringLiteral("snackText"))) return text->text();
    }
    return {};
  };
  ASSERT_TRUE(spinUntil([&] { return door->findChild<QToolButton*>(QStringLiteral("meeting_admit")) != nullptr; }));
  struct Refusal {
    const char* name;
    FakeReply reply;
    QString says;
  };
  const QList<Refusal> refusals = {
      {"a text the app knows", FakeReply::error("no permission", 403), L10n::t("no_perm")},
      {"a text it does not know", FakeReply::error("not the host", 403), L10n::t("error_occurred")},
      {"no answer", FakeReply::dropped(), L10n::t("error_occurred")},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    service.on("POST", "/meetings/" + code + "/admit", r.reply);
    ASSERT_TRUE(clickAsUser(door->findChild<QToolButton*>(QStringLiteral("meeting_admit"))));
    EXPECT_TRUE(spinUntil([&] { return note() == r.says; })) << note().toStdString();
    // The service's own state must not change either: on a refusal the guest stays outside.
    EXPECT_FALSE(rooms().meeting(code)->guests.value(QStringLiteral("g1")).admitted);
  }

  // Earlier requests are dropped from the log, so that the count of one below can mean this kick
  // alone.
  service.clearLog();
  QToolButton* kickCem = nullptr;
  for (QWidget* row : door->findChildren<QWidget*>(QStringLiteral("meeting_lobby_participant"))) {
    // The row is found by the shown name "Cem", while the request must carry the identity "cem".
    // The two differ in case, so sending the name would be noticed.
    if (row->findChild<QLabel*>()->text() == QStringLiteral("Cem")) kickCem = row->findChild<QToolButton*>("meeting_kick");
  }
  ASSERT_NE(kickCem, nullptr);
  ASSERT_TRUE(clickAsUser(kickCem));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/meetings/" + code + "/kick") == 1; }));
  EXPECT_EQ(service.requestsTo("POST", "/meetings/" + code + "/kick").first().jsonObject().value("identity").toString(),
            QStringLiteral("cem"));

  // The end is refused on purpose. The door must close and the session must leave its room all the
  // same, after exactly one request.
  service.on("POST", "/meetings/" + code + "/end", FakeReply::error("not the host", 403));
  ASSERT_TRUE(clickAsUser(door->findChild<QWidget*>(QStringLiteral("meeting_lobby_end"))));
  // Two outcomes count as closed: the sheet is deleted already, or it is hidden and waiting for
  // that.
  EXPECT_TRUE(spinUntil([&] { return door.isNull() || !door->isVisible(); })) << "the door stayed open";
  EXPECT_FALSE(voice->inMeeting()) << "a refused end kept the user in the room";
  EXPECT_EQ(voice->room(), nullptr);
  EXPECT_EQ(service.count("POST", "/meetings/" + code + "/end"), 1);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->isVisible() && w->objectName() == QLatin1String("meeting_end_dialog")) << "the door's end asked";
  }
}

// The leave sheet's ways out: handing over with nobody let in keeps the user
// in; handing over to a guest who is in, or ending after saying yes, leaves
// the room and closes the page; saying no to the end changes nothing.
TEST_F(MeetingPagesTest, TheLeaveSheetHandsOverOrEndsOnlyWhenItCan) {
  struct Case {
    const char* name;
    bool guestIn;
    const char* row;
    const char* dialog;  // the dialog the row opens, "" for none
    const char* answer;  // the button pressed in it
    const char* asked;   // the request sent, "" for none
    bool left;
    QString says;
  };
  const QList<Case> cases = {
      {"hand over with nobody in", false, "meeting_hand_over", "", "", "", false, L10n::t("meet_handover_nobody")},
      {"hand over, then cancel", true, "meeting_hand_over", "meeting_handover_dialog", "meeting_handover_cancel", "",
       false, {}},
      {"hand over to Bo", true, "meeting_hand_over", "meeting_handover_dialog", "meeting_handover_guest", "/chair",
       true, L10n::t("meet_handover_done")},
      {"end, then no", false, "meeting_end", "meeting_end_dialog", "meeting_end_cancel", "", false, {}},
      {"end, then yes", false, "meeting_end", "meeting_end_dialog", "meeting_end_confirm", "/end", true, {}},
  };
  // Each case starts a meeting of its own through joinMeeting, which replaces both code and voice,
  // so nothing done in one case reaches the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joinMeeting();
    if (c.guestIn) {
      // The guest is put in as already admitted, since only someone who was let in can be handed
      // the meeting.
      rooms().meeting(code)->guests.insert(QStringLiteral("g1"), MeetingGuest{QStringLiteral("g1"), QStringLiteral("Bo"), true});
    }
    // Starting and joining the meeting sent requests as well; from here on the log holds only what
    // the page and the leave sheet send.
    service.clearLog();
    QWidget window;
    window.resize(900, 600);
    MeetingRoomPage* member = page(&window);
    member->setGeometry(window.rect());
    // The spy has to exist before the first click, or a signal sent early would be missed.
    QSignalSpy closed(member, &MeetingRoomPage::backRequested);
    window.show();
    settlePosted();
    closeWindows();
    ASSERT_TRUE(clickAsUser(member->findChild<QWidget*>(QStringLiteral("meeting_leave"))));
    QWidget* row = nullptr;
    // The row is stored by the condition itself, so it is set once the wait succeeds. Visibility
    // is part of the condition because a click needs a shown row.
    ASSERT_TRUE(spinUntil([&] { return (row = window.findChild<QWidget*>(QLatin1String(c.row))) && row->isVisible(); }));
    clock.advance(400);  // the sheet has slid up
    ASSERT_TRUE(clickAsUser(row));
    // Tests the first character, so an empty string means that the row opens no dialog.
    if (*c.dialog) {
      QWidget* dialog = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (dialog = shownWindow(QLatin1String(c.dialog))) != nullptr; }));
      if (c.guestIn) {
        QStringList names;
        for (auto* b : dialog->findChildren<QPushButton*>(QStringLiteral("meeting_handover_guest"))) names << b->text();
        // The list must offer exactly the one admitted guest, and not the other people in the room
        // such as Cem.
        EXPECT_EQ(names, QStringList{"Bo"});
      }
      ASSERT_TRUE(clickAsUser(dialog->findChild<QPushButton*>(QLatin1String(c.answer))));
    }
    if (c.left) {
      ASSERT_TRUE(spinUntil([&] { return closed.size() == 1; })) << "the page stays";
    } else {
      // Where a note is expected there is nothing to wait for here, as its text is checked further
      // down. Otherwise the wait is for the dialog to go.
      ASSERT_TRUE(spinUntil([&] { return !c.says.isEmpty() || shownWindow(QLatin1String(c.dialog)) == nullptr; }));
      // One more round trip on the same client: what the page sent before
      // it has arrived by its end.
      await(source()->mine());
      settlePosted();
    }
    EXPECT_EQ(voice->inMeeting(), !c.left);
    EXPECT_EQ(closed.size(), c.left ? 1 : 0);
    const QString path = "/meetings/" + code + QLatin1String(c.asked);
    // The two routes are added up, so a case that expects "/chair" also fails if "/end" was sent
    // with it, and a cancelled case fails on either.
    EXPECT_EQ(service.count("POST", "/meetings/" + code + "/chair") + service.count("POST", "/meetings/" + code + "/end"),
              *c.asked ? 1 : 0);
    if (*c.asked) {
      ASSERT_EQ(service.count("POST", path), 1);
      // The new host is named by guest id alone; neither the name nor the identity in the room is
      // part of the body.
      if (c.guestIn) EXPECT_EQ(service.last("POST", path)->jsonObject(), (QJsonObject{{"guestId", "g1"}}));
    }
    if (!c.says.isEmpty()) {
      ASSERT_TRUE(spinUntil([&] { return snackOn(window) == c.says; })) << snackOn(window).toStdString();
    }
    closeWindows();
    // The page refers to the session that the next case replaces, so it must be gone before then.
    delete member;
  }
}

// The service's word that the meeting is over is taken for this meeting
// only: the user hears why, leaves the room, and the page closes.
TEST_F(MeetingPagesTest, OnlyThisMeetingsEndClosesItsPage) {
  // The first two reasons have texts of their own, while "ended" gives the general one.
  const QList<std::pair<QString, QString>> reasons = {
      {QStringLiteral("expired"), L10n::t("meet_ended_expired")},
      {QStringLiteral("empty"), L10n::t("meet_ended_empty")},
      {QStringLiteral("ended"), L10n::t("meet_ended")},
  };
  for (const auto& [reason, says] : reasons) {
    SCOPED_TRACE(reason.toStdString());
    joinMeeting();
    QWidget window;
    window.resize(900, 600);
    MeetingRoomPage* member = page(&window);
    member->setGeometry(window.rect());
    QSignalSpy closed(member, &MeetingRoomPage::backRequested);
    window.show();
    settlePosted();
    closeWindows();
    for (const char* other : {"MEETING_ENDED", "MEETING_ENDING"}) {
      // Both events carry all the fields the page might read, so the code is the only thing that
      // can make it ignore them.
      member->onGatewayEvent(GwEvent{other, {}, {}, QJsonObject{{"code", "zzz-zzzz-zzz"}, {"reason", reason}, {"secondsLeft", 30}}});
    }
    settlePosted();
    EXPECT_TRUE(voice->inMeeting()) << "another meeting's end";
    EXPECT_EQ(member->endingText(), QString()) << "another meeting's countdown";
    EXPECT_EQ(snackOn(window), QString());
    member->onGatewayEvent(GwEvent{"MEETING_ENDED", {}, {}, QJsonObject{{"code", code}, {"reason", reason}}});
    // Read without waiting, so the note must be up by the time the handler returns. Leaving the
    // room takes longer and is waited for below.
    EXPECT_EQ(snackOn(window), says);
    ASSERT_TRUE(spinUntil([&] { return closed.size() == 1; }));
    EXPECT_FALSE(voice->inMeeting());
    delete member;
  }
}

// A meeting whose room could not be reached shows why, with "retry"; the
// retry joins again through the service and then shows the room.
TEST_F(MeetingPagesTest, ARoomNotReachedSaysWhyAndRetryJoinsAgain) {
  code = startMeeting();
  // The factory reads this flag by reference each time it makes a room, so changing it later
  // decides the fate of the retry. No join may be started once the test has returned, as the flag
  // is gone by then.
  bool reachable = false;
  voice = std::make_unique<VoiceSession>(nullptr, [&reachable](const RoomOptions& o) {
    auto room = std::make_unique<LoopbackMediaRoom>(o);
    room->setLocalIdentity(QStringLiteral("ada"));
    if (!reachable) room->failConnect(QStringLiteral("no route to the media server"));
    return room;
  });
  await(voice->joinMeeting("t", "loopback://media/meeting:" + code, false, "meeting:" + code, "Meeting", "ada", code,
                           link()));
  // The failed room stays with the session until the next teardown.
  ASSERT_TRUE(voice->room() == nullptr || !voice->room()->isConnected());
  QWidget window;
  window.resize(900, 600);
  MeetingRoomPage* member = page(&window);
  member->setGeometry(window.rect());
  window.show();
  settlePosted();
  closeWindows();
  auto* notConnected = member->findChild<QWidget*>(QStringLiteral("meeting_not_connected"));
  ASSERT_NE(notConnected, nullptr);
  ASSERT_TRUE(spinUntil([&] { return notConnected->isVisible(); }));
  auto* why = member->findChild<QLabel*>(QStringLiteral("meeting_status_text"));
  EXPECT_FALSE(voice->status().isEmpty());
  // The page shows the session's own status text, so the reason is not made up a second time in
  // the page.
  EXPECT_EQ(why->text(), voice->status());
  EXPECT_TRUE(member->findChild<QWidget*>(QStringLiteral("meeting_close"))->isVisible());
  // The pill is on the stack but has the window as its parent. Declared after the window, it is
  // destroyed first and takes itself off the parent's list, so it is not deleted twice.
  MeetingReturnPill pill(*voice, &window);
  EXPECT_FALSE(pill.shown()) << "the page is open";

  // Switched before the click, as the retry makes its new room with the flag as it is at that
  // moment.
  reachable = true;
  service.clearLog();
  ASSERT_TRUE(clickAsUser(member->findChild<QWidget*>(QStringLiteral("meeting_retry"))));
  ASSERT_TRUE(spinUntil([&] { return voice->room() && voice->room()->isConnected(); })) << "the retry joined nothing";
  // Exactly one join request shows that the retry asks the service again and does not just
  // reconnect with the old address.
  EXPECT_EQ(service.count("POST", "/meetings/" + code + "/join"), 1);
  EXPECT_EQ(voice->meetingCode(), code);
  auto* room = member->findChild<QWidget*>(QStringLiteral("meeting_room"));
  ASSERT_TRUE(spinUntil([&] { return room->isVisible(); }));
  EXPECT_FALSE(notConnected->isVisible());
}

// A meeting whose room was not reached, its page closed, has nothing to
// return to: no pill, until a join gets through.
TEST_F(MeetingPagesTest, NoPillReturnsToARoomNotReached) {
  code = startMeeting();
  bool reachable = false;
  voice = std::make_unique<VoiceSession>(nullptr, [&reachable](const RoomOptions& o) {
    auto room = std::make_unique<LoopbackMediaRoom>(o);
    room->setLocalIdentity(QStringLiteral("ada"));
    if (!reachable) room->failConnect(QStringLiteral("no route to the media server"));
    return room;
  });
  // Used twice with the same arguments, so only the flag makes the difference between the failed
  // join and the good one.
  const auto join = [&] {
    await(voice->joinMeeting("t", "loopback://media/meeting:" + code, false, "meeting:" + code, "Meeting", "ada",
                             code, link()));
  };
  join();
  // The session counts as in a meeting although its room failed. The pill therefore cannot go by
  // inMeeting alone and must look at the connection too.
  ASSERT_TRUE(voice->inMeeting());
  QWidget window;
  window.resize(900, 600);
  // No page is built in this test, so an open page cannot be the reason for the pill staying away.
  auto* pill = new MeetingReturnPill(*voice, &window);
  window.show();
  settlePosted();
  EXPECT_FALSE(pill->shown());

  reachable = true;
  join();
  ASSERT_TRUE(voice->room() && voice->room()->isConnected());
  // The pill is read right after the join, without spinning, so it has to follow the session's
  // change by itself and at once.
  EXPECT_TRUE(pill->shown());
}

TEST_F(MeetingPagesTest, TheLastWarningBeforeTheEndIsOnRed) {
  joinMeeting();
  QWidget window;
  window.resize(900, 600);
  MeetingRoomPage* member = page(&window);
  member->setGeometry(window.rect());
  window.show();
  closeWindows();
  // The two values stand on either side of the limit: 91 s must give the ordinary ground, 90 s the
  // red one.
  for (const int left : {91, 90}) {
    SCOPED_TRACE(left);
    member->onGatewayEvent(GwEvent{"MEETING_ENDING", {}, {}, QJsonObject{{"code", code}, {"secondsLeft", left}}});
    QWidget* bar = nullptr;
    // Keeps the last visible bar among the children, as the second warning may find the first one
    // still there.
    for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("snackBar"))) bar = w->isVisible() ? w : bar;
    ASSERT_NE(bar, nullptr);
    // The sample is taken 6 pixels from the left edge, before the text begins. Red here means a
    // red part above 200 with green below 100.
    const QColor ground = bar->grab().toImage().pixelColor(6, bar->height() / 2);
    EXPECT_EQ(ground.red() > 200 && ground.green() < 100, left <= 90) << ground.name().toStdString();
  }
}

// "Link copied" shows on the page, not on the link dialog's buttons.
TEST_F(MeetingPagesTest, CopyingTheLinkLeavesTheDialogsButtonsUncovered) {
  joinMeeting();
  QWidget window;
  window.resize(900, 600);
  MeetingRoomPage* member = page(&window);
  member->setGeometry(window.rect());
  window.show();
  closeWindows();
  member->showShareDialog();
  QWidget* dialog = shownWindow(QStringLiteral("meeting_share_dialog"));
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QPushButton*>(QStringLiteral("meeting_copy"))->click();
  EXPECT_EQ(QApplication::clipboard()->text(), link());
  // Hidden notes count too: the dialog must hold no note at all, as one there would lie over its
  // buttons.
  EXPECT_TRUE(dialog->findChildren<QWidget*>(QStringLiteral("snackBar")).isEmpty()) << "the note lies on the dialog";
  EXPECT_FALSE(window.findChildren<QWidget*>(QStringLiteral("snackBar")).isEmpty());
}

TEST_F(MeetingPagesTest, ALongNameInTheVolumeSheetEndsInAnEllipsis) {
  LoopbackMediaRoom room;
  QWidget host;
  const QString longName = QString(120, QLatin1Char('W'));
  auto* sheet = new MeetingAudioSheet(&room, ParticipantInfo{QStringLiteral("cem"), {}, false, {}, longName}, &host);
  // The minimum width is what a layout must grant. If the full name counted in it, the sheet would
  // grow with the name and nothing would be cut.
  EXPECT_LE(sheet->minimumSizeHint().width(), 420) << "the name widens the sheet";
  host.resize(420, sheet->sizeHint().height());
  sheet->setGeometry(host.rect());
  host.show();
  QApplication::processEvents();
  auto* name = sheet->findChild<ElidedLabel*>(QStringLiteral("meeting_audio_name"));
  ASSERT_NE(name, nullptr);
  // The label keeps the full name as its text and shortens only what it draws, which is why
  // shownLines is checked separately.
  EXPECT_EQ(name->text(), longName);
  ASSERT_FALSE(name->shownLines().isEmpty());
  // 0x2026 is the single ellipsis character, not three dots.
  EXPECT_TRUE(name->shownLines().first().endsWith(QChar(0x2026)));
  EXPECT_LE(name->geometry().right(), host.width());
}

// The service's refusal of an empty name, in the guest's language.
TEST_F(MeetingPagesTest, TheServicesRefusalOfAnEmptyNameIsTranslated) {
  code = startMeeting();
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  std::shared_ptr<HttpClient> client(buildSessionlessClient(options));
  for (const char* lang : {"en", "de", "tr"}) {
    SCOPED_TRACE(lang);
    // The language is set before the page is built, so the page's texts and the error both come
    // out in it.
    L10n::setLang(QString::fromLatin1(lang));
    GuestMeetingPage guest(std::make_unique<GuestMeetingController>(code, client, MediaRoomFactory{}));
    settlePosted();
    // The name is two spaces: not an empty string, but nothing remains of it once trimmed. The
    // refusal has to come back as the app's own text.
    await(guest.controller().join(QStringLiteral("  "), true));
    auto* error = guest.findChild<QLabel*>(QStringLiteral("guest_meeting_error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), L10n::t("err_name_required"));
    // Checked in English too, where a translated text and the service's raw words could most
    // easily be taken for one another.
    EXPECT_NE(error->text(), "name required");
  }
  // The language is global and would otherwise stay Turkish for the tests that follow.
  L10n::setLang(QStringLiteral("en"));
}

// The tiles' round buttons say what they do to a screen reader, the volume
// badge of another's tile too (it had no name at all).
TEST_F(MeetingPagesTest, TheTileButtonsHaveNames) {
  joinMeeting();
  std::unique_ptr<MeetingRoomPage> member(page(nullptr));
  member->resize(900, 600);
  member->show();
  closeWindows();
  // Ada, Bo and Cem give three tiles, and each has a pin. The volume badge is only on the two
  // others, as nobody sets a volume for themselves.
  const struct {
    const char* button;
    const char* key;
    int count;
  } cases[] = {{"meeting_tile_pin", "toggle_pin", 3}, {"meeting_tile_volume", "volume", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    int shown = 0;
    for (QToolButton* b : member->findChildren<QToolButton*>(QString::fromLatin1(c.button))) {
      // Buttons that exist but are hidden are left out, so the counts are those of the buttons a
      // user can reach.
      if (!b->isVisible()) continue;
      ++shown;
      EXPECT_EQ(b->accessibleName().toStdString(), L10n::t(QString::fromLatin1(c.key)).toStdString());
    }
    EXPECT_EQ(shown, c.count);
  }
}
