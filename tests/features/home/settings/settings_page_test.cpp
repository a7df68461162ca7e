/*
 * Opens a settings page against scripted service replies and device lists, picks a category, then
 * finds widgets by object name to read them or click them. The tests share the fixture's fake
 * service, clock, store and page, and also AppSettings, whose static values the page reads and
 * writes. Replies, device lists and settings that the first load should see are set before open();
 * answers arrive through the event loop, so tests spin until a count or a controller state says
 * they were handled. Widgets are mostly looked up again after such a wait, which keeps the checks
 * valid whether or not the section was rebuilt.
 */
#include "core/time/clock.h"
#include "features/home/settings/presentation/controllers/notification_section_controller.h"
#include "features/home/settings/presentation/controllers/profile_section_controller.h"
#include "features/home/settings/presentation/controllers/safety_mode_controller.h"

#include "features/home/settings/settings_page_env.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/settings_cat_tile.h"
#include "core/di/providers.h"
#include "support/client_replies.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class SettingsPageTest : public SettingsPageEnv {};

}  // namespace

// A token alone adds personal settings, notifications, account and feedback to the five signed-out
// categories, making nine; the user name adds only the profile, in front, making ten. The order of
// the keys is checked too, since the lists are compared whole.
TEST_F(SettingsPageTest, CategoriesFollowWhatTheSessionKnows) {
  struct Case {
    const char* name;
    std::optional<QString> token;
    std::optional<QString> user;
    QStringList keys;
  };
  const QList<Case> cases{
      {"signed out", std::nullopt, std::nullopt,
       {"appearance", "audio_video", "shortcuts", "server_section", "app_section"}},
      {"token without a user name", QStringLiteral("tok"), std::nullopt,
       {"appearance", "settings_personal", "notifications", "audio_video", "shortcuts", "account", "feedback_title",
        "server_section", "app_section"}},
      {"signed in", QStringLiteral("tok"), QStringLiteral("ada"),
       {"profile_h", "appearance", "settings_personal", "notifications", "audio_video", "shortcuts", "account",
        "feedback_title", "server_section", "app_section"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsPage& p = open(c.token, c.user);
    // categories() is null while the page loads, so this has to hold before the checks below
    // dereference it.
    ASSERT_FALSE(p.loading());
    EXPECT_EQ(p.categoryKeys(), c.keys);
    EXPECT_EQ(p.categories()->categoryCount(), c.keys.size());
    // The first category starts selected whatever it is: the profile when signed in, appearance
    // otherwise.
    EXPECT_EQ(p.categories()->selected(), 0);
  }
}

TEST_F(SettingsPageTest, OnlyAProgressIndicatorUntilTheFirstDetectionEnds) {
  // With both lists empty the first detection finds nothing, which is what makes the page go
  // through its retries instead of opening at once.
  mics.clear();
  speakers.clear();
  SettingsPage& p = open();
  EXPECT_TRUE(p.loading());
  EXPECT_EQ(p.categories(), nullptr);
  EXPECT_EQ(accessRequests, 1);
  // Six more looks, 200 ms apart, then the page shows what it has.
  for (int i = 0; i < DeviceSettingsController::kAccessRetries; ++i) {
    // Checked before each advance, so the page may not give up early: it still loads when only the
    // last retry is left.
    EXPECT_TRUE(p.loading()) << i;
    clock->advance(DeviceSettingsController::kAccessRetryMs);
  }
  // The clock is already past the last retry; what remains is delivered by the event loop, hence a
  // wait and not a plain check.
  ASSERT_TRUE(spinUntil([&] { return !p.loading(); }));
  EXPECT_EQ(accessReleases, 1);
  // With six retries this is 15 listings: three that do not depend on the retries, and two more
  // for each retry.
  EXPECT_EQ(listings, 3 + 2 * DeviceSettingsController::kAccessRetries);
  selectCategory("audio_video");
  // No microphone: the detection hint and its button.
  EXPECT_NE(find<QPushButton>("devices_detect"), nullptr);
  // The microphone row is absent altogether, not shown with an empty menu.
  EXPECT_EQ(find<QWidget>("mic_in"), nullptr);
}

TEST_F(SettingsPageTest, DevicesShowOnceAndTheChoiceIsStored) {
  // Three entries but two ids: the second "m1" must not add a row, and "m2" has no label to show.
  mics = {{"m1", "Desk mic", MediaDeviceKind::AudioInput}, {"m1", "dup", MediaDeviceKind::AudioInput},
          {"m2", "", MediaDeviceKind::AudioInput}};
  open();
  selectCategory("audio_video");
  auto* menu = find<QComboBox>("mic_in_menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->count(), 2);
  EXPECT_EQ(menu->itemText(1), "m2");  // no label: the id
  EXPECT_EQ(find<QComboBox>("camera_menu"), nullptr);
  // Nothing ever chosen: the menu shows no value.
  EXPECT_EQ(menu->currentIndex(), -1);
  // Emits the signal Qt sends when a user picks an entry. Setting the index from code would not
  // emit it, so the page would not take it for a choice.
  menu->activated(1);
  // The choice lands in the running settings and in the store; the wait is on the first, and the
  // store must hold it by then.
  ASSERT_TRUE(spinUntil([&] { return AppSettings::micId == "m2"; }));
  EXPECT_EQ(store->getString("micId"), std::optional<QString>("m2"));
}

TEST_F(SettingsPageTest, SafetySwitchStaysOffLimitsUntilTheServiceAnswers) {
  open();
  // Opening the page is enough to ask for the safety mode, before its category is selected.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/account/safety") == 1; }));
  selectCategory("appearance");
  // The refusal has come back and been handled: the switch still knows nothing.
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  // No value means "not known yet", which differs from a known "off": both look unchecked, but
  // only the unknown state disables the switch.
  EXPECT_FALSE(page->safety()->on().has_value());
  QAbstractButton* toggle = switchOf("safety_mode");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isEnabled());
  EXPECT_FALSE(toggle->isChecked());

  service.on("GET", "/account/safety", FakeReply::json(QJsonObject{{"safetyMode", true}}));
  // Loading again with a good answer must lift the block, so the earlier refusal is not final.
  await(page->safety()->load());
  toggle = switchOf("safety_mode");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_TRUE(toggle->isChecked());

  // The click asks for "off" and the service refuses, so the switch has to show "on" again, the
  // last value the service confirmed, along with a short error.
  service.on("POST", "/account/safety", FakeReply::error("no", 500));
  toggle->click();
  // The count rises when the request reaches the service, which can be before its answer is
  // handled. Waiting for sending() to end as well makes sure the failure has been processed before
  // the switch is read.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/account/safety") == 1 && !page->safety()->sending(); }));
  toggle = switchOf("safety_mode");
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(snackText(), t("error_short"));
}

TEST_F(SettingsPageTest, TheProfileSaveButtonWaitsForTheProfile) {
  // Qt keeps the accessible interface it first creates for an object, so the kit goes in before
  // the page and its widgets exist.
  installAccessibleKit();
  // A held reply leaves the profile unloaded for as long as the test needs, so the disabled button
  // can be checked without a race.
  service.on("GET", "/users/profile", FakeReply::held());
  open();
  selectCategory("profile_h");
  auto* save = find<QPushButton>("save_profile");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->isEnabled());
  // The request must have arrived before releaseHeld() is called, or there would be nothing to
  // answer.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The colour is in lower case on purpose: the swatch looked up below is named with "#57F287".
  service.releaseHeld(FakeReply::json(QJsonObject{{"statusText", "hi"}, {"avatarColor", "#57f287"}}));
  ASSERT_TRUE(spinUntil([&] { return page->profile()->loaded(); }));
  save = find<QPushButton>("save_profile");
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(find<QLineEdit>("custom_status")->text(), "hi");
  // No banner: the hint only, no remove button.
  EXPECT_EQ(find<QPushButton>("remove_banner"), nullptr);
  // A colour that differs only in letter case carries no check mark.
  QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(find<QAbstractButton>("color_#57F287"));
  ASSERT_NE(swatch, nullptr);
  // The swatch still reports that it belongs to a set one can choose from; only the mark of the
  // current choice is missing.
  EXPECT_TRUE(swatch->state().selectable);
  EXPECT_FALSE(swatch->state().selected);
}

// Each category's entries begin with a small bold grey heading that repeats
// the category's label, above every other entry of the category.
TEST_F(SettingsPageTest, ACategoryOpensUnderAGreyHeadingRepeatingItsLabel) {
  open();
  for (const char* key : {"profile_h", "appearance", "notifications", "audio_video", "account"}) {
    SCOPED_TRACE(key);
    selectCategory(key);
    QLabel* heading = nullptr;
    QList<QWidget*> entries;
    for (QLabel* label : page->findChildren<QLabel*>()) {
      // isVisibleTo() asks whether the label would show if the page did, so the test does not
      // depend on the page being on screen.
      if (!label->isVisibleTo(page.get()) || label->text() != t(key)) continue;
      // Other labels may carry the same text, so the object name decides which one is the heading.
      if (label->objectName() == QLatin1String("settingsHeading")) heading = label;
    }
    ASSERT_NE(heading, nullptr) << "no heading repeats the category's label";
    QWidget* section = heading->parentWidget();
    for (QWidget* w : section->findChildren<QWidget*>()) {
      // Containers around the heading are left out because they begin at or above it and would
      // fail the order check without being entries. Hidden and zero-height widgets take no room,
      // so their position means nothing.
      if (w != heading && w->isVisibleTo(page.get()) && !w->isAncestorOf(heading) && w->height() > 0) entries << w;
    }
    ASSERT_FALSE(entries.isEmpty());
    // Entries sit at different depths of nesting, so each position is mapped to the section before
    // it is compared.
    const int top = heading->mapTo(section, QPoint()).y();
    // Equal heights pass, which allows something to sit on the heading's own row.
    for (QWidget* w : entries) EXPECT_GE(w->mapTo(section, QPoint()).y(), top) << w->objectName().toStdString();
    EXPECT_TRUE(heading->font().bold());
    EXPECT_LT(heading->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), currentTheme().onSurfaceVariant);
  }
}

// Filled profile fields still say which field they are: each has its label
// shown above it, not only a hint that the text hides.
TEST_F(SettingsPageTest, FilledProfileFieldsKeepTheirLabelsInSight) {
  // All three texts are non-empty, since a placeholder is hidden only once its field has text;
  // that is the state in which a separate label matters.
  service.on("GET", "/users/profile",
             FakeReply::json(QJsonObject{{"statusText", "hi"}, {"pronouns", "they"}, {"bio", "a bio"}}));
  open();
  selectCategory("profile_h");
  ASSERT_TRUE(spinUntil([&] { return page->profile()->loaded(); }));
  for (const char* key : {"custom_status", "pronouns_l", "bio_label"}) {
    SCOPED_TRACE(key);
    QWidget* field = find<QWidget>(key);
    ASSERT_NE(field, nullptr);
    QString text;
    // The bio is a multi-line field and the others are single-line, so the text is read through
    // whichever cast succeeds. If neither does, the text stays empty and the check below fails.
    if (auto* line = qobject_cast<QLineEdit*>(field)) text = line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) text = plain->toPlainText();
    EXPECT_FALSE(text.isEmpty()) << "the field was not filled";
    QLabel* caption = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>()) {
      if (label->text() == t(key) && label->isVisibleTo(page.get())) caption = label;
    }
    ASSERT_NE(caption, nullptr) << "nothing names the filled field";
    // Label and field may have different parents, so both are mapped to the page. QRect::bottom()
    // is the last row inside the rectangle: a label at y 100 and 20 high ends at 119, and its
    // field may then start from 119 to 134.
    const QRect c(caption->mapTo(page.get(), QPoint()), caption->size());
    const QRect f(field->mapTo(page.get(), QPoint()), field->size());
    EXPECT_LE(c.bottom(), f.top()) << "the label is not above its field";
    EXPECT_LT(f.top() - c.bottom(), 16) << "the label stands apart from its field";
    EXPECT_LT(std::abs(c.left() - f.left()), 4) << "the label does not line up with its field";
  }
}

// What a screen reader meets on the profile and appearance sections: every
// control named from the text table, swatches buttons with the current one
// selected, the text size read as the percentage the page shows.
TEST_F(SettingsPageTest, ProfileAndAppearanceReadAsTheyShow) {
  installAccessibleKit();
  service.on("GET", "/users/profile", FakeReply::json(QJsonObject{{"statusText", "hi"}, {"avatarColor", "#57F287"}}));
  // Set before open(), so the page starts from a known 100%.
  AppSettings::textScale = 1.0;
  open();
  selectCategory("profile_h");
  ASSERT_TRUE(spinUntil([&] { return page->profile()->loaded(); }));
  struct Case {
    const char* object;
    QAccessible::Role role;
    QString name;
    int selected;  // -1: not one of a set
  };
  // Looks up each widget, then compares its role, name and, for members of a set, its selected
  // state. A failed ASSERT leaves only this lambda; the test itself carries on with the next
  // lines.
  const auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      QWidget* w = find<QWidget>(c.object);
      ASSERT_NE(w, nullptr) << c.object;
      QAccessibleInterface* r = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(r, nullptr) << c.object;
      EXPECT_EQ(r->role(), c.role) << c.object;
      EXPECT_EQ(r->text(QAccessible::Name), c.name) << c.object;
      if (c.selected >= 0) EXPECT_EQ(bool(r->state().selected), c.selected == 1) << c.object;
      // A role alone does not let assistive tools operate a button; it must also offer the press
      // action.
      if (c.role == QAccessible::Button) {
        ASSERT_NE(r->actionInterface(), nullptr) << c.object;
        EXPECT_TRUE(r->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction())) << c.object;
      }
    }
  };
  check({
      {"settings_back", QAccessible::Button, t("back"), -1},
      {"settings_refresh", QAccessible::Button, t("refresh"), -1},
      {"profile_banner", QAccessible::Button, t("upload_banner"), -1},
      {"profile_avatar", QAccessible::Button, t("change_avatar"), -1},
      {"custom_status", QAccessible::EditableText, t("custom_status"), -1},
      {"pronouns_l", QAccessible::EditableText, t("pronouns_l"), -1},
      {"bio_label", QAccessible::EditableText, t("bio_label"), -1},
      {"color_#57F287", QAccessible::Button, t("color"), 1},
  });
  // Eight colours, one of them current.
  int colours = 0, current = 0;
  // Counts over the whole page by name prefix, so a second swatch marked as current would be
  // noticed, which the single check above could not do.
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
    if (!b->objectName().startsWith("color_")) continue;
    ++colours;
    current += QAccessible::queryAccessibleInterface(b)->state().selected ? 1 : 0;
  }
  EXPECT_EQ(colours, 8);
  EXPECT_EQ(current, 1);

  selectCategory("appearance");
  // The language box is named by what it chooses; the language is its value.
  QAccessibleInterface* language = QAccessible::queryAccessibleInterface(find<QWidget>("language_menu"));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->role(), QAccessible::ComboBox);
  EXPECT_EQ(language->text(QAccessible::Name), t("language"));
  EXPECT_EQ(language->text(QAccessible::Value), "English");
  // Whether this accent is the current one depends on the brand colour in force, so the
  // expectation is worked out from it. The value is ARGB, with the same digits as the object name.
  check({
      {"accent_ff12b6a6", QAccessible::Button, t("accent_color"), kBrand().rgba() == 0xFF12B6A6 ? 1 : 0},
      {"text_size_slider", QAccessible::Slider, t("text_size"), -1},
  });
  QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(find<QWidget>("text_size_slider"));
  ASSERT_NE(slider->valueInterface(), nullptr);
  // The slider must report the percentage and not its position: a scale of 1.0 is the stop with
  // index 3, which would tell a listener nothing.
  EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 100) << "the value is the percentage shown";
  EXPECT_EQ(find<QLabel>("text_size_value")->text(), "100%");
  // One key press moves one stop, from 1.0 to 1.05. The interface fetched earlier is read again,
  // so it has to follow the change along with the visible text.
  QTest::keyClick(find<QWidget>("text_size_slider"), Qt::Key_Right);
  EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 105);
  EXPECT_EQ(find<QLabel>("text_size_value")->text(), "105%");
}

// A category whose name holds "&" reads with it, not as a mnemonic.
TEST_F(SettingsPageTest, CategoryTilesReadTheirNamesAsShown) {
  installAccessibleKit();
  open();
  for (int i = 0; i < page->categories()->categoryCount(); ++i) {
    SCOPED_TRACE(i);
    // value() gives null for an index past the end, so having fewer tiles than categories fails
    // the next check instead of reading out of range.
    QAbstractButton* tile = page->findChildren<SettingsCatTile*>().value(i);
    ASSERT_NE(tile, nullptr);
    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(tile);
    EXPECT_EQ(r->text(QAccessible::Name), tile->text());
    EXPECT_EQ(r->role(), QAccessible::Button);
  }
  const QString av = t("audio_video");
  // Without this flag the loop would pass silently if no tile carried the label.
  bool found = false;
  for (SettingsCatTile* tile : page->findChildren<SettingsCatTile*>()) {
    if (tile->text() != av) continue;
    found = true;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name), av);
  }
  EXPECT_TRUE(found);
}

TEST_F(SettingsPageTest, AppearanceWritesThroughAtOnce) {
  // Needs to be in place before open(), since the page shows the scale it finds then.
  AppSettings::textScale = 0.9;
  open(std::nullopt, std::nullopt);
  selectCategory("appearance");
  EXPECT_EQ(find<QLabel>("text_size_value")->text(), "90%");
  switchOf("compact_view")->click();
  // Read straight after the click with no wait: the setting and the store must both be updated
  // before click() returns.
  EXPECT_TRUE(AppSettings::compact);
  EXPECT_EQ(store->getBool("compact"), std::optional<bool>(true));
  switchOf("reduce_motion")->click();
  EXPECT_EQ(store->getBool("reduceMotion"), std::optional<bool>(true));
  // The current accent again still stores it.
  find<QAbstractButton>("accent_ff12b6a6")->click();
  // As an unsigned ARGB value this is 4279416486, more than a signed 32-bit integer can hold, so
  // the store is read as 64-bit.
  EXPECT_EQ(store->getInt("accent"), std::optional<qint64>(0xFF12B6A6));
  // Without a session there is no safety mode.
  EXPECT_EQ(find<QWidget>("safety_mode"), nullptr);
}

TEST_F(SettingsPageTest, QuietHoursControlsFollowTheState) {
  // Quiet hours are switched off here while the service says they are active now. The title
  // follows activeNow and the time controls follow enabled, so the two can be told apart.
  service.on("GET", "/notifications/quiet",
             FakeReply::json(QJsonObject{{"quiet", QJsonObject{{"enabled", false}, {"start", 1320}, {"end", 420}, {"tz", "X/Y"}}},
                                         {"zones", QJsonArray{QJsonObject{{"tz", "X/Y"}, {"offset", 0}}}},
                                         {"activeNow", true}}));
  open();
  // The flag comes from the reply, so once it is set the answer has been handled and the section
  // shows real data.
  ASSERT_TRUE(spinUntil([&] { return page->notifications()->quietActiveNow; }));
  selectCategory("notifications");
  EXPECT_EQ(find<QLabel>("quiet_switch_title")->text(), t("quiet_active_now"));
  EXPECT_NE(find<QLabel>("quiet_switch_subtitle"), nullptr);
  EXPECT_EQ(find<QWidget>("quiet_from"), nullptr);

  // Both answers are scripted before the click, because saving is followed by a fresh GET, and it
  // is that second answer that turns the controls on.
  service.on("POST", "/notifications/quiet", FakeReply::json(QJsonObject{}));
  service.on("GET", "/notifications/quiet",
             FakeReply::json(QJsonObject{{"quiet", QJsonObject{{"enabled", true}, {"start", 1320}, {"end", 420}, {"tz", "X/Y"}}},
                                         {"zones", QJsonArray{QJsonObject{{"tz", "X/Y"}, {"offset", 0}}}}}));
  switchOf("quiet_switch")->click();
  // A second GET only shows that the reload was asked for; the controls appear after its answer is
  // handled, hence the separate wait below.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/notifications/quiet") == 2; }));
  ASSERT_TRUE(spinUntil([&] { return find<QPushButton>("quiet_from") != nullptr; }));
  // 1320 minutes are 22 hours exactly, so the button reads 22:00.
  EXPECT_EQ(find<QPushButton>("quiet_from")->text(), t("quiet_from") + " 22:00");
  EXPECT_EQ(find<QComboBox>("quiet_zone_menu")->currentText(), "X/Y");
}

TEST_F(SettingsPageTest, AKeywordTypedTwiceStaysInTheField) {
  AppSettings::notifKeywords = {"raid"};
  open();
  selectCategory("notifications");
  auto* field = find<QLineEdit>("notif_keyword_field");
  ASSERT_NE(field, nullptr);
  // setText() does not emit textEdited, the signal for typing, so it is emitted by hand. "RAID"
  // differs from the stored "raid" only in case and must count as the same keyword.
  field->setText("RAID");
  field->textEdited("RAID");
  find<QPushButton>("notif_keyword_add")->click();
  // Lets a request or a rebuild that should not happen take place before the checks that it did
  // not.
  QCoreApplication::processEvents();
  EXPECT_EQ(find<QLineEdit>("notif_keyword_field")->text(), "RAID");
  EXPECT_EQ(service.count("POST", "/notifications/keywords"), 0);

  service.on("POST", "/notifications/keywords", FakeReply::json(QJsonObject{}));
  field = find<QLineEdit>("notif_keyword_field");
  field->setText("loot");
  field->textEdited("loot");
  find<QPushButton>("notif_keyword_add")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notifications/keywords") == 1; }));
  // An accepted keyword empties the field and gets its own button, the opposite of the duplicate
  // above, whose text stays so it can be corrected.
  EXPECT_EQ(find<QLineEdit>("notif_keyword_field")->text(), "");
  EXPECT_NE(find<QPushButton>("keyword_loot"), nullptr);
}

// The feedback entry opens the feedback dialog itself; what it sends reaches
// the service.
TEST_F(SettingsPageTest, TheFeedbackEntryOpensTheDialogThatSends) {
  service.on("POST", "/feedback", FakeReply::json(QJsonObject{}));
  open();
  selectCategory("feedback_title");
  QWidget* entry = find("feedback_entry");
  ASSERT_NE(entry, nullptr);
  // The entry is handled as a plain widget with no click() to call, so a real mouse click is sent
  // to a point near its corner.
  QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(10, 10));
  QDialog* dialog = nullptr;
  // The dialog is a window of its own, so it is searched for among the application's top-level
  // widgets and not inside the page.
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "feedback_dialog" && w->isVisible()) dialog = qobject_cast<QDialog*>(w);
    }
    return dialog != nullptr;
  }));
  // The outer spaces must be gone from the message the service receives.
  dialog->findChild<QPlainTextEdit*>("feedback_text")->setPlainText("  the rail is lovely  ");
  dialog->findChild<QPushButton*>("feedback_send")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/feedback") == 1; }));
  EXPECT_EQ(service.last("POST", "/feedback")->jsonObject().value("message").toString(), "the rail is lovely");
}
