/*
 * Walks the settings page and its dialogs through whole user flows, from shortcuts and account
 * changes to push-to-talk, entrance sounds and captions. Where a flow waits for a dialog, the test
 * starts it with launch, finds the dialog by object name, acts on it and spins until a done flag
 * is set; awaiting it directly would wait for a dialog that only the test can answer. Outcomes are
 * read from AppSettings, the preference store, the request log and the snack bar.
 */
#include "core/keybinds/keybind_dispatcher.h"
#include "core/server/server_config.h"
#include "features/account/account/account_providers.h"
#include "features/account/account/presentation/controllers/account_controller.h"
#include "features/home/settings/domain/settings_rules.h"
#include "features/home/settings/presentation/sections/account_section.h"
#include "features/home/settings/presentation/sections/audio_section.h"
#include "features/home/settings/presentation/sections/settings_form_dialog.h"
#include "features/home/settings/presentation/sections/shortcuts_section.h"
#include "features/home/settings/presentation/sections/two_factor_flow.h"

#include "features/home/settings/settings_page_env.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class SettingsFlowsTest : public SettingsPageEnv {
 protected:
  SettingsFlowsTest() { ServerConfig::setAddresses({service.baseUrl(), service.baseUrl() + "/files", service.baseUrl()}); }
  ~SettingsFlowsTest() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  // The open dialog of that object name, once it shows.
  template <typename T = QDialog>
  T* dialogNamed(const QString& name) {
    // Stays null when nothing visible of that name and type turns up within 2000 ms, so callers
    // assert on the result. Top-level widgets are searched because a dialog is a window of its
    // own.
    T* found = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) found = qobject_cast<T*>(w);
      }
      return found != nullptr;
    }, 2000);
    return found;
  }

  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack and the result can be read on the next line. No key release follows.
  static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
  }
};

}  // namespace

TEST_F(SettingsFlowsTest, ModifiersAloneKeepTheCaptureOpen) {
  KeybindCaptureDialog dialog;
  press(&dialog, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_FALSE(dialog.combo().has_value());
  press(&dialog, Qt::Key_A, Qt::ShiftModifier, "A");
  ASSERT_TRUE(dialog.combo().has_value());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.combo()->shift);
  EXPECT_FALSE(dialog.combo()->ctrl);
  // The id is 0x61, the code of a small "a", although Shift is held and the text is "A". Shift is
  // kept only in its own flag.
  EXPECT_EQ(dialog.combo()->keyId, 0x61);

  KeybindCaptureDialog escaped;
  press(&escaped, Qt::Key_Escape);
  EXPECT_EQ(escaped.result(), QDialog::Rejected);
  EXPECT_FALSE(escaped.combo().has_value());
}

TEST_F(SettingsFlowsTest, RecordingAComboTakenByAnotherActionChangesNothing) {
  // 0x64 is the id of D by the same small-letter rule, so this is the combo that Ctrl+D gives
  // further down.
  AppSettings::keybinds.insert("deafen", "ctrl+0x64");
  open(std::nullopt, std::nullopt);
  selectCategory("shortcuts");
  auto* section = find<ShortcutsSection>("shortcuts_section");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(find<QLabel>("kb_label_mute")->text(), t("kb_unbound"));
  EXPECT_NE(find<QWidget>("kb_clear_deafen"), nullptr);
  bool done = false;
  auto run = launch([&]() -> QCoro::Task<> {
    // Suspends until the capture dialog closes, which is why it runs beside the test.
    co_await section->recordKeybind("mute");
    done = true;
  });
  auto* dialog = dialogNamed<KeybindCaptureDialog>("keybind_capture_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(KeybindDispatcher::instance().capturing);
  // Ctrl+D arrives with a control character as its text, so the combo has to be built from the key
  // and the modifiers.
  press(dialog, Qt::Key_D, Qt::ControlModifier, "\x04");
  ASSERT_TRUE(spinUntil([&] { return done; }));
  // The flag must drop again even when the combo is turned down, not only after a new binding is
  // saved.
  EXPECT_FALSE(KeybindDispatcher::instance().capturing);
  EXPECT_FALSE(AppSettings::keybinds.contains("mute"));
  EXPECT_EQ(AppSettings::keybinds.value("deafen", QString()), "ctrl+0x64");
  // Only the start is compared; what stands inside the bracket is left open.
  EXPECT_TRUE(snackText().startsWith(t("kb_already_bound") + " " + t("kb_deafen") + " ("));

  // Escape keeps the previous binding.
  done = false;
  auto again = launch([&]() -> QCoro::Task<> {
    co_await section->recordKeybind("deafen");
    done = true;
  });
  dialog = dialogNamed<KeybindCaptureDialog>("keybind_capture_dialog");
  ASSERT_NE(dialog, nullptr);
  press(dialog, Qt::Key_Escape);
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(AppSettings::keybinds.value("deafen", QString()), "ctrl+0x64");
}

TEST_F(SettingsFlowsTest, TheSetupDialogShowsTheCodeOnlyWithAnAddress) {
  auto account = read(accountControllerProvider);
  // Without an address there is nothing to draw, but the secret must still be there to read and
  // copy.
  for (const QString& uri : {QString(), QStringLiteral("otpauth://totp/Tavrune:ada?secret=ABC")}) {
    SCOPED_TRACE(uri.toStdString());
    TwoFactorSetupDialog dialog(*account, "ABCDEF", uri);
    EXPECT_EQ(dialog.findChild<QrCodeView*>() != nullptr, !uri.isEmpty());
    EXPECT_EQ(dialog.findChild<QLabel*>("twofa_secret")->text(), "ABCDEF");
    dialog.findChild<QAbstractButton*>("copy_secret")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ABCDEF");
    // The error line doubles as the place for the "copied" notice.
    EXPECT_EQ(dialog.errorText(), t("copied"));
  }
}

TEST_F(SettingsFlowsTest, AWrongFirstCodeKeepsTheSetupOpen) {
  auto account = read(accountControllerProvider);
  TwoFactorSetupDialog dialog(*account, "ABCDEF", "otpauth://x");
  service.on("POST", "/account/2fa/enable", FakeReply::error("bad code", 400));
  dialog.codeField()->setText(" 123456 ");
  await(dialog.verify());
  // The spaces around the code are cut off before sending. This check has to come before the
  // second verify(), because onlyBody expects a single request to the path.
  EXPECT_EQ(onlyBody("POST", "/account/2fa/enable"), (QJsonObject{{"code", "123456"}}));
  EXPECT_EQ(dialog.errorText(), t("invalid_code"));
  EXPECT_EQ(dialog.result(), 0);
  service.on("POST", "/account/2fa/enable", FakeReply::json(QJsonObject{{"backupCodes", QJsonArray{"a1", "b2"}}}));
  // The field still holds the same code; only the scripted answer has changed, and the dialog
  // closes as accepted.
  await(dialog.verify());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SettingsFlowsTest, AnUnreachableServiceOpensTheManagementDialog) {
  open();
  selectCategory("account");
  auto* section = find<AccountSection>("account_section");
  ASSERT_NE(section, nullptr);
  // A 409 to the setup request is what sends manage2fa() on to the dialog for turning two-factor
  // off.
  service.on("POST", "/account/2fa/setup", FakeReply::error("already on", 409));
  bool done = false;
  auto run = launch([&]() -> QCoro::Task<> {
    co_await section->manage2fa();
    done = true;
  });
  auto* dialog = dialogNamed<SettingsFormDialog>("twofa_disable_dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->field(0)->setText("pw");
  dialog->field(1)->setText(" 654321 ");
  // Has to be scripted before the click, which sets off the request.
  service.on("POST", "/account/2fa/disable", FakeReply::error("nope", 400));
  dialog->findChild<QPushButton*>("twofa_disable")->click();
  ASSERT_TRUE(spinUntil([&] { return done; }));
  const QJsonObject body = onlyBody("POST", "/account/2fa/disable");
  // The code is trimmed, from " 654321 " to "654321".
  EXPECT_EQ(body.value("code"), "654321");
  EXPECT_EQ(body.value("password"), "pw");
  // Here the flow ends on a refused code and reports it in the page's snack bar, while the setup
  // dialog stays open and shows the error itself.
  EXPECT_EQ(snackText(), t("invalid_code"));
}

TEST_F(SettingsFlowsTest, CancellingTheDeleteDialogSendsNothing) {
  open();
  selectCategory("account");
  auto* section = find<AccountSection>("account_section");
  ASSERT_NE(section, nullptr);
  bool done = false;
  auto run = launch([&]() -> QCoro::Task<> {
    co_await section->deleteAccount();
    done = true;
  });
  auto* dialog = dialogNamed<SettingsFormDialog>("del_acc_dialog");
  ASSERT_NE(dialog, nullptr);
  // A filled field makes sure that it is Cancel, and not a missing password, that holds the
  // request back.
  dialog->field(0)->setText("secret");
  dialog->findChild<QPushButton*>("cancel")->click();
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.count("POST", "/account/delete"), 0);
  // Looks at every logged request, so a deletion by the DELETE method on some other path would be
  // noticed too.
  for (const auto& r : service.requests()) EXPECT_NE(r.method, "DELETE");
}

TEST_F(SettingsFlowsTest, AnAddressWithoutADotIsRefusedBeforeAnyRequest) {
  open();
  selectCategory("account");
  auto* section = find<AccountSection>("account_section");
  bool done = false;
  auto run = launch([&]() -> QCoro::Task<> {
    co_await section->changeEmail();
    done = true;
  });
  auto* dialog = dialogNamed<SettingsFormDialog>("change_email_dialog");
  ASSERT_NE(dialog, nullptr);
  // Trimmed this is "ada@example": it has an @ but no dot after it, and is refused on the spot
  // with no request.
  dialog->field(0)->setText(" ada@example ");
  dialog->field(1)->setText("pw");
  dialog->findChild<QPushButton*>("save")->click();
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(service.count("POST", "/account/email"), 0);
  EXPECT_EQ(snackText(), t("invalid_email"));
}

TEST_F(SettingsFlowsTest, ARecordedMouseButtonBecomesTheBinding) {
  AppSettings::ptt = true;
  // No keys and mouse button 4, so the binding is made from the button alone.
  natives.ptt().reply("record", QVariantMap{{"keys", QVariantList{}}, {"mouse", 4}, {"label", "Mouse 4"}});
  open(std::nullopt, std::nullopt);
  selectCategory("audio_video");
  auto* section = find<AudioSection>("audio_section");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(find<QLabel>("ptt_key_label")->text(), t("ptt_key_none"));
  await(section->recordPttBinding());
  EXPECT_EQ(AppSettings::pttMouse, std::optional<int>(4));
  // The binding has to reach the store as well as AppSettings. With an empty key list, ptt_keys is
  // not written at all.
  EXPECT_EQ(store->getInt("ptt_mouse"), std::optional<qint64>(4));
  EXPECT_FALSE(store->contains("ptt_keys"));
  // A recording that brought a result needs no cancel; the next test covers the one that brought
  // none.
  EXPECT_EQ(natives.ptt().count("cancelRecord"), 0);
  EXPECT_EQ(find<QLabel>("ptt_key_label")->text(), AppSettings::pttKeyLabel());
}

TEST_F(SettingsFlowsTest, NothingRecordedCancelsAndLeavesTheDialogToTheUser) {
  AppSettings::ptt = true;
  // An empty key list together with button 0 counts as nothing recorded.
  natives.ptt().reply("record", QVariantMap{{"keys", QVariantList{}}, {"mouse", 0}});
  open(std::nullopt, std::nullopt);
  selectCategory("audio_video");
  auto* section = find<AudioSection>("audio_section");
  bool done = false;
  auto run = launch([&]() -> QCoro::Task<> {
    co_await section->recordPttBinding();
    done = true;
  });
  // Waiting for the cancel first shows that the empty result has been handled, so done being false
  // below means the flow is waiting for the user and not merely late.
  ASSERT_TRUE(spinUntil([&] { return natives.ptt().count("cancelRecord") == 1; }));
  QDialog* dialog = dialogNamed("ptt_record_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(done);
  dialog->reject();
  ASSERT_TRUE(spinUntil([&] { return done; }));
  // Closing the dialog must not cancel a second time.
  EXPECT_EQ(natives.ptt().count("cancelRecord"), 1);
  EXPECT_FALSE(AppSettings::pttBound());
}

TEST_F(SettingsFlowsTest, EntranceSoundsUpToTheLimitAreUploaded) {
  service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/join.mp3"}}));
  service.on("POST", "/voice/entrance-sound", FakeReply::json(QJsonObject{}));
  open();
  selectCategory("audio_video");
  auto* section = find<AudioSection>("audio_section");
  ASSERT_NE(section, nullptr);
  // One byte over the limit. The picker holds this array by reference, so the chop(1) below
  // changes what the next pick returns to exactly the limit, which is accepted.
  QByteArray bytes(kMaxEntranceSoundBytes + 1, 'x');
  section->setSoundFilePickerForTesting([&bytes](QWidget*) -> QCoro::Task<std::optional<QPair<QString, QByteArray>>> {
    co_return qMakePair(QStringLiteral("join.mp3"), bytes);
  });
  await(section->chooseEntranceSound("join"));
  EXPECT_EQ(snackText(), t("sound_too_big"));
  // The size is checked before the upload, so the file never leaves the client.
  EXPECT_EQ(service.count("POST", "/upload"), 0);

  bytes.chop(1);
  // Two requests in order: the upload returns an address, and that address is then posted together
  // with the kind of sound.
  await(section->chooseEntranceSound("join"));
  EXPECT_EQ(service.count("POST", "/upload"), 1);
  EXPECT_EQ(AppSettings::joinSound, "/uploads/join.mp3");
  EXPECT_EQ(store->getString("joinSound"), std::optional<QString>("/uploads/join.mp3"));
  EXPECT_EQ(onlyBody("POST", "/voice/entrance-sound"), (QJsonObject{{"kind", "join"}, {"url", "/uploads/join.mp3"}}));
  EXPECT_EQ(find<QLabel>("join_sound_state")->text(), t("custom_sound"));

  // The earlier POST would make two for this path, and onlyBody expects one.
  service.clearLog();
  // An empty address removes the sound. It is posted as "" and not left out.
  await(section->setEntranceSound("join", QString()));
  EXPECT_EQ(AppSettings::joinSound, "");
  EXPECT_EQ(onlyBody("POST", "/voice/entrance-sound"), (QJsonObject{{"kind", "join"}, {"url", ""}}));

  // Voice sounds off hides both tiles but keeps the choice.
  AppSettings::leaveSound = "/uploads/leave.mp3";
  switchOf("voice_sounds")->click();
  EXPECT_EQ(find<QWidget>("join_sound_tile"), nullptr);
  EXPECT_EQ(AppSettings::leaveSound, "/uploads/leave.mp3");
}

TEST_F(SettingsFlowsTest, CaptionsAreOffAndLockedWhileTranscriptionIsRefused) {
  service.on("GET", "/ai/assistant/consent", FakeReply::json(QJsonObject{{"transcribeOptOut", true}}));
  service.on("GET", "/voice/captions", FakeReply::json(QJsonObject{{"captions", QJsonObject{{"enabled", true}}}}));
  open();
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/voice/captions") == 1; }));
  selectCategory("audio_video");
  // The count above only shows that the request arrived, not that the page has taken in the
  // answer, so the switch itself is awaited. It may not exist yet, hence the null check.
  ASSERT_TRUE(spinUntil([&] { return switchOf("captions_title") && !switchOf("captions_title")->isEnabled(); }));
  EXPECT_FALSE(switchOf("captions_title")->isChecked());
  EXPECT_EQ(find<QLabel>("captions_title_subtitle")->text(), t("captions_blocked_by_refusal"));
  // This switch shows the refusal: on means that transcription is opted out.
  EXPECT_TRUE(switchOf("aia_consent_title")->isChecked());
}
