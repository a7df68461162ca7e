/*
 * Here the menu on another member's chip is tested from the joined voice page down to what reaches
 * the service. A test opens the page, sends the chip a context-menu event, triggers an entry and
 * then follows it through a dialog, a request body and the snack bar that reports the outcome.
 * Replies are scripted before the entry is chosen, and since dialogs and answers arrive through
 * the event loop, the tests wait for them instead of reading at once. The labels, the volume sheet
 * and the stage and local-mute entries are checked along the way.
 */
#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/domain/page/voice_member_menu.h"
#include "features/voice/voice/presentation/views/voice_member_menu.h"
#include "features/voice/voice/presentation/views/voice_volume_sheet.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QJsonArray>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

class VoiceMemberMenuTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  void TearDown() override {
    // The page was handed the session and the gateway by reference and address, so it has to go,
    // deferred deletes included, before the base class takes those down.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  VoiceChannelPage* openJoined(bool isStage = false) {
    // Set before the page is built, because the page joins the channel by itself and the room is
    // filled during that join.
    prepareRoom = [](LoopbackMediaRoom& room) {
      room.addRemote(remote(QStringLiteral("alice"), {}, {audioTrack("a-mic")}));
    };
    VoiceChannelPage::Params p;
    p.channelId = QStringLiteral("vc1");
    p.channelName = QStringLiteral("General");
    p.username = QStringLiteral("bob");
    p.token = QStringLiteral("tok-b");
    p.isStage = isStage;
    auto* page = new VoiceChannelPage(std::move(p), *voice, &gateway, window.get());
    page->resize(window->size());
    page->show();
    // An expectation and not an assertion, since GoogleTest's `ASSERT_` macros need a function
    // that returns nothing.
    EXPECT_TRUE(spinUntil([&] { return voice->statusKey() == QLatin1String("connected"); }));
    settle();
    return page;
  }
  QMenu* openMenu(VoiceChannelPage* page, const QString& name) {
    // Null comes back both when the chip is missing and when it opens no menu, so a test that
    // expects no menu should also make sure the chip is there.
    QWidget* chip = page->findChild<QWidget*>("voiceChip_" + name);
    if (!chip) return nullptr;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), chip->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(chip, &event);
    return page->findChild<QMenu*>("voiceMemberMenu");
  }
  static QStringList values(QMenu* menu) {
    QStringList out;
    // Cuts the 10 characters of "voiceMenu_" off the name, so "voiceMenu_lmute" becomes "lmute".
    // Separators appear as "-", which lets one list check both order and grouping.
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName().mid(10));
    return out;
  }
  // Finds the dialog whether it is a window of its own or a child of one. It does not ask whether
  // the dialog is visible, so one that was closed but not yet deleted can still be returned.
  static QDialog* confirmDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = w->findChild<QDialog*>("confirmActionDialog")) return d;
      if (w->objectName() == "confirmActionDialog") return qobject_cast<QDialog*>(w);
    }
    return nullptr;
  }
  QString snackText() const {
    // Several bars can exist at once; the last child is the one added last. An empty text means
    // that none has been shown.
    const auto bars = window->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  void choose(QMenu* menu, const char* value) {
    QAction* action = menu->findChild<QAction*>(QStringLiteral("voiceMenu_") + value);
    // This leaves only `choose` itself: the test goes on after a missing entry, and its next wait
    // then fails too.
    ASSERT_NE(action, nullptr) << value;
    action->trigger();
    // Triggering the action from code does not close the menu as a click would.
    menu->close();
  }

  std::unique_ptr<QWidget> window;
};

TEST_F(VoiceMemberMenuTest, OtherMembersHaveTheMenuAndTheUserHasNone) {
  VoiceChannelPage* page = openJoined();
  EXPECT_EQ(openMenu(page, "bob"), nullptr);
  // Also shows that the user's own chip exists, so the null menu above does not come from a failed
  // search.
  EXPECT_FALSE(page->findChild<QWidget*>("voiceChip_bob")->findChild<QToolButton*>("voiceChipMenu"));
  auto* dots = page->findChild<QWidget*>("voiceChip_alice")->findChild<QToolButton*>("voiceChipMenu");
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->accessibleName(), t("member_menu"));
  QMenu* menu = openMenu(page, "alice");
  ASSERT_NE(menu, nullptr);
  // The full order matters to other tests, which reach entries by position: "vmove" stands at
  // index 9, and a stage adds its entry right behind it.
  EXPECT_EQ(values(menu),
            (QStringList{"profile", "dm", "volume", "lmute", "-", "srvmute", "srvdeafen", "srvunmute", "vkick", "vmove", "-", "report"}));
}

TEST(VoiceMemberMenuEntries, VolumePercentagesRoundHalvesAwayFromZero) {
  struct Case {
    double factor;
    int percent;
  };
  // 0.005 is half a percent and goes up to 1, while 0.004 is 0.4 percent and goes down to 0.
  for (const Case& c : {Case{1.0, 100}, Case{1.35, 135}, Case{0.005, 1}, Case{0.004, 0}, Case{2.0, 200}}) {
    EXPECT_EQ(voiceVolumePercent(c.factor), c.percent) << c.factor;
  }
  VoiceMenuSubject sharing{"alice"};
  sharing.volume = 1.35;
  // Having a screen volume is what adds the extra entry. It comes right after the voice volume, at
  // index 3, where "lmute" stands without it.
  sharing.screenAudioVolume = 0.5;
  const QList<VoiceMenuEntry> entries = voiceMemberMenuEntries(sharing);
  EXPECT_EQ(entries[2].label, QStringLiteral("🔊 ") + t("volume") + " (135%)");
  EXPECT_EQ(entries[3].value, "screenvolume");
  EXPECT_EQ(entries[3].label, QStringLiteral("🖥️ ") + t("screen_audio") + " (50%)");
}

// The volume sheet applies each step at once and saves when it closes, as
// keys and the wheel never release the slider.
TEST_F(VoiceMemberMenuTest, TheVolumeSheetAppliesAtOnceAndSavesOnClose) {
  // The map is static and outlives the test, so it is emptied here for a start at 100% and again
  // at the end for the tests that follow.
  AppSettings::userVolume.clear();
  VoiceChannelPage* page = openJoined();
  choose(openMenu(page, "alice"), "volume");
  auto* sheet = window->findChild<VoiceVolumeSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("voiceVolumeHeader")->text(), "alice — 100%");
  // `isVisibleTo` asks whether the button would show along with the sheet, so the answer does not
  // depend on the sheet being on screen.
  EXPECT_FALSE(sheet->findChild<QPushButton*>("voiceVolumeReset")->isVisibleTo(sheet));
  auto* slider = sheet->findChild<QSlider*>("voiceVolumeSlider");
  slider->setFocus();
  // Seven key presses of 5 points each take the volume from 100 to 135 percent.
  for (int i = 0; i < 7; ++i) QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(sheet->findChild<QLabel*>("voiceVolumeHeader")->text(), "alice — 135%");
  // The new value is already in the settings map and on the member's track in the room, though
  // nothing has been stored yet.
  EXPECT_DOUBLE_EQ(AppSettings::userVolume.value("alice", 1.0), 1.35);
  ASSERT_TRUE(room()->trackVolume("a-mic").has_value());
  EXPECT_DOUBLE_EQ(*room()->trackVolume("a-mic"), 1.35);
  EXPECT_TRUE(sheet->findChild<QPushButton*>("voiceVolumeReset")->isVisibleTo(sheet));
  // The stored entries are joined only to search them for the name; their exact form is not
  // checked here.
  EXPECT_FALSE(Prefs::store()->getStringList("userVolume").value_or(QStringList()).join(",").contains("alice"));
  // Deleting runs the save at once, with no wait for a deferred delete. The pointer must not be
  // used after this.
  delete sheet;  // the sheet closed
  EXPECT_TRUE(Prefs::store()->getStringList("userVolume").value_or(QStringList()).join(",").contains("alice"));
  AppSettings::userVolume.clear();
}

TEST_F(VoiceMemberMenuTest, AStageAddsTheSpeakerEntryByTheSpeakerList) {
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"alice"}}}));
  VoiceChannelPage* page = openJoined(true);
  // The speaker list has to be loaded before the menu opens, as it decides between "promote" and
  // "demote".
  await(voice->syncStage());
  ASSERT_TRUE(voice->stageSpeakers().contains("alice"));
  QMenu* menu = openMenu(page, "alice");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(values(menu).mid(values(menu).size() - 3), (QStringList{"demote", "-", "report"}));
  service.on("POST", "/voice/stage", FakeReply::json(QJsonObject{}));
  // Changed before the choice is made, because the list is read again after the demotion. With the
  // old reply the member would stay a speaker and the wait below would run out.
  service.on("GET", "/voice/stage/list", FakeReply::json(QJsonObject{{"speakers", QJsonArray{}}}));
  choose(menu, "demote");
  ASSERT_TRUE(spinUntil([&] { return !voice->stageSpeakers().contains("alice"); }));
  const QJsonObject body = service.last("POST", "/voice/stage")->jsonObject();
  EXPECT_EQ(body.value("action").toString(), "demote");
  EXPECT_EQ(body.value("username").toString(), "alice");
  // Index 9 is "vmove" and index 10 the stage entry, which now offers the opposite action.
  EXPECT_EQ(values(openMenu(page, "alice")).mid(9, 2), (QStringList{"vmove", "promote"}));
}

TEST_F(VoiceMemberMenuTest, LocalMuteFlipsAndTheChipShowsIt) {
  VoiceChannelPage* page = openJoined();
  choose(openMenu(page, "alice"), "lmute");
  EXPECT_TRUE(voice->isLocallyMuted("alice"));
  settle();
  // Opened again because the check is on a newly built menu, whose label must now offer to undo
  // the mute.
  QMenu* again = openMenu(page, "alice");
  EXPECT_EQ(again->findChild<QAction*>("voiceMenu_lmute")->text(), QStringLiteral("🔊 ") + t("local_unmute"));
}

TEST_F(VoiceMemberMenuTest, ProfileAndMessageGoToThePage) {
  VoiceChannelPage* page = openJoined();
  QSignalSpy profiles(page, &VoiceChannelPage::profileRequested);
  QSignalSpy pushes(page, &VoiceChannelPage::pushRequested);
  choose(openMenu(page, "alice"), "profile");
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0][0].toString(), "alice");
  EXPECT_EQ(profiles[0][1].toString(), "vc1");
  VoiceMemberMenu* menu = page->findChild<VoiceMemberMenu*>();
  // Called directly, since no member in the room has such a name. The space becomes %20 and the
  // slash %2F; left as it is, the slash would split the name into two parts of the path.
  menu->choose("dm", "a b/c");
  ASSERT_EQ(pushes.size(), 1);
  EXPECT_EQ(pushes[0][0].toString(), "/dm/a%20b%2Fc");
}

// Mute and deafen ask first with the action word as sent; unmute goes at
// once. Only a refusal reads "no permission"; a time-out or no reply is a
// failure of its own.
TEST_F(VoiceMemberMenuTest, ModerationAsksSendsAndSaysWhatCameOfIt) {
  struct Case {
    const char* value;
    const char* action;
    FakeReply reply;
    QString shown;
  };
  // Each row gives the menu entry, the action word expected in the dialog and the body, the reply,
  // and the text shown afterwards. The 403 alone leads to the permission text; the 408 and the
  // dropped connection share the general one.
  const std::vector<Case> cases = {
      {"srvmute", "mute", FakeReply::json(QJsonObject{}), "alice: 'mute' " + t("applied_w")},
      {"srvdeafen", "deafen", FakeReply::error("no", 403), t("no_perm")},
      {"srvunmute", "unmute", FakeReply::error("slow", 408), t("error_short")},
      {"srvmute", "mute", FakeReply::dropped(), t("error_short")},
  };
  VoiceChannelPage* page = openJoined();
  // A running total and not a fixed number, since a dropped request may reach the service more
  // than once.
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    service.on("POST", "/voice/mod", c.reply);
    choose(openMenu(page, "alice"), c.value);
    if (QString(c.action) != "unmute") {
      QDialog* dialog = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (dialog = confirmDialog()) != nullptr; }));
      EXPECT_EQ(dialog->findChild<QLabel*>("confirmMessage")->text(), QStringLiteral("alice: ") + c.action + "?");
      // The dialog is open and the total has not moved, so asking sends nothing yet.
      EXPECT_EQ(service.count("POST", "/voice/mod"), sent);
      QTest::mouseClick(dialog->findChild<QPushButton*>("confirmOk"), Qt::LeftButton);
    }
    // A lost reply may be sent again by the client; each case sends at least once.
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/mod") > sent; }));
    const QJsonObject body = service.last("POST", "/voice/mod")->jsonObject();
    EXPECT_EQ(body.value("action").toString(), c.action);
    EXPECT_EQ(body.value("username").toString(), "alice");
    EXPECT_TRUE(spinUntil([&] { return snackText() == c.shown; })) << snackText().toStdString();
    // Taken after the outcome is shown, so that repeats of this case's request are not counted for
    // the next.
    sent = service.count("POST", "/voice/mod");
  }
}

// A member can be moved to any voice or stage channel of the user's guilds
// but the one they are in.
TEST_F(VoiceMemberMenuTest, MovingOffersTheVoiceChannelsOfEveryGuild) {
  auto channel = [](const char* id, const char* name, const char* kind) {
    return QJsonObject{{"id", id}, {"name", name}, {"kind", kind}};
  };
  // Of the four channels two should be offered: "vc1" is where the member already is and "t1" is a
  // text channel, which leaves "vc2" and the stage "st" in the other guild.
  service.on("GET", "/guilds",
             FakeReply::json(QJsonArray{
                 QJsonObject{{"id", "g1"}, {"name", "One"},
                             {"channels", QJsonArray{channel("vc1", "Here", "voice"), channel("t1", "chat", "text"),
                                                     channel("vc2", "Lobby", "voice")}}},
                 QJsonObject{{"id", "g2"}, {"name", "Two"}, {"channels", QJsonArray{channel("st", "Talks", "stage")}}}}));
  service.on("POST", "/voice/signal", FakeReply::json(QJsonObject{}));
  VoiceChannelPage* page = openJoined();
  choose(openMenu(page, "alice"), "vmove");
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "voiceMoveDialog" && w->isVisible()) dialog = qobject_cast<QDialog*>(w);
    }
    return dialog != nullptr;
  }));
  EXPECT_EQ(dialog->findChild<QLabel*>("voiceMoveTitle")->text(), "alice " + t("move_where"));
  QStringList options;
  // Takes every push button in the dialog, so the comparison also fails if a channel too many is
  // offered. The guild's name stands before the channel's to tell apart channels of different
  // guilds.
  for (auto* b : dialog->findChildren<QPushButton*>()) options << b->objectName() + "=" + b->text();
  EXPECT_EQ(options, (QStringList{QStringLiteral("voiceMove_vc2=One › 🔊 Lobby"), QStringLiteral("voiceMove_st=Two › 🔊 Talks")}));
  QTest::mouseClick(dialog->findChild<QPushButton*>("voiceMove_st"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/signal") == 1; }));
  const QJsonObject body = service.last("POST", "/voice/signal")->jsonObject();
  EXPECT_EQ(body.value("action").toString(), "move");
  EXPECT_EQ(body.value("target").toString(), "st");
  EXPECT_EQ(body.value("username").toString(), "alice");
  EXPECT_TRUE(spinUntil([&] { return snackText() == "alice " + t("moving_w"); }));
}

TEST_F(VoiceMemberMenuTest, AReportIsSentOnlyFromItsButtonWithTheTrimmedDescription) {
  service.on("POST", "/reports", FakeReply::json(QJsonObject{{"ok", true}}));
  VoiceChannelPage* page = openJoined();
  auto reportDialog = [] {
    QDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // The visibility check matters for the second report below: the cancelled dialog may still
      // exist and must not be taken for the new one.
      if (w->objectName() == "voiceReportDialog" && w->isVisible()) found = qobject_cast<QDialog*>(w);
    }
    return found;
  };
  choose(openMenu(page, "alice"), "report");
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = reportDialog()) != nullptr; }));
  EXPECT_EQ(dialog->findChild<QLabel*>("voiceReportTitle")->text(), "alice " + t("report_word"));
  EXPECT_EQ(dialog->findChild<QComboBox*>("voiceReportCategory")->currentData().toString(), "harassment");
  QTest::mouseClick(dialog->findChild<QPushButton*>("voiceReportCancel"), Qt::LeftButton);
  // Gives a request sent by mistake the time to arrive; a count of 0 straight after the click
  // would mean little.
  drain();
  EXPECT_EQ(service.count("POST", "/reports"), 0);

  choose(openMenu(page, "alice"), "report");
  ASSERT_TRUE(spinUntil([&] { return (dialog = reportDialog()) != nullptr; }));
  // Moves away from the preselected "harassment", so the "spam" in the body shows that the choice
  // is read when the report is sent.
  dialog->findChild<QComboBox*>("voiceReportCategory")->setCurrentIndex(5);
  // The spaces at both ends must be gone from the body, which expects just "shouting".
  dialog->findChild<QLineEdit*>("voiceReportDescription")->setText("  shouting  ");
  QTest::mouseClick(dialog->findChild<QPushButton*>("voiceReportSend"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/reports") == 1; }));
  const QJsonObject body = service.last("POST", "/reports")->jsonObject();
  EXPECT_EQ(body.value("reportedUsername").toString(), "alice");
  EXPECT_EQ(body.value("category").toString(), "spam");
  EXPECT_EQ(body.value("description").toString(), "shouting");
  EXPECT_EQ(body.value("channelId").toString(), "vc1");
  EXPECT_TRUE(spinUntil([&] { return snackText() == t("report_sent2"); }));
}

TEST_F(VoiceMemberMenuTest, ACancelledDisconnectSendsNothing) {
  service.on("POST", "/voice/signal", FakeReply::json(QJsonObject{}));
  VoiceChannelPage* page = openJoined();
  choose(openMenu(page, "alice"), "vkick");
  QDialog* dialog = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (dialog = confirmDialog()) != nullptr; }));
  EXPECT_EQ(dialog->findChild<QLabel*>("confirmMessage")->text(), t("kick_from_voice") + " (alice)?");
  QTest::mouseClick(dialog->findChild<QPushButton*>("confirmCancel"), Qt::LeftButton);
  // As with the report, the zero below counts only once pending work has run.
  drain();
  EXPECT_EQ(service.count("POST", "/voice/signal"), 0);

  choose(openMenu(page, "alice"), "vkick");
  // Checked for visibility here because `confirmDialog` may still find the cancelled dialog, and a
  // click on its button would not confirm the new one.
  ASSERT_TRUE(spinUntil([&] { return (dialog = confirmDialog()) != nullptr && dialog->isVisible(); }));
  QTest::mouseClick(dialog->findChild<QPushButton*>("confirmOk"), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/voice/signal") == 1; }));
  // The entry is called "vkick" in the menu but goes out as "disconnect" on the signal path, not
  // as a moderation action.
  EXPECT_EQ(service.last("POST", "/voice/signal")->jsonObject().value("action").toString(), "disconnect");
  EXPECT_TRUE(spinUntil([&] { return snackText() == "alice " + t("action_sent"); }));
}

}  // namespace

namespace {

TEST_F(VoiceMemberMenuTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  // Joins without a page, as the menu and the sheet take the session directly and need no chip to
  // open from.
  joinVc1();
  expectShots(saveShots({"voice_member_menu",
                         [this](QWidget* host) {
                           auto* menu = new VoiceMemberMenu(host, *voice, QStringLiteral("vc1"), true);
                           QMenu* shown = menu->open(QStringLiteral("alice"), host->mapToGlobal(QPoint(10, 10)));
                           // The next picture's window would close and delete it.
                           shown->setAttribute(Qt::WA_DeleteOnClose, false);
                           return shown;
                         },
                         {}, {}}));
  expectShots(saveShots({"voice_volume_sheet",
                         [this](QWidget* host) {
                           return new VoiceVolumeSheet(VoiceVolumeSheet::Kind::Voice, QStringLiteral("alice"), *voice, host);
                         },
                         {QSize(640, 180)}, {}}));
}

}  // namespace
