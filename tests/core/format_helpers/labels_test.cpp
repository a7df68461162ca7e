/*
 * Pins the texts and icons that the label helpers give for permission bits, presence, activities
 * and linked accounts. The fixture installs a small English table before each test and resets it
 * afterwards, so the expectations rest on the strings written here. Some entries differ from their
 * key on purpose, such as "Busy" for dnd and "Web site" for website: they show that a label was
 * looked up and not made from the key.
 */
#include "core/format_helpers/labels.h"

#include "core/app_kernel/l10n.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

class LabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::setTableForTesting(QJsonDocument::fromJson(R"({
      "perm_channels": {"en": "Channels"}, "perm_messages": {"en": "Messages"},
      "perm_kick": {"en": "Kick"}, "perm_ban": {"en": "Ban"}, "perm_roles": {"en": "Roles"},
      "perm_everyone": {"en": "Everyone"}, "perm_mute": {"en": "Mute"},
      "perm_events": {"en": "Events"}, "perm_webhooks": {"en": "Webhooks"}, "perm_view": {"en": "View"},
      "online": {"en": "Online"}, "idle": {"en": "Idle"}, "dnd": {"en": "Busy"},
      "invisible": {"en": "Invisible"}, "offline": {"en": "Offline"},
      "act_listening": {"en": "Listening to"}, "act_watching": {"en": "Watching"},
      "website": {"en": "Web site"}
    })").object());
    L10n::restoreLang(QStringLiteral("en"));
  }
  // The table is shared by the whole process, so leaving it in place would change what later tests
  // read.
  void TearDown() override { L10n::resetForTesting(); }
};

}  // namespace

TEST_F(LabelsTest, PermissionBitsHaveLabelsAndOtherValuesNone) {
  // Only a single known bit has a label. 3 is 1 and 2 together and gives an empty text, not two
  // joined labels; 1024 is the next bit after the highest known one, 512; -1 has all bits set.
  const std::pair<qint64, QString> cases[] = {
      {1, "Channels"}, {2, "Messages"}, {4, "Kick"},      {8, "Ban"},    {16, "Roles"},
      {32, "Everyone"}, {64, "Mute"},   {128, "Events"},  {256, "Webhooks"}, {512, "View"},
      {3, ""},          {0, ""},        {1024, ""},       {-1, ""},
  };
  for (const auto& [bit, label] : cases) EXPECT_EQ(permLabel(bit), label) << bit;
}

TEST_F(LabelsTest, PresenceLabelsFallBackToOffline) {
  // The match is case-sensitive, so "ONLINE" is as unknown as an empty text. Invisible shares the
  // mark of offline but keeps its own word.
  const std::pair<QString, QString> cases[] = {
      {"online", "🟢 Online"}, {"idle", "🟡 Idle"},     {"dnd", "🔴 Busy"},
      {"invisible", "⚫ Invisible"}, {"offline", "⚫ Offline"}, {"", "⚫ Offline"}, {"ONLINE", "⚫ Offline"},
  };
  for (const auto& [presence, label] : cases) EXPECT_EQ(statusLabel(presence), label) << presence.toStdString();
}

TEST_F(LabelsTest, ActivityLinesByType) {
  EXPECT_EQ(activityLabel("listening", "Lo-fi"), "🎧 Listening to Lo-fi");
  EXPECT_EQ(activityLabel("watching", "News"), "📺 Watching News");
  EXPECT_EQ(activityLabel("playing", "Chess"), "🎮 Chess");
  // An empty type reads like "playing": the icon and the name, with no verb.
  EXPECT_EQ(activityLabel("", "Chess"), "🎮 Chess");
  // Without a name the whole line is empty, so no bare "Listening to" is left over.
  EXPECT_EQ(activityLabel("listening", ""), "");
}

TEST_F(LabelsTest, ConnectionKindsAndIcons) {
  // This text is not in the table above, unlike the one for website, so it does not depend on the
  // language.
  EXPECT_EQ(connectionTypeLabel("twitter"), "Twitter / X");
  EXPECT_EQ(connectionTypeLabel("website"), "Web site");
  EXPECT_EQ(connectionTypeLabel(""), "");
  // A kind without a label of its own is shown with its first letter in upper case. The é in the
  // next check needs this to work on characters, not on bytes or ASCII alone.
  EXPECT_EQ(connectionTypeLabel("github"), "Github");
  EXPECT_EQ(connectionTypeLabel("ésport"), "Ésport");

  // "mastodon" and the empty kind have no icon of their own and get the general link.
  const std::pair<QString, ConnectionIcon> icons[] = {
      {"github", ConnectionIcon::code},    {"steam", ConnectionIcon::sportsController},
      {"twitter", ConnectionIcon::atSign}, {"youtube", ConnectionIcon::smartDisplay},
      {"twitch", ConnectionIcon::gamePad}, {"spotify", ConnectionIcon::musicNote},
      {"instagram", ConnectionIcon::camera}, {"reddit", ConnectionIcon::forum},
      {"website", ConnectionIcon::globe},  {"mastodon", ConnectionIcon::link},
      {"", ConnectionIcon::link},
  };
  for (const auto& [kind, icon] : icons) EXPECT_EQ(connectionIcon(kind), icon) << kind.toStdString();
}
