/*
 * Drives the server settings page as a user would, by clicks and dialogs, against a fake HTTP
 * service, and checks the JSON it posts, the message it shows and the guild data it keeps
 * afterwards. The fixture registers successful answers and points the server addresses at the fake
 * service; a test then sets its own replies, opens the page and acts through the helpers. Replies
 * the page loads from must be set before it is opened, because opening also empties the request
 * log. A picked file has to be set before a button that asks for one is pressed. The final test
 * renders pictures of the page and its dialogs instead.
 */
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"

#include "core/app_kernel/l10n.h"
#include "core/image_metadata/image_fixtures.h"
#include "core/server/server_config.h"
#include "core/uploads/multipart_reader.h"
#include "shared/crop/image_crop_dialog.h"
#include "shared/pictures/picture_cache.h"
#include "shared/pictures/picture_cache_provider.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_profile_dialogs.h"
#include "features/community/guilds/data/models/guild_model.h"
#include "features/home/shell/home_shell_env.h"
#include "shared/uploads/pick_and_upload.h"
#include "shared/view_shots.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/toggle_switch.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The page's starting entity and the guild list reply are both built from this object, so they
// agree at the start. Tests compare against its texts and flags, for example "Old text", "Be
// kind." and public being false, so a change here changes their expectations.
QJsonObject profileGuildJson() {
  return QJsonObject{{"id", "g1"},
                     {"name", "Guild"},
                     {"myRole", "owner"},
                     {"description", "Old text"},
                     {"inviteCode", "old-code"},
                     {"public", false},
                     {"rules", "Be kind."},
                     {"screeningEnabled", false},
                     {"channels", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "chat"}, {"kind", "text"}}}}};
}

// Encodes in memory: the buffer writes straight into bytes and has to be open for writing before
// the image is saved to it.
QByteArray profilePng() {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::cyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The owner's settings page over the stand-in, on its overview.
class ServerSettingsProfileTest : public HomeShellEnv {
 protected:
  // Each of these calls succeeds by default with an empty 204, so a test only registers a path
  // again when it wants a refusal or a delayed answer.
  ServerSettingsProfileTest() {
    for (const char* path : {"/guilds/description", "/guilds/vanity", "/guilds/public", "/guilds/rules", "/guilds/images",
                             "/guilds/emojis/create", "/guilds/stickers/create", "/guilds/soundboard/create",
                             "/guilds/emojis/delete", "/guilds/stickers/delete", "/guilds/soundboard/delete"}) {
      service.on("POST", path, FakeReply::empty(204));
    }
    // The upload answer is the same whatever was sent, which is why the create and image tests can
    // expect "/uploads/picked" in the request that follows.
    service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/picked"}}));
    // Uploads go to the API base: the stand-in.
    ServerConfig::setAddresses({service.baseUrl(), service.baseUrl() + "/files", service.baseUrl()});
  }
  // The addresses and the file picker are global, not part of the fixture, so they are put back
  // here or the next test would inherit them. The page is destroyed in this body, while the base
  // class and its container still exist.
  ~ServerSettingsProfileTest() override {
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    setUploadFilePickerForTesting({});
    page.reset();
  }

  // Builds the page from the same guild the service lists, selects the category by its key and
  // waits for the loading to settle. The log is cleared last, so request counts in a test start
  // from zero and leave out the initial loads.
  void openPage(const QString& category = "srv_overview") {
    const QJsonObject guild = profileGuildJson();
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guild}));
    page = std::make_unique<ServerSettingsPage>(GuildModel::fromJson(guild).toEntity(), "tok", *container);
    page->resize(900, 600);
    page->categories()->select(int(page->categoryKeys().indexOf(category)));
    page->show();
    settle();
    service.clearLog();
  }

  // Sends a real mouse click, which works on tiles that are plain widgets without a click()
  // method. A failed ASSERT here returns from this helper only; the calling test goes on.
  void tap(const char* tile) {
    auto* w = page->findChild<QWidget*>(tile);
    ASSERT_NE(w, nullptr) << tile;
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Waits for a dialog to appear, since it may open some event loop turns after the click. Only
  // visible ones count, because a closed dialog of the same name can still be a child of the
  // window. The result is null when the wait runs out, so callers check it before use.
  QDialog* dialogNamed(const char* name) const {
    QDialog* found = nullptr;
    spinUntil([&] {
      for (auto* d : page->window()->findChildren<QDialog*>(name)) {
        if (d->isVisible()) found = d;
      }
      return found != nullptr;
    });
    return found;
  }
  // Needs a non-null dialog that has the named button. Settling afterwards lets the request and
  // its answer be handled before the caller checks anything.
  void finish(QDialog* dialog, const char* button) {
    dialog->findChild<QPushButton*>(button)->click();
    settle();
  }
  // An empty string means that no message is visible; hidden labels are skipped, which is what
  // clearSnacks() relies on.
  QString snack() const {
    for (auto* label : page->findChildren<QLabel*>("snackText")) {
      if (label->isVisible()) return label->text();
    }
    return QString();
  }
  // Hides the labels rather than deleting them, as the page still owns them. Without this, a
  // message from an earlier step could satisfy the next check.
  void clearSnacks() {
    for (auto* label : page->findChildren<QLabel*>("snackText")) label->hide();
  }
  // The vanity dialog saved with `code`; answers the code it opened with.
  QString saveVanity(const QString& code) {
    tap("srv_vanity_tile");
    QDialog* dialog = dialogNamed("vanity_dialog");
    // ASSERT macros need a function returning void, so a missing dialog is reported through the
    // returned text instead.
    if (!dialog) return "no dialog";
    auto* field = dialog->findChild<QLineEdit*>("vanity_field");
    // Read before the new code overwrites the field, because the caller wants to know what the
    // dialog opened with.
    const QString opened = field->text();
    field->setText(code);
    finish(dialog, "vanity_ok");
    return opened;
  }
  // The file the picker hands over next.
  void pickFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the bytes, so the page reads the whole file.
    f.close();
    // The path is captured by value because the picker runs after this function has returned. It
    // stays installed until replaced, so later adds in the same test pick the same file again.
    setUploadFilePickerForTesting([path](QWidget*) -> QCoro::Task<QString> { co_return path; });
  }
  // Names the asset in the name prompt that `button` opens.
  void addNamed(const char* button, const QString& name) {
    // Settling does not guarantee that a successful add is complete; callers wait for the list
    // reload that follows it.
    page->findChild<QPushButton*>(button)->click();
    QDialog* prompt = dialogNamed("text_prompt");
    ASSERT_NE(prompt, nullptr);
    prompt->findChild<QLineEdit*>("text_prompt_field")->setText(name);
    prompt->findChild<QPushButton*>("text_prompt_ok")->click();
    settle();
  }
  QStringList chipLabels(const char* group) const {
    QStringList out;
    auto* box = page->findChild<QWidget*>(group);
    // A missing group and a hidden one both give an empty list, so a test that cares about the
    // difference checks visibility itself.
    if (!box || !box->isVisibleTo(page.get())) return out;
    for (auto* label : box->findChildren<QLabel*>("srv_asset_chip_label")) out << label->text();
    return out;
  }

  // Holds the picked files and removes them with the fixture, so their paths are valid for one
  // test only.
  QTemporaryDir dir;
  std::unique_ptr<ServerSettingsPage> page;
};

}  // namespace

TEST_F(ServerSettingsProfileTest, VanityCodesGoAsTypedWhenWellFormedAndAnyRefusalReadsCodeTaken) {
  openPage();
  // "Ab-9" eight times is 32 characters, the longest code accepted; one more "x" makes 33 and is
  // refused. Its mixed case also shows that the code is posted without being lowered.
  const QString longest = QStringLiteral("Ab-9").repeated(8);
  struct Case {
    QString code;
    bool sent;
    QString snackKey;  // empty: no message
  };
  // The order matters: longest is the last code accepted, and the checks after the loop expect the
  // dialog, the label and the guild to hold it. The refused codes after it must leave it in place.
  const QList<Case> cases{
      {"ab", true, "invite_updated"},
      {longest, true, "invite_updated"},
      {"a", false, "invalid_vanity"},
      {longest + "x", false, "invalid_vanity"},
      {"bad_code", false, "invalid_vanity"},
      {"two words", false, "invalid_vanity"},
      {QString::fromUtf8("çarşı"), false, "invalid_vanity"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    // Log and messages are cleared for each case, so the count is 0 or 1 for this code alone and
    // an old message cannot be taken for a new one.
    service.clearLog();
    clearSnacks();
    saveVanity(c.code);
    EXPECT_EQ(service.count("POST", "/guilds/vanity"), c.sent ? 1 : 0);
    if (c.sent) {
      EXPECT_EQ(service.last("POST", "/guilds/vanity")->jsonObject(), (QJsonObject{{"guildId", "g1"}, {"code", c.code}}));
    }
    EXPECT_EQ(snack(), c.snackKey.isEmpty() ? QString() : L10n::t(c.snackKey));
  }
  // A 429 means too many requests, not a code in use, yet the page is expected to answer every
  // refusal here with the same "code_taken" text.
  service.on("POST", "/guilds/vanity", FakeReply::error("slow down", 429));
  clearSnacks();
  EXPECT_EQ(saveVanity("fresh-one"), longest) << "the dialog opens with the last saved code";
  EXPECT_EQ(snack(), L10n::t("code_taken"));
  EXPECT_EQ(page->findChild<QLabel*>("srv_vanity_line")->text(), "invite/" + longest);
  EXPECT_EQ(page->guild().inviteCode(), longest);
}

// Each dialog opens from what the service last accepted, so saving again
// never puts an older text back; a refused save leaves the copy alone.
TEST_F(ServerSettingsProfileTest, DescriptionAndRulesDialogsReopenFromWhatWasSaved) {
  openPage();
  tap("srv_description_tile");
  QDialog* dialog = dialogNamed("description_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("description_field")->toPlainText(), "Old text");
  // Two spaces are trimmed away, so the request carries an empty description: clearing the text is
  // a valid save.
  dialog->findChild<QPlainTextEdit*>("description_field")->setPlainText("  ");
  finish(dialog, "description_ok");
  EXPECT_EQ(service.last("POST", "/guilds/description")->jsonObject(),
            (QJsonObject{{"guildId", "g1"}, {"description", ""}}));
  EXPECT_EQ(snack(), L10n::t("saved"));
  // Registered only after the first save, which therefore succeeded with the default 204; the next
  // save meets the refusal.
  service.on("POST", "/guilds/description", FakeReply::error("nope", 403));
  tap("srv_description_tile");
  dialog = dialogNamed("description_dialog");
  ASSERT_NE(dialog, nullptr);
  // Empty, not "Old text": the dialog reads the saved copy and not the data the page was opened
  // with.
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("description_field")->toPlainText(), "");
  dialog->findChild<QPlainTextEdit*>("description_field")->setPlainText("Refused");
  finish(dialog, "description_ok");
  EXPECT_EQ(snack(), L10n::t("error_short"));
  EXPECT_EQ(page->guild().description(), "");

  // The rules tile belongs to another category, which has to be selected before the tile can be
  // clicked.
  page->categories()->select(int(page->categoryKeys().indexOf("rules_screening")));
  QApplication::processEvents();
  // Removes the error left by the refused description; otherwise the later check for no message
  // would find it.
  clearSnacks();
  tap("srv_rules_tile");
  dialog = dialogNamed("rules_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("rules_field")->toPlainText(), "Be kind.");
  EXPECT_FALSE(dialog->findChild<ToggleSwitch*>("rules_screening_switch")->isChecked());
  // The surrounding spaces are expected to be trimmed, so " No spam. " is posted and reopened as
  // "No spam.". The switch goes out in the same request as the text.
  dialog->findChild<QPlainTextEdit*>("rules_field")->setPlainText(" No spam. ");
  dialog->findChild<ToggleSwitch*>("rules_screening_switch")->click();
  finish(dialog, "rules_ok");
  EXPECT_EQ(service.last("POST", "/guilds/rules")->jsonObject(),
            (QJsonObject{{"guild", "g1"}, {"rules", "No spam."}, {"screeningEnabled", true}}));
  EXPECT_EQ(snack(), QString()) << "a saved rule set shows no message";
  tap("srv_rules_tile");
  dialog = dialogNamed("rules_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("rules_field")->toPlainText(), "No spam.");
  EXPECT_TRUE(dialog->findChild<ToggleSwitch*>("rules_screening_switch")->isChecked());
  finish(dialog, "rules_cancel");
}

TEST_F(ServerSettingsProfileTest, DiscoveryMovesAtOnceWaitsDisabledAndGoesBackOnFailure) {
  openPage();
  auto* toggle = page->findChild<ToggleSwitch*>("srv_discovery_switch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isChecked());
  // A held reply leaves the request unanswered, so the state between click and answer can be
  // examined.
  service.on("POST", "/guilds/public", FakeReply::held());
  toggle->click();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_FALSE(toggle->isEnabled());
  EXPECT_EQ(service.last("POST", "/guilds/public")->jsonObject(), (QJsonObject{{"guild", "g1"}, {"public", true}}));
  // Calls the page directly because the disabled switch would ignore a click. This checks the
  // page's own guard: the count stays at 1 while the first request is pending.
  page->togglePublic(false);
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/public"), 1) << "one change at a time";
  service.releaseHeld(FakeReply::error("down", 500));
  settle();
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_EQ(snack(), L10n::t("error_short"));

  // From here the service accepts, and the same switch goes on and off again. Messages are not
  // cleared in between, so each new one has to take the place of the one before.
  service.on("POST", "/guilds/public", FakeReply::empty(204));
  toggle->click();
  settle();
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(snack(), L10n::t("discovery_on"));
  toggle->click();
  settle();
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(snack(), L10n::t("discovery_off"));
}

TEST_F(ServerSettingsProfileTest, ChipsShowEachListAndNoGroupWhenItIsEmpty) {
  // Set before the page opens, because the chips are built from these loads. The test sets no
  // sticker list, and that group is expected to stay hidden.
  service.on("GET", "/guilds/emojis",
             FakeReply::json(QJsonObject{{"emojis", QJsonArray{QJsonObject{{"id", 7}, {"name", "kervan"}, {"url", "/e/k.png"}}}}}));
  service.on("GET", "/guilds/soundboard",
             FakeReply::json(QJsonObject{{"sounds", QJsonArray{QJsonObject{{"id", "s1"}, {"name", "Big Horn"}, {"url", "/s"}}}}}));
  openPage();
  EXPECT_EQ(chipLabels("srv_emoji_chips"), QStringList({":kervan:"}));
  EXPECT_EQ(chipLabels("srv_sticker_chips"), QStringList());
  EXPECT_FALSE(page->findChild<QWidget*>("srv_sticker_chips")->isVisibleTo(page.get()));
  EXPECT_EQ(chipLabels("srv_sound_chips"), QStringList({"Big Horn"}));
  EXPECT_EQ(page->emojis().value(0).id, 7);
}

TEST_F(ServerSettingsProfileTest, DeletesAskFirstSendTheirIdsTypeAndReloadWhateverTheAnswer) {
  service.on("GET", "/guilds/emojis",
             FakeReply::json(QJsonObject{{"emojis", QJsonArray{QJsonObject{{"id", 7}, {"name", "kervan"}, {"url", "/e"}}}}}));
  service.on("GET", "/guilds/stickers",
             FakeReply::json(QJsonObject{{"stickers", QJsonArray{QJsonObject{{"id", "9"}, {"name", "hi"}, {"url", "/s"}}}}}));
  openPage();
  struct Case {
    const char* group;
    const char* path;
    const char* list;
    // Kept as a JSON value because the type is part of the check: an emoji id is sent as the
    // number 7, a sticker id as the string "9", and the two kinds never compare equal.
    QJsonValue id;
  };
  for (const Case& c : {Case{"srv_emoji_chips", "/guilds/emojis/delete", "/guilds/emojis", QJsonValue(7)},
                        Case{"srv_sticker_chips", "/guilds/stickers/delete", "/guilds/stickers", QJsonValue("9")}}) {
    SCOPED_TRACE(c.path);
    // With the delete refused, the single list request counted below shows that the page reloads
    // after a failure too.
    service.on("POST", c.path, FakeReply::error("nope", 403));
    auto* chip = page->findChild<QWidget*>(c.group)->findChild<QToolButton*>("srv_asset_chip_delete");
    ASSERT_NE(chip, nullptr);
    chip->click();
    QDialog* confirm = dialogNamed("confirmActionDialog");
    ASSERT_NE(confirm, nullptr);
    // Cleared with the confirmation already open, so the log holds only what confirming causes:
    // the delete and the reload.
    service.clearLog();
    confirm->findChild<QPushButton*>("confirmOk")->click();
    settle();
    EXPECT_EQ(service.last("POST", c.path)->jsonObject(), (QJsonObject{{"id", c.id}}));
    EXPECT_EQ(service.count("GET", c.list), 1);
    EXPECT_EQ(snack(), L10n::t("error_short"));
  }
}

TEST_F(ServerSettingsProfileTest, AnEmojiIsAPictureNamedInLowerCaseAndAnythingElseIsRefused) {
  openPage();
  // The name ends in .png but the bytes are text, so the refusal has to come from the content.
  // Nothing may be uploaded, not even before the create call.
  pickFile("notes.png", "plain text, not a picture");
  addNamed("srv_add_emoji", "PartyCat");
  EXPECT_EQ(service.count("POST", "/upload"), 0);
  EXPECT_EQ(service.count("POST", "/guilds/emojis/create"), 0);
  EXPECT_EQ(snack(), L10n::t("upload_failed"));

  pickFile("party.png", profilePng());
  addNamed("srv_add_emoji", "PartyCat");
  // The upload goes on a client of its own: waited for by what follows it.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/emojis") == 1; }));
  EXPECT_EQ(service.count("POST", "/upload"), 1);
  EXPECT_EQ(service.last("POST", "/guilds/emojis/create")->jsonObject(),
            (QJsonObject{{"guild", "g1"}, {"name", "partycat"}, {"url", "/uploads/picked"}}));
  // The message keeps the name as typed, "PartyCat", while the request above carried "partycat".
  EXPECT_EQ(snack(), ":PartyCat: " + L10n::t("added_w"));

  service.clearLog();
  // The picker still offers party.png, so the blank name alone is what stops the upload.
  addNamed("srv_add_sticker", "  ");
  EXPECT_EQ(service.count("POST", "/upload"), 0) << "an empty name ends the add";
}

// A phone photo's position never leaves with a sticker.
TEST_F(ServerSettingsProfileTest, AStickerPhotoReachesTheServiceWithoutItsGpsBlock) {
  openPage();
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(Qt::darkYellow);
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  photo.save(&out, "JPEG");
  // The position block right after the start marker, as cameras write it.
  const QByteArray withGps = jpeg.left(2) + fixtures::exifWithGps() + jpeg.mid(2);
  // Makes sure the photo still decodes with the added block, so a later failure cannot be blamed
  // on a broken test file.
  ASSERT_FALSE(QImage::fromData(withGps).isNull());
  pickFile("IMG_0001.JPG", withGps);
  addNamed("srv_add_sticker", "Selam");
  // The list reload comes last in an add, so once it is logged the upload and the create request
  // can be read.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/stickers") == 1; }));
  const auto upload = service.last("POST", "/upload");
  ASSERT_TRUE(upload.has_value());
  // The boundary that separates the parts is given in the upload's content-type header; the
  // picture is the first part.
  const MultipartPart part = parseMultipart(upload->body, multipartBoundary(upload->header("content-type"))).value(0);
  // An Exif block starts with this identifier, so its absence shows the block is gone. The next
  // check makes sure that what remains is still a readable picture.
  EXPECT_FALSE(part.body.contains("Exif"));
  EXPECT_FALSE(QImage::fromData(part.body).isNull());
  EXPECT_EQ(service.last("POST", "/guilds/stickers/create")->jsonObject(),
            (QJsonObject{{"guild", "g1"}, {"name", "selam"}, {"url", "/uploads/picked"}}));
}

TEST_F(ServerSettingsProfileTest, SoundsUpTo512KiBGoUnderTheNameAsTyped) {
  openPage();
  // 512 KiB is 512 * 1024 = 524288 bytes. One byte more is refused before any upload, and exactly
  // 524288 is accepted below. The bytes are not real audio, so size alone decides here.
  pickFile("horn.ogg", QByteArray(524289, 'x'));
  addNamed("srv_add_sound", "Big Horn");
  EXPECT_EQ(service.count("POST", "/upload"), 0);
  EXPECT_EQ(snack(), L10n::t("sound_too_big"));

  pickFile("horn.ogg", QByteArray(524288, 'x'));
  addNamed("srv_add_sound", "Big Horn");
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/soundboard") == 1; }));
  EXPECT_EQ(service.count("POST", "/upload"), 1);
  // Unlike emoji and sticker names, a sound's name keeps its capitals and its space.
  EXPECT_EQ(service.last("POST", "/guilds/soundboard/create")->jsonObject(),
            (QJsonObject{{"guild", "g1"}, {"name", "Big Horn"}, {"url", "/uploads/picked"}}));

  service.on("POST", "/guilds/soundboard/create", FakeReply::error("nope", 403));
  service.clearLog();
  addNamed("srv_add_sound", "Horn");
  ASSERT_TRUE(spinUntil([&] { return snack() == L10n::t("error_short"); }));
  // Waiting for the message is not enough to prove that something did not happen; settling gives
  // an unwanted reload time to reach the log before it is counted.
  settle();
  EXPECT_EQ(service.count("GET", "/guilds/soundboard"), 0) << "a refused add does not reload";
}

// The icon is cropped to a 512-pixel circle and the banner to 1200 pixels at
// 2.5 : 1; each save names only its own picture.
TEST_F(ServerSettingsProfileTest, IconAndBannerAreCroppedToTheirShapeAndSendOnlyTheirKey) {
  openPage();
  // At 900 by 600 the photo matches neither target and is narrower than the banner, so the sizes
  // checked below must come from cropping and scaling.
  QImage photo(900, 600, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  photo.save(&out, "JPEG");
  struct Case {
    const char* button;
    const char* key;
    // The exact pixel size expected of the uploaded picture; for the banner, 1200 / 2.5 = 480.
    QSize size;
  };
  for (const Case& c : {Case{"srv_server_icon", "iconUrl", QSize(512, 512)}, Case{"srv_server_banner", "bannerUrl", QSize(1200, 480)}}) {
    SCOPED_TRACE(c.key);
    service.clearLog();
    // Both rounds end with the same "profile_saved" message, so one left over from the icon would
    // end the banner's wait too early.
    clearSnacks();
    pickFile("photo.jpg", jpeg);
    page->findChild<QPushButton*>(c.button)->click();
    ImageCropDialog* crop = nullptr;
    ASSERT_TRUE(spinUntil([&] {
      // The crop dialog is looked for among the application's top-level windows. The visibility
      // test skips a dialog left from the previous round.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<ImageCropDialog*>(w); d && d->isVisible()) crop = d;
      }
      return crop != nullptr;
    }));
    QTest::mouseClick(crop->findChild<QPushButton*>("cropApply"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/images") == 1; }));
    // The whole object is compared, so a body that also named the other picture would fail.
    EXPECT_EQ(service.last("POST", "/guilds/images")->jsonObject(), (QJsonObject{{"guildId", "g1"}, {c.key, "/uploads/picked"}}));
    const auto upload = service.last("POST", "/upload");
    ASSERT_TRUE(upload.has_value());
    const MultipartPart part = parseMultipart(upload->body, multipartBoundary(upload->header("content-type"))).value(0);
    // The picked photo.jpg must go out as crop.png: the upload is the newly encoded crop, not the
    // original file.
    EXPECT_TRUE(part.headers.value("content-disposition").endsWith("filename=\"crop.png\""));
    EXPECT_EQ(QImage::fromData(part.body).size(), c.size);
    ASSERT_TRUE(spinUntil([&] { return snack() == L10n::t("profile_saved"); }));
  }
}

TEST_F(ServerSettingsProfileTest, Shots) {
  // Without the shots setting this fails at once instead of being skipped, so it has to be run
  // through the script.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/guilds/emojis",
             FakeReply::json(QJsonObject{{"emojis", QJsonArray{QJsonObject{{"id", 7}, {"name", "kervan"}, {"url", "/e/k.png"}},
                                                               QJsonObject{{"id", 8}, {"name", "partycat"}, {"url", "/e/p.png"}}}}}));
  service.on("GET", "/guilds/stickers",
             FakeReply::json(QJsonObject{{"stickers", QJsonArray{QJsonObject{{"id", "9"}, {"name", "selam"}, {"url", "/s"}}}}}));
  service.on("GET", "/guilds/soundboard",
             FakeReply::json(QJsonObject{{"sounds", QJsonArray{QJsonObject{{"id", "s1"}, {"name", "Big Horn"}, {"url", "/s"}}}}}));
  // The lists name relative paths such as "/e/k.png", and the fixture's file address ends in
  // "/files", so the pictures are requested under "/files/e/k.png".
  for (const char* path : {"/files/e/k.png", "/files/e/p.png", "/files/s"}) {
    service.on("GET", path, FakeReply::raw(profilePng(), 200, "image/png"));
  }
  const QJsonObject guild = profileGuildJson();
  for (const char* category : {"srv_overview", "rules_screening"}) {
    // Lets the waiting step reach the page the builder made last; it is null until the builder has
    // run.
    ServerSettingsPage* shown = nullptr;
    expectShots(saveShots({QStringLiteral("server_settings_profile_%1").arg(category),
                           [&](QWidget* host) {
                             auto* settings = new ServerSettingsPage(GuildModel::fromJson(guild).toEntity(), "tok", *container, host);
                             settings->categories()->select(int(settings->categoryKeys().indexOf(category)));
                             shown = settings;
                             return settings;
                           },
                           {QSize(820, 560), QSize(1200, 700)},
                           [&] {
                             // Loaded sounds serve as the sign that the page has its data. The
                             // wait ends after 2000 at the latest and its result is ignored, so a
                             // slow load still gives a picture.
                             spinUntil([&] { return shown && !shown->sounds().isEmpty(); }, 2000);
                             auto pictures = container->read(pictureCacheProvider);
                             // Chips can exist before their images have arrived, so this waits
                             // until all three are in the cache; otherwise the rendering could
                             // miss them.
                             spinUntil([&] {
                               for (const char* path : {"/files/e/k.png", "/files/e/p.png", "/files/s"}) {
                                 if (pictures->state(service.baseUrl() + path) != PictureCache::State::Loaded) return false;
                               }
                               return true;
                             }, 2000);
                             QApplication::processEvents();
                           }}),
                2);
  }
  // The dialogs are built directly on the host with sample text, so these pictures need neither
  // the settings page nor a reply from the service.
  expectShots(saveShots({"server_settings_description_dialog", [](QWidget* host) {
                           QDialog* d = buildDescriptionDialog(host, "A place to try every corner of the client.");
                           d->show();
                           return d;
                         }}));
  expectShots(saveShots({"server_settings_vanity_dialog", [](QWidget* host) {
                           QDialog* d = buildVanityDialog(host, "DEMO2026");
                           d->show();
                           return d;
                         }}));
  expectShots(saveShots({"server_settings_rules_dialog", [](QWidget* host) {
                           QDialog* d = buildRulesDialog(host, "Be kind.\nNo spam.\nUse the right channels.", true);
                           d->show();
                           return d;
                         }}));
}
