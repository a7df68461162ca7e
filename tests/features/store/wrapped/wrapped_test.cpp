/*
 * Follows the five figures of GET /wrapped from JSON parsing through data source, repository and
 * controller up to the page that draws them. The plain tests need no service; the fixture tests
 * use the fake one that comes with GuildAdminEnv. There the reply is registered first, because
 * opening the page sends the request, and then the event loop is spun until the expected widget
 * turns up. Widgets are looked up by object name, so renaming one in the page breaks these tests.
 */
#include "features/store/wrapped/domain/entities/wrapped_card.h"
#include "features/store/wrapped/presentation/controllers/wrapped_card_controller.h"
#include "features/store/wrapped/presentation/pages/wrapped_page.h"
#include "features/store/wrapped/wrapped_providers.h"

#include "core/app_kernel/l10n.h"
#include "features/community/channels/guild_admin_test_env.h"
#include "shared/view_shots.h"
#include "support/client_replies.h"
#include "support/user_click.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject fullCard() {
  return QJsonObject{{"memberSinceDays", 412}, {"servers", 7}, {"coinsEarned", 12.7}, {"streak", 9}, {"referred", 3}};
}

class WrappedPageTest : public GuildAdminEnv {
 protected:
  ~WrappedPageTest() override { page.reset(); }

  // make_unique builds the new page before the old one held by the member is destroyed, so a test
  // that needs the first page gone before the second starts must call page.reset() itself. The
  // fixture keeps ownership of the returned pointer.
  WrappedPage* open(QSize size = QSize(820, 560)) {
    page = std::make_unique<WrappedPage>(read(wrappedCardProvider), [] {});
    page->resize(size);
    page->show();
    QApplication::processEvents();
    return page.get();
  }
  // A widget that was built but is hidden within the page gives nullptr, just like one that does
  // not exist.
  template <typename T = QWidget>
  T* find(const char* name) const {
    for (T* w : page->findChildren<T*>(name)) {
      if (w->isVisibleTo(page.get())) return w;
    }
    return nullptr;
  }
  QStringList shown(const char* name) const {
    QStringList texts;
    for (auto* l : page->findChildren<QLabel*>(name)) {
      if (l->isVisibleTo(page.get())) texts << l->text();
    }
    return texts;
  }
  // Bars are searched from the window, since they need not be children of the page. The last one
  // found is read, so an older bar that is still there does not answer for a newer one. No bar
  // gives an empty string.
  QString snackText() const {
    const auto bars = page->window()->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }

  // Empty until open() runs. The lookups above use it unchecked, so they must come after.
  std::unique_ptr<WrappedPage> page;
};

}  // namespace

TEST(WrappedCardTest, FiguresAreWholeNumbersAndMissingOnesAreZero) {
  struct Case {
    const char* name;
    QJsonObject json;
    WrappedCard card;
  };
  // Cutting differs from both rounding and flooring: 12.7 gives 12 and 0.99 gives 0, while -3.9
  // gives -3 and not -4. The text "40" is not converted, so it counts as missing.
  const QList<Case> cases{
      {"all five", fullCard(), {412, 7, 12, 9, 3}},
      {"a fraction is cut, not rounded", {{"servers", 12.7}, {"streak", 0.99}}, {0, 12, 0, 0, 0}},
      {"negative fractions cut toward zero", {{"coinsEarned", -3.9}}, {0, 0, -3, 0, 0}},
      {"no keys at all", {}, {}},
      {"texts, nulls and lists are no numbers", {{"memberSinceDays", "40"}, {"servers", QJsonValue::Null}, {"referred", QJsonArray{2}}},
       {}},
      {"other keys are ignored", {{"days", 5}, {"referred", 2}}, {0, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrappedCard::fromJson(c.json), c.card);
  }
}

TEST(WrappedCardTest, TheShareTextHasSixLinesEndingTheFirstWithTheProductName) {
  // The language is shared by the whole process, so it is set before the text is built and put
  // back to English at the end.
  L10n::setLang("en");
  const QString text = wrappedShareText(WrappedCard::fromJson(fullCard()));
  const QStringList lines = text.split('\n');
  // One heading and five figures. This has to be an ASSERT, because the checks below index up to
  // lines[5].
  ASSERT_EQ(lines.size(), 6) << text.toStdString();
  EXPECT_FALSE(text.endsWith('\n'));
  EXPECT_EQ(lines[0], L10n::t("wrapped_heading") + QString::fromUtf8(" — Tavrune"));
  EXPECT_EQ(lines[1], QString::fromUtf8("🎂 412 ") + L10n::t("wrapped_days"));
  EXPECT_EQ(lines[2], QString::fromUtf8("🗂️ 7 ") + L10n::t("wrapped_servers"));
  EXPECT_EQ(lines[3], QString::fromUtf8("🪙 12 ") + L10n::t("wrapped_coins")) << "12.7 is shown as 12";
  EXPECT_EQ(lines[4], QString::fromUtf8("🔥 9 ") + L10n::t("wrapped_streak"));
  EXPECT_EQ(lines[5], QString::fromUtf8("👥 3 ") + L10n::t("wrapped_referred"));
  // Every label is the current language's own text.
  L10n::setLang("tr");
  EXPECT_TRUE(wrappedShareText(WrappedCard{}).endsWith(QString::fromUtf8("👥 0 ") + L10n::t("wrapped_referred")));
  // Backs up the line above: if a missing label came back as its bare key, both sides there would
  // still agree.
  EXPECT_NE(L10n::t("wrapped_referred"), QStringLiteral("wrapped_referred"));
  L10n::setLang("en");
}

TEST_F(WrappedPageTest, EachLayerTurnsTheReplyIntoACardOrAFailure) {
  // Each row pairs a reply with the failure it must become, and nullopt means success. The html
  // body has no error text to pass on, so the default text is expected while the status 500 is
  // kept.
  const QList<Outcome> outcomes{
      {"a card", FakeReply::json(fullCard()), std::nullopt},
      {"a body that is no object reads as an empty card", FakeReply::json(QJsonArray{1, 2}), std::nullopt},
      {"403 with an error text", FakeReply::error("Yetkin yok", 403), ServerFailure("Yetkin yok", 403)},
      {"500 with html", FakeReply::raw("<html>oops</html>", 500), ServerFailure(kDefaultFailText, 500)},
  };
  // The same replies are put to three depths. The data source can report a failure only by
  // throwing, the repository hands it back as a value, and the controller is asked just whether it
  // ended up with data.
  LayerCalls calls;
  calls.remote = [this]() -> QCoro::Task<> {
    // The local shared_ptr lives in the coroutine frame and keeps the data source alive while the
    // request is suspended.
    std::shared_ptr<WrappedRemoteDataSource> remote = read(wrappedRemoteDataSourceProvider);
    QCoro::Task<WrappedCard> request = remote->getCard();
    co_await request;
  };
  calls.repository = [this]() -> QCoro::Task<std::optional<Failure>> {
    std::shared_ptr<WrappedRepository> repository = read(wrappedRepositoryProvider);
    QCoro::Task<std::optional<Failure>> failure = failureOf(repository->getCard());
    co_return co_await failure;
  };
  calls.controller = [this]() -> QCoro::Task<bool> {
    auto controller = std::make_shared<WrappedCardController>(*container);
    controller->ensureLoaded();
    // The state is checked before each wait, so a load that has already ended is not waited for.
    // The signal may also come while loading goes on, hence a loop.
    while (controller->state().isLoading()) {
      auto changed = qCoro(controller.get(), &WrappedCardController::changed);
      co_await changed;
    }
    co_return controller->state().hasData();
  };
  expectOutcomes("GET", "/wrapped", outcomes, calls);
  const std::optional<RecordedRequest> last = service.last("GET", "/wrapped");
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->query.isEmpty());
  EXPECT_EQ(last->header("authorization"), "Bearer tok");
}

TEST_F(WrappedPageTest, TheCardShowsTheFiguresAndCopiesThemToShare) {
  service.on("GET", "/wrapped", FakeReply::json(QJsonObject{{"memberSinceDays", 412}, {"coinsEarned", 12.7}}));
  open();
  ASSERT_TRUE(spinUntil([&] { return find("wrapped_card") != nullptr; }));
  EXPECT_EQ(shown("wrapped_value"), QStringList({"412", "0", "12", "0", "0"}));
  EXPECT_EQ(shown("wrapped_label"), QStringList({L10n::t("wrapped_days"), L10n::t("wrapped_servers"), L10n::t("wrapped_coins"),
                                                 L10n::t("wrapped_streak"), L10n::t("wrapped_referred")}));
  EXPECT_EQ(find("wrapped_card")->width(), 460);
  // The tiles wrap at the card's own width and the card is as tall as they
  // need: no second row of tiles is cut.
  for (QWidget* w : find("wrapped_card")->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page.get()) || !w->hasHeightForWidth()) continue;
    EXPECT_GE(w->height(), w->heightForWidth(w->width())) << w->objectName().toStdString();
  }
  // Emptied before each copy, so that a text left by an earlier step cannot pass for a new one.
  QApplication::clipboard()->clear();
  ASSERT_TRUE(clickAsUser(find("wrapped_share")));
  EXPECT_EQ(QApplication::clipboard()->text(), wrappedShareText(WrappedCard{412, 0, 12, 0, 0}));
  EXPECT_EQ(snackText(), L10n::t("wrapped_copied"));
  // The keyboard reaches the button too, and each tile reads as its figure.
  QApplication::clipboard()->clear();
  find("wrapped_share")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(find("wrapped_share"), Qt::Key_Space);
  EXPECT_EQ(QApplication::clipboard()->text(), wrappedShareText(WrappedCard{412, 0, 12, 0, 0}));
  EXPECT_EQ(find("wrapped_tile")->accessibleName(), "412 " + L10n::t("wrapped_days"));

  // A narrow window: the card is the width less 32, and the tiles wrap
  // onto more lines inside it.
  page->resize(380, 560);
  QApplication::processEvents();
  EXPECT_EQ(find("wrapped_card")->width(), 380 - 32);
  // Tiles in one row share the same y, so the number of different values is the number of rows.
  QList<int> rows;
  for (auto* tile : page->findChildren<QWidget*>("wrapped_tile")) {
    if (!rows.contains(tile->y())) rows << tile->y();
  }
  EXPECT_GE(rows.size(), 3);
}

TEST_F(WrappedPageTest, AFailureShowsItsTextAndReopeningAsksAgain) {
  service.on("GET", "/wrapped", FakeReply::error("down", 503));
  open();
  ASSERT_TRUE(spinUntil([&] { return find("wrapped_failed") != nullptr; }));
  EXPECT_EQ(find<QLabel>("wrapped_failed")->text(), L10n::t("wrapped_failed"));
  EXPECT_EQ(find("wrapped_share"), nullptr);
  EXPECT_EQ(find("wrapped_card"), nullptr);

  // The card lives with the page: the next opening fetches it anew.
  page.reset();
  service.on("GET", "/wrapped", FakeReply::json(fullCard()));
  open();
  ASSERT_TRUE(spinUntil([&] { return find("wrapped_card") != nullptr; }));
  // One request for each opening: the failed load is not repeated by itself, and the second page
  // does not reuse its result.
  EXPECT_EQ(service.count("GET", "/wrapped"), 2);
  EXPECT_EQ(shown("wrapped_value"), QStringList({"412", "7", "12", "9", "3"}));
}

TEST_F(WrappedPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  struct Look {
    const char* name;
    FakeReply reply;
  };
  const QList<Look> looks{{"wrapped_card", FakeReply::json(QJsonObject{{"memberSinceDays", 412},
                                                                      {"servers", 7},
                                                                      {"coinsEarned", 12840},
                                                                      {"streak", 23},
                                                                      {"referred", 3}})},
                          {"wrapped_failed", FakeReply::error("down", 500)}};
  for (const Look& look : looks) {
    // The reply must be in place before saveShots builds the page. The wait passed along lets the
    // request finish, so that the picture shows the card or the failure and not the loading state.
    // Two sizes give the 2 pictures expected for each look.
    service.on("GET", "/wrapped", look.reply);
    expectShots(saveShots({look.name,
                           [&](QWidget* host) { return new WrappedPage(read(wrappedCardProvider), [] {}, host); },
                           {QSize(820, 560), QSize(1400, 900)},
                           [&] { spinUntilAnswered(*container->read(dioProvider)); }}),
                2);
  }
}
