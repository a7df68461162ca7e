// Renders every category of the settings page for a look by eye. Runs only
// when TAVRUNE_SHOTS_DIR names a folder.
#include "app/tavrune_app.h"
#include "shared/desktop/key_labels.h"
#include "features/home/settings/presentation/controllers/profile_section_controller.h"
#include "features/home/settings/presentation/sections/two_factor_flow.h"
#include "features/account/account/account_providers.h"

#include "features/home/settings/settings_page_env.h"
#include "shared/view_shots.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Fills the service and the settings with sample data, so that the categories have something to
// show in place of the empty replies the base fixture scripts.
class SettingsPageShots : public SettingsPageEnv {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is rendered without
    // a folder. TearDown still runs.
    ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
    service.on("GET", "/users/profile",
               FakeReply::json(QJsonObject{{"statusText", "🎮 playing"}, {"bio", "Chess and coffee."}, {"pronouns", "she/her"},
                                           {"avatarColor", "#EB459E"},
                                           {"connections", QJsonArray{QJsonObject{{"type", "github"}, {"name", "ada"}},
                                                                      QJsonObject{{"type", "steam"}, {"name", "ada_s"}}}}}));
    service.on("GET", "/account/safety", FakeReply::json(QJsonObject{{"safetyMode", true}}));
    service.on("GET", "/notifications/quiet",
               FakeReply::json(QJsonObject{{"quiet", QJsonObject{{"enabled", true}, {"start", 1320}, {"end", 420}, {"tz", "Europe/Istanbul"}}},
                                           {"zones", QJsonArray{QJsonObject{{"tz", "Europe/Istanbul"}, {"offset", 180}}}},
                                           {"activeNow", true}}));
    AppSettings::notifKeywords = {"raid", "boss"};
    AppSettings::keybinds.insert("mute", "ctrl+shift+0x6d");
    AppSettings::keyLabelLookup = logicalKeyLabel;
    AppSettings::ptt = true;
    AppSettings::joinSound = "/uploads/join.mp3";
    // The base fixture lists no camera, which would leave the video choice without a device.
    cameras = {{"c1", "Webcam", MediaDeviceKind::VideoInput}};
  }
  void TearDown() override {
    // The settings are reset before they are applied, so that the application goes back to the
    // defaults and not to the values used for the pictures.
    AppSettings::resetForTesting();
    L10n::resetForTesting();
    TavruneApp::applyAppSettings();
  }
};

}  // namespace

// Ten categories at two sizes each make twenty pictures.
TEST_F(SettingsPageShots, EveryCategory) {
  const QStringList keys{"profile_h", "appearance", "settings_personal", "notifications", "audio_video",
                         "shortcuts", "account", "feedback_title", "server_section", "app_section"};
  for (const QString& key : keys) {
    // The last part spins for its full 100 ms, because its condition never holds; this gives
    // pending events time to run.
    ShotSpec spec{QStringLiteral("settings_") + key,
                  [this, key](QWidget* host) -> QWidget* {
                    // The host widget is the parent and owns the page. The fixture's own page
                    // member stays null here, so find() and selectCategory() cannot be used.
                    auto* p = new SettingsPage(QStringLiteral("tok"), QStringLiteral("ada"), *container, scriptedDevices(), host);
                    // Waits for the page and the profile, or the picture would show them still
                    // loading. The result is not checked: after 3000 ms the work goes on
                    // regardless.
                    spinUntil([p] { return !p->loading() && p->profile()->loaded(); }, 3000);
                    const int index = int(p->categoryKeys().indexOf(key));
                    p->categories()->select(index);
                    return p;
                  },
                  {QSize(820, 560), QSize(1400, 900)},
                  [] { spinUntil([] { return false; }, 100); }};
    expectShots(saveShots(spec), 2);
  }
}

TEST_F(SettingsPageShots, SignedOutAndTwoFactorDialogs) {
  ShotSpec out{QStringLiteral("settings_signed_out"),
               [this](QWidget* host) -> QWidget* {
                 // With neither token nor user no profile is awaited, and the page is returned as
                 // soon as it is built.
                 auto* p = new SettingsPage(std::nullopt, std::nullopt, *container, scriptedDevices(), host);
                 return p;
               },
               {QSize(820, 560)},
               {}};
  expectShots(saveShots(out));
  auto account = read(accountControllerProvider);
  ShotSpec setup{QStringLiteral("settings_twofa_setup"),
                 [account](QWidget* host) -> QWidget* {
                   // The secret and the address are handed in directly, so the picture needs no
                   // setup request.
                   auto* d = new TwoFactorSetupDialog(*account, "JBFHX9CSUMMI2IFV",
                                                      "otpauth://totp/Tavrune:ada?secret=JBFHX9CSUMMI2IFV&issuer=Tavrune", host);
                   // show() returns at once, while exec() would block until the dialog closed and
                   // there would be nothing left to picture.
                   d->show();
                   return d;
                 },
                 {},
                 {}};
  expectShots(saveShots(setup));
}
