// The sheets and dialogs a screen reader and the keyboard were found to meet
// unnamed or out of reach: the quick switcher, a member's profile card, the
// "Server" chooser and the template sheet after it, a channel's pinned
// messages and the new tournament form. Each opened from its page's own
// control, in every look and at both sizes, and checked as every page is.
#include "census/census_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

using tavrune::journeys::JourneyClient;

using tavrune::census::Census;
using tavrune::census::runCensus;

namespace {

class CensusReaderSheets : public Census {};
// The server's own sheets apart, so each suite stays short under load.
class CensusServerSheets : public Census {};

// A control the narrow frame keeps in a drawer: the drawer is opened first.
void clickInFrame(const QString& name) {
  QWidget* shown = JourneyClient::find(name);
  if (!shown || !shown->isVisible()) JourneyClient::clickOn(QStringLiteral("drawer_button"));
  JourneyClient::clickOn(name);
}

// The bar's button where the frame shows it, else Ctrl+K, as a narrow frame leaves it.
void openQuickSwitcher() {
  if (QWidget* button = JourneyClient::find(QStringLiteral("bar_quick_switch")); button && button->isVisible()) {
    JourneyClient::click(button);
    return;
  }
  QWidget* frame = JourneyClient::waitFor(QStringLiteral("home_frame"));
  ASSERT_NE(frame, nullptr);
  QWidget* window = frame->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_K, Qt::ControlModifier);
}

void openProfileCard() {
  QWidget* row = JourneyClient::find(QStringLiteral("member_row_ayse"));
  if (!row || !row->isVisible()) JourneyClient::clickOn(QStringLiteral("members_button"));
  JourneyClient::clickOn(QStringLiteral("member_row_ayse"));
}

// A new server asks its name first, then its template.
void openTemplateSheet() {
  clickInFrame(QStringLiteral("rail_add_server"));
  JourneyClient::clickOn(QStringLiteral("add_server_new_srv"));
  auto* name = JourneyClient::waitFor<QLineEdit>(QStringLiteral("text_prompt_field"));
  ASSERT_NE(name, nullptr) << "no name asked for the new server";
  name->setText(QStringLiteral("Spring"));
  JourneyClient::clickOn(QStringLiteral("text_prompt_ok"));
}

}  // namespace

TEST_F(CensusReaderSheets, EverySheetInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"quick switcher", "/channels/g-demo/c-general", openQuickSwitcher, {}, "quick_switcher"},
                        {"profile card", "/channels/g-demo/c-general", openProfileCard, {}, "profile_card"},
                        {"pinned messages", "/channels/g-demo/c-general",
                         [] { JourneyClient::clickOn(QStringLiteral("act_pins")); }, {}, "pinsSheet"},
                    });
}

TEST_F(CensusServerSheets, EverySheetInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"server chooser", "/", [] { clickInFrame(QStringLiteral("rail_add_server")); }, {},
                         "add_server_dialog"},
                        {"template sheet", "/", openTemplateSheet, {}, "template_sheet"},
                        {"new tournament", "/tournaments/g-demo?manage=1",
                         [] { JourneyClient::clickOn(QStringLiteral("tr_create")); }, {}, "tr_create_dialog"},
                    });
}
