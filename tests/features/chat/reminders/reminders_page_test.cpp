#include "core/app_kernel/l10n.h"
#include "core/format_helpers/time_format.h"
#include "features/chat/reminders/presentation/pages/reminders_page.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"

#include <QJsonArray>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class RemindersPageTest : public SocialPageEnv {
 protected:
  RemindersPageTest() {
    service.on("GET", "/reminders",
               FakeReply::json(QJsonObject{{"reminders", QJsonArray{
                   QJsonObject{{"id", 42}, {"text", "call ann"}, {"remindAt", "2026-03-05T09:07:00Z"}},
                   QJsonObject{{"id", "r2"}, {"text", "someday"}, {"remindAt", "later"}},
                   QJsonObject{{"id", 42}, {"text", "call ann twice"}, {"remindAt", "2026-03-05T09:07:00Z"}}}}}));
  }

  std::unique_ptr<RemindersPage> open() {
    auto page = std::make_unique<RemindersPage>(*container);
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil(
        [&] { return page->findChild<QWidget*>("reminders_list") || page->findChild<QWidget*>("no_reminders"); }));
    settle();
    return page;
  }

  static QList<QWidget*> rows(QWidget* page) { return page->findChildren<QWidget*>("reminder_row"); }
};

}  // namespace

TEST_F(RemindersPageTest, RowsShowTheLabelAndTheDueTimeOrItsTextUnchanged) {
  auto page = open();
  const auto all = rows(page.get());
  ASSERT_EQ(all.size(), 3);
  const QString when = fmtTs(QVariant("2026-03-05T09:07:00Z"));
  EXPECT_EQ(all[0]->findChild<QLabel*>("row_title")->text(), "call ann");
  EXPECT_EQ(all[0]->findChild<QLabel*>("row_subtitle")->text(), when);
  EXPECT_EQ(all[0]->accessibleName(), t("reminders") + ": call ann — " + when);
  EXPECT_EQ(all[1]->findChild<QLabel*>("row_subtitle")->text(), "later");
  EXPECT_EQ(all[1]->findChild<QToolButton*>("cancel_button")->toolTip(), t("cancel"));
}

TEST_F(RemindersPageTest, CancellingDropsEveryEntryOfThatIdOnlyOnSuccess) {
  auto page = open();
  service.on("POST", "/reminders/cancel", FakeReply::error("no", 404));
  await(page->cancel("42"));
  EXPECT_EQ(rows(page.get()).size(), 3);

  service.on("POST", "/reminders/cancel", FakeReply::empty());
  click(rows(page.get())[0]->findChild<QToolButton*>("cancel_button"));
  ASSERT_TRUE(spinUntil([&] { return rows(page.get()).size() == 1; }));
  EXPECT_EQ(service.last("POST", "/reminders/cancel")->jsonObject(), (QJsonObject{{"id", "42"}}));
  EXPECT_EQ(rows(page.get())[0]->property("reminderId").toString(), "r2");
  EXPECT_EQ(service.count("GET", "/reminders"), 1);
}

TEST_F(RemindersPageTest, AnEmptyOrFailedLoadShowsTheEmptyText) {
  for (const FakeReply& reply : {FakeReply::json(QJsonObject{{"reminders", QJsonArray{}}}), FakeReply::error("x", 500)}) {
    service.on("GET", "/reminders", reply);
    auto page = open();
    ASSERT_TRUE(page->findChild<QLabel*>("no_reminders"));
    EXPECT_EQ(page->findChild<QLabel*>("no_reminders")->text(), t("no_reminders"));
  }
}

TEST_F(RemindersPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"reminders_page", [this](QWidget* host) { return new RemindersPage(*container, host); },
                {QSize(820, 560), QSize(1280, 800)}, [this] { settle(); }};
  expectShots(saveShots(spec), 2);
}
