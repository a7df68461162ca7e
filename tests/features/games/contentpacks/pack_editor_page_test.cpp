// The pack editor against the loopback service: a save the service refuses
// keeps the editor open with everything typed and shows the reply's
// "error"; only one save is in flight at a time.
#include "features/games/contentpacks/presentation/pack_editor_page.h"

#include "core/app_kernel/l10n.h"
#include "core/session/session_env.h"
#include "shared/theme/tone.h"
#include "support/colour_contrast.h"
#include "support/user_click.h"
#include "shared/widgets/ui_test_fixture.h"

#include <QJsonArray>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tavrune {
namespace {

using testing::FakeReply;
using testing::spinUntil;

class PackEditorPageTest : public testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
  }
  PackEditorPage& open(const QString& kind, std::optional<Pack> pack = std::nullopt) {
    editor = std::make_unique<PackEditorPage>(kind, std::move(pack), [] {});
    editor->resize(820, 560);
    editor->show();
    QCoreApplication::sendPostedEvents();
    return *editor;
  }
  void type(const char* name, const QString& text) {
    auto* field = editor->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(field, nullptr) << name;
    field->setText(text);
  }
  void typeWords(const QString& text) { editor->findChild<QPlainTextEdit*>("cp_field_words")->setPlainText(text); }
  QPushButton* save() const { return editor->findChild<QPushButton*>("cp_save"); }
  QString snack() const {
    const auto bars = editor->window()->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }

  std::unique_ptr<PackEditorPage> editor;
};

TEST_F(PackEditorPageTest, ARefusedSaveKeepsTheEditorOpenWithTheServicesError) {
  Pack pack;
  pack.id = 9;
  pack.kind = QStringLiteral("word");
  pack.title = QStringLiteral("Animals");
  pack.words = {"cat", "dog", "owl"};
  PackEditorPage& page = open("word", pack);
  QSignalSpy saved(&page, &PackEditorPage::saved);
  service.on("PUT", "/contentpacks/9", FakeReply::json(QJsonObject{{"error", "no permission"}}, 403));
  typeWords(QStringLiteral("cat\ndog\nowl\nbee"));
  ASSERT_TRUE(testing::clickAsUser(save()));
  ASSERT_TRUE(spinUntil([&] { return service.count("PUT", "/contentpacks/9") == 1 && !page.saving(); }));
  EXPECT_EQ(saved.count(), 0);
  EXPECT_EQ(snack(), QStringLiteral("no permission"));
  EXPECT_EQ(editor->findChild<QPlainTextEdit*>("cp_field_words")->toPlainText(), QStringLiteral("cat\ndog\nowl\nbee"));
  EXPECT_TRUE(save()->isVisible());
  EXPECT_FALSE(service.last("PUT", "/contentpacks/9")->jsonObject().contains("kind"));

  // Without an "error" the save says it failed; accepted, the editor is done.
  service.on("PUT", "/contentpacks/9", FakeReply::raw("<html>", 502));
  ASSERT_TRUE(testing::clickAsUser(save()));
  ASSERT_TRUE(spinUntil([&] { return service.count("PUT", "/contentpacks/9") == 2 && !page.saving(); }));
  EXPECT_EQ(snack(), L10n::t("cp_save_failed"));
  service.on("PUT", "/contentpacks/9", FakeReply::json(QJsonObject{{"ok", true}}));
  ASSERT_TRUE(testing::clickAsUser(save()));
  ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }));
  EXPECT_TRUE(page.saving());
}

TEST_F(PackEditorPageTest, OneSaveAtATimeAndNothingSentUntilThePackIsComplete) {
  PackEditorPage& page = open("trivia");
  service.on("POST", "/contentpacks", FakeReply::held());
  ASSERT_TRUE(testing::clickAsUser(save()));
  EXPECT_EQ(snack(), L10n::t("cp_need_title"));
  type("cp_field_title", QStringLiteral("Capitals"));
  ASSERT_TRUE(testing::clickAsUser(save()));
  EXPECT_EQ(snack(), L10n::t("cp_fill_all"));
  auto* add = editor->findChild<QPushButton*>("cp_add_question");
  for (int i = 0; i < 7; ++i) add->click();
  ASSERT_EQ(page.questionCount(), 8);
  const auto cards = editor->findChildren<QWidget*>("cp_question_card");
  ASSERT_EQ(cards.size(), 8);
  for (int i = 0; i < 8; ++i) {
    cards[i]->findChild<QLineEdit*>("cp_field_q")->setText(QStringLiteral("Q%1 ").arg(i));
    cards[i]->findChild<QLineEdit*>("cp_field_answer")->setText(QStringLiteral("A"));
    for (int w = 1; w <= 3; ++w) cards[i]->findChild<QLineEdit*>(QStringLiteral("cp_field_wrong%1").arg(w))->setText("x");
  }
  EXPECT_EQ(page.question(0).q, QStringLiteral("Q0 ")) << "typing writes into the record";
  save()->click();
  save()->click();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(page.saving());
  EXPECT_EQ(service.count("POST", "/contentpacks"), 1);
  const QJsonObject sent = service.last("POST", "/contentpacks")->jsonObject();
  EXPECT_EQ(sent.value("kind").toString(), QStringLiteral("trivia"));
  EXPECT_EQ(sent.value("trivia").toArray().size(), 8);
  EXPECT_EQ(sent.value("trivia").toArray().at(0).toObject().value("q").toString(), QStringLiteral("Q0"));
  service.releaseHeld(FakeReply::json(QJsonObject{{"id", 4}}));
}

TEST_F(PackEditorPageTest, TheRemoveButtonShowsFromTwoQuestionsAndCardsKeepTheirOwnText) {
  PackEditorPage& page = open("trivia");
  auto removeButtons = [&] {
    int shown = 0;
    for (QWidget* b : editor->findChildren<QWidget*>("cp_question_remove")) shown += b->isVisibleTo(editor.get()) ? 1 : 0;
    return shown;
  };
  EXPECT_EQ(removeButtons(), 0);
  editor->findChild<QPushButton*>("cp_add_question")->click();
  editor->findChild<QPushButton*>("cp_add_question")->click();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(removeButtons(), 3);
  auto cards = editor->findChildren<QWidget*>("cp_question_card");
  for (int i = 0; i < 3; ++i) cards[i]->findChild<QLineEdit*>("cp_field_q")->setText(QStringLiteral("Q%1").arg(i));
  qobject_cast<QAbstractButton*>(cards[1]->findChild<QWidget*>("cp_question_remove"))->click();
  ASSERT_EQ(page.questionCount(), 2);
  EXPECT_EQ(page.question(0).q, QStringLiteral("Q0"));
  EXPECT_EQ(page.question(1).q, QStringLiteral("Q2"));
}

}  // namespace
}  // namespace tavrune

namespace tavrune {
namespace {

// The right answer's text is green under the application's style sheet; the
// wrong ones keep the field's own colour.
TEST_F(PackEditorPageTest, TheRightAnswerIsWrittenInGreen) {
  const testing::ScopedAppTheme look;
  open(QStringLiteral("trivia"));
  type("cp_field_answer", QStringLiteral("WWWWWWWW"));
  type("cp_field_wrong1", QStringLiteral("WWWWWWWW"));
  QCoreApplication::processEvents();
  const QColor green = toneColour(Tone::success);
  EXPECT_TRUE(testing::holdsColour(editor->findChild<QLineEdit*>("cp_field_answer")->grab().toImage(), green));
  EXPECT_FALSE(testing::holdsColour(editor->findChild<QLineEdit*>("cp_field_wrong1")->grab().toImage(), green));
}

}  // namespace
}  // namespace tavrune
