/*
 * Plays a guild owner's actions through the real home frame: adding channels, setting a voice
 * channel's status and boosting the guild. Each test scripts the service, calls openFrame(), works
 * the dialogs by object name, and then checks the request sent, the snack text and whether the
 * guild list was fetched again. openFrame() clears the request log at its end, so counts start
 * from zero after the initial loading. Time moves only through step() and settle(), which have to
 * run after an action before its effects are checked.
 */
#include "core/app_kernel/l10n.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/pages/channel_admin_dialogs.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Only ownerId varies; myRole stays "owner", so a test can tell which of the two decides. v1 has a
// status and v2 has none.
QJsonObject ownedGuildJson(const char* owner) {
  return QJsonObject{
      {"id", "g1"},
      {"name", "Guild g1"},
      {"myRole", "owner"},
      {"ownerId", owner},
      {"channels",
       QJsonArray{QJsonObject{{"id", "cat1"}, {"name", "Games"}, {"kind", "category"}},
                  QJsonObject{{"id", "c1"}, {"name", "chat"}, {"kind", "text"}, {"parentId", "cat1"}},
                  QJsonObject{{"id", "v1"}, {"name", "lounge"}, {"kind", "voice"}, {"status", "quiz night"}},
                  QJsonObject{{"id", "v2"}, {"name", "quiet"}, {"kind", "voice"}}}}};
}

// The frame of a guild's owner ("ann") who sits in the voice channel v1.
class ChannelAdminFlowsTest : public HomeShellEnv {
 protected:
  // The guild list and the voice channel are set before open() so that the shell starts with them,
  // and the frame comes last because it is built on the running shell.
  void openFrame(const char* owner = "ann") {
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{ownedGuildJson(owner)}));
    voiceChannel = QStringLiteral("v1");
    open(QString("g1"));
    // The environment owns the shell, so the shared pointer gets a deleter that does nothing;
    // otherwise the shell would be deleted twice.
    frame = std::make_unique<HomePage>(std::shared_ptr<HomeShellController>(shell.get(), [](HomeShellController*) {}),
                                       new QLabel("pane"), QString("g1"), std::nullopt);
    frame->resize(1040, 600);
    frame->show();
    QApplication::processEvents();
    service.clearLog();
  }
  // The frame only borrows the shell, so it has to go before the base class tears the shell down.
  ~ChannelAdminFlowsTest() override { frame.reset(); }

  // Closed sheets are deleted too, so a search finds only what is up.
  void step() {
    // Moves 600 ms in four parts, handling events between them, so that a timer started by one
    // part can fire in a later one.
    for (int i = 0; i < 4; ++i) {
      clock->advance(150);
      QApplication::processEvents();
    }
    // processEvents() leaves deferred deletions waiting when no event loop runs around it, so they
    // are delivered explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Dialogs are windows of their own, so every visible top-level window is searched and the first
  // match wins; null if there is none.
  template <typename T = QWidget>
  T* find(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (auto* w = top->findChild<T*>(name)) return w;
    }
    return nullptr;
  }
  // No snack bar and an empty one both give an empty string.
  QString snack() {
    auto* label = find<QLabel>(QStringLiteral("snackText"));
    return label ? label->text() : QString();
  }
  // Returns null when there is no add button or the dialog does not come up, so callers assert on
  // the result.
  QDialog* openCreateDialog() {
    auto* add = frame->findChild<QToolButton*>(QStringLiteral("add_channel"));
    if (!add) return nullptr;
    add->click();
    step();
    return topDialog("create_channel_dialog");
  }
  // Compares the windows' own names, which find() cannot do because findChild() looks only below
  // its starting object.
  QDialog* topDialog(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->objectName() == QLatin1String(name)) return qobject_cast<QDialog*>(top);
    }
    return nullptr;
  }
  void chooseKind(QDialog* dialog, const char* kind) {
    auto* box = dialog->findChild<QComboBox*>(QStringLiteral("channel_kind"));
    // Chosen by the item's data and not its text, so the test does not depend on the language.
    box->setCurrentIndex(box->findData(QString::fromLatin1(kind)));
  }
  // A dialog closed by the button may already be deleted when this returns, so callers must not
  // use the pointer afterwards.
  void press(QDialog* dialog, const char* button) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    step();
    settle();
  }

  std::unique_ptr<HomePage> frame;
};

}  // namespace

TEST_F(ChannelAdminFlowsTest, TheOwnerAddsATextChannelUnderACategory) {
  service.on("POST", "/channels/create", FakeReply::json(QJsonObject{{"id", "c9"}}));
  openFrame();
  QDialog* dialog = openCreateDialog();
  ASSERT_NE(dialog, nullptr);
  // Voice is the preset kind, so the topic and slow mode used here need the switch to text first.
  EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("channel_kind"))->currentData().toString(), "voice");
  chooseKind(dialog, "text");
  settle();
  // The fields the kind brings show with the room the window has.
  EXPECT_EQ(dialog->findChild<QScrollArea*>(QStringLiteral("create_channel_scroll"))->verticalScrollBar()->maximum(), 0);
  dialog->findChild<QLineEdit*>(QStringLiteral("ch_name"))->setText("  news ");
  dialog->findChild<QLineEdit*>(QStringLiteral("topic_opt"))->setText("daily");
  dialog->findChild<QLineEdit*>(QStringLiteral("slowmode_sec"))->setText("15");
  auto* parent = dialog->findChild<QComboBox*>(QStringLiteral("channel_parent"));
  EXPECT_TRUE(parent->isVisible());
  parent->setCurrentIndex(parent->findData(QStringLiteral("cat1")));
  press(dialog, "create_button");
  ASSERT_EQ(service.count("POST", "/channels/create"), 1);
  const QJsonObject body = service.last("POST", "/channels/create")->jsonObject();
  EXPECT_EQ(body.value("guildId"), "g1");
  EXPECT_EQ(body.value("kind"), "text");
  EXPECT_EQ(body.value("name"), "news");
  EXPECT_EQ(body.value("parentId"), "cat1");
  EXPECT_EQ(body.value("topic"), "daily");
  // toInteger() gives 0 for a JSON string, so this also proves that the typed "15" is sent as a
  // number.
  EXPECT_EQ(body.value("slowmode").toInteger(), 15);
  EXPECT_GE(service.count("GET", "/guilds"), 1) << "the pane reloads to show the new channel";
  EXPECT_TRUE(snack().isEmpty());
}

TEST_F(ChannelAdminFlowsTest, ARefusedOrInvalidCreationSaysWhy) {
  service.on("POST", "/channels/create", FakeReply::error("no permission", 403));
  openFrame();
  QDialog* dialog = openCreateDialog();
  ASSERT_NE(dialog, nullptr);
  chooseKind(dialog, "category");
  // A category cannot be put under another one, so the parent choice is hidden.
  EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("channel_parent"))->isVisible());
  dialog->findChild<QLineEdit*>(QStringLiteral("ch_name"))->setText("Music");
  press(dialog, "create_button");
  EXPECT_EQ(service.count("POST", "/channels/create"), 1);
  EXPECT_EQ(snack(), L10n::t("only_owner_channel"));
  EXPECT_GE(service.count("GET", "/guilds"), 1) << "a refusal reloads too";

  // Starts the counts over, so that the zeros below speak only of the second attempt.
  service.clearLog();
  dialog = openCreateDialog();
  ASSERT_NE(dialog, nullptr);
  chooseKind(dialog, "text");
  dialog->findChild<QLineEdit*>(QStringLiteral("ch_name"))->setText("news");
  // A negative slow mode is caught before anything is sent: no request and no reload, only the
  // message.
  dialog->findChild<QLineEdit*>(QStringLiteral("slowmode_sec"))->setText("-1");
  press(dialog, "create_button");
  EXPECT_EQ(service.count("POST", "/channels/create"), 0);
  EXPECT_EQ(snack(), L10n::t("invalid_slowmode"));
  EXPECT_EQ(service.count("GET", "/guilds"), 0);
}

TEST_F(ChannelAdminFlowsTest, OnlyTheExactOwnerSeesTheAddButton) {
  // The owner id differs from "ann" only in case, and that is enough to hide the button even
  // though myRole says "owner".
  openFrame("Ann");
  EXPECT_EQ(frame->findChild<QToolButton*>(QStringLiteral("add_channel")), nullptr);
}

TEST_F(ChannelAdminFlowsTest, TheStatusOfTheVoiceChannelOneIsIn) {
  service.on("POST", "/channels/status", FakeReply::empty(204));
  openFrame();
  // Reads the shell's current guild on each call, so it follows a reload. An unknown id gives an
  // empty channel and not an error.
  const auto channelNamed = [this](const char* id) {
    const std::optional<Guild> guild = shell->currentGuild();
    if (!guild) return GuildChannel();
    for (const GuildChannel& c : guild->channels()) {
      if (c.id() == QLatin1String(id)) return c;
    }
    return GuildChannel();
  };
  // A sheet left open would still be found by the next search, so each round dismisses its sheets
  // and lets them be deleted.
  const auto closeSheets = [this] {
    for (BottomSheet* sheet : frame->findChildren<BottomSheet*>()) sheet->dismiss();
    step();
  };
  // Not offered for a voice channel one is not in, nor for a text channel.
  for (const char* other : {"v2", "c1"}) {
    frame->openChannelMenu(channelNamed(other));
    step();
    // The menu must be up first; otherwise the missing entry below would prove nothing.
    ASSERT_NE(frame->findChild<QWidget*>(QStringLiteral("notificationMenu")), nullptr) << other;
    EXPECT_EQ(frame->findChild<QWidget*>(QStringLiteral("notifExtra")), nullptr) << other;
    closeSheets();
  }
  const auto askFromTheMenu = [&]() -> QDialog* {
    frame->openChannelMenu(channelNamed("v1"));
    step();
    auto* entry = frame->findChild<QWidget*>(QStringLiteral("notifExtra"));
    if (!entry) return nullptr;
    QTest::mouseClick(entry, Qt::LeftButton);
    step();
    return topDialog("channel_status_dialog");
  };
  QDialog* dialog = askFromTheMenu();
  ASSERT_NE(dialog, nullptr);
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("channel_status_field"));
  EXPECT_EQ(field->text(), "quiz night");
  EXPECT_EQ(field->maxLength(), 120);
  // Spaces alone are trimmed to an empty text, which is still sent: an empty status is a valid
  // one.
  field->setText("   ");
  press(dialog, "save_button");
  ASSERT_EQ(service.count("POST", "/channels/status"), 1);
  EXPECT_EQ(service.last("POST", "/channels/status")->jsonObject(), (QJsonObject{{"channel", "v1"}, {"status", ""}}));
  EXPECT_GE(service.count("GET", "/guilds"), 1);

  service.clearLog();
  dialog = askFromTheMenu();
  ASSERT_NE(dialog, nullptr);
  // The clear button must ignore what was typed.
  dialog->findChild<QLineEdit*>(QStringLiteral("channel_status_field"))->setText("still here");
  press(dialog, "clear_button");
  ASSERT_EQ(service.count("POST", "/channels/status"), 1);
  EXPECT_EQ(service.last("POST", "/channels/status")->jsonObject().value("status"), "") << "clear sends empty text";

  service.on("POST", "/channels/status", FakeReply::error("nope", 500));
  service.clearLog();
  dialog = askFromTheMenu();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>(QStringLiteral("channel_status_field"))->setText(" games ");
  // Return in the field has to save just as the button does, so press() is not used and its two
  // waits follow by hand.
  QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("channel_status_field")), Qt::Key_Return);
  step();
  settle();
  ASSERT_EQ(service.count("POST", "/channels/status"), 1);
  EXPECT_EQ(service.last("POST", "/channels/status")->jsonObject().value("status"), "games");
  EXPECT_EQ(snack(), L10n::t("error_occurred"));
  EXPECT_EQ(service.count("GET", "/guilds"), 0) << "a failure does not reload";
}

TEST_F(ChannelAdminFlowsTest, ABoostRefusedForPaymentSaysWhatTheServiceMeant) {
  struct Case {
    QJsonObject reply;
    int status;
    QString snack;
  };
  // A 402 leads to the premium message whether or not the service explains itself in known words;
  // the 500 shows no message at all.
  const Case cases[] = {
      {QJsonObject{}, 402, L10n::t("premium_required")},
      {QJsonObject{{"error", "some unlisted text"}}, 402, L10n::t("premium_required")},
      {QJsonObject{{"error", "nope"}}, 500, QString()},
  };
  openFrame();
  for (const Case& c : cases) {
    service.on("POST", "/guilds/boost", FakeReply::json(c.reply, c.status));
    service.clearLog();
    auto* boost = frame->findChild<QToolButton*>(QStringLiteral("strip_boost_srv"));
    QAction* item = nullptr;
    // The boost action can be a button on the strip or an entry in a menu; if the button is
    // missing, the action is searched for by its text.
    if (!boost) {
      for (QAction* a : frame->findChildren<QAction*>()) {
        if (a->text() == L10n::t("boost_srv")) item = a;
      }
    }
    ASSERT_TRUE(boost || item);
    boost ? boost->click() : item->trigger();
    step();
    settle();
    EXPECT_EQ(service.count("POST", "/guilds/boost"), 1);
    EXPECT_EQ(service.last("POST", "/guilds/boost")->jsonObject().value("guildId"), "g1");
    EXPECT_EQ(snack(), c.snack) << c.status;
    EXPECT_GE(service.count("GET", "/guilds"), 1) << "every answer reloads";
    // The bars are removed so that the next round cannot read an old message. The last case
    // expects none and would otherwise find the premium text.
    for (QWidget* bar : frame->window()->findChildren<QWidget*>(QStringLiteral("snackBar"))) delete bar;
  }
}

TEST_F(ChannelAdminFlowsTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{ownedGuildJson("ann")}));
  open(QString("g1"));
  for (int w : {380, 520}) {
    ShotSpec spec{QStringLiteral("create_channel_dialog"),
                  [this](QWidget* host) -> QWidget* {
                    // The kind is preset to text, so the pictures show the fields that kind
                    // brings.
                    auto form = std::make_shared<CreateChannelForm>();
                    form->kind = QStringLiteral("text");
                    QDialog* d = buildCreateChannelDialog(host, *shell->currentGuild(), form);
                    // Turns the dialog from a window into an ordinary child, so that it is drawn
                    // inside the host.
                    d->setParent(host, Qt::Widget);
                    return d;
                  },
                  {QSize(w, 460)},
                  [] { QApplication::processEvents(); }};
    expectShots(saveShots(spec));
  }
}
