/*
 * Drives the feedback dialog as a user would: typing, choosing a kind and pressing send. Two tests
 * cover the text field, which limits its own length and decides whether sending is possible.
 * Another holds the service's reply back to look at the dialog in the middle of a request, then
 * lets it fail and finally succeed.
 */
#include "features/social/feedback/feedback_providers.h"
#include "features/social/feedback/presentation/feedback_dialog.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class FeedbackDialogTest : public SocialPageEnv {
 protected:
  std::unique_ptr<FeedbackDialog> open() {
    // The dialog has no parent, so the returned pointer is its only owner.
    auto d = std::make_unique<FeedbackDialog>(read(feedbackControllerProvider));
    d->show();
    return d;
  }
  static QPushButton* sendButton(QWidget* d) { return d->findChild<QPushButton*>("feedback_send"); }
  static QPlainTextEdit* text(QWidget* d) { return d->findChild<QPlainTextEdit*>("feedback_text"); }
};

}  // namespace

TEST_F(FeedbackDialogTest, SendIsEnabledOnlyForMoreThanBlanks) {
  auto d = open();
  EXPECT_FALSE(sendButton(d.get())->isEnabled());
  text(d.get())->setPlainText("   \n ");
  EXPECT_FALSE(sendButton(d.get())->isEnabled());
  text(d.get())->setPlainText("  idea ");
  EXPECT_TRUE(sendButton(d.get())->isEnabled());
  // Text set in one go is cut to the limit as well, not only text that is typed.
  text(d.get())->setPlainText(QString(4100, QChar('x')));
  EXPECT_EQ(text(d.get())->toPlainText().size(), FeedbackDialog::kFieldLimit);
}

TEST_F(FeedbackDialogTest, AFullFieldRefusesMoreInputAndNeverSplitsAPair) {
  auto d = open();
  QPlainTextEdit* field = text(d.get());
  // The limit less five, plus the four letters of "tail", leaves room for exactly one more unit.
  field->setPlainText(QString(FeedbackDialog::kFieldLimit - 5, QChar('a')) + "tail");
  QTextCursor c = field->textCursor();
  // The caret goes near the start so that the two ways of enforcing the limit differ: cutting the
  // end of the text would lose part of "tail", while trimming the insertion keeps it.
  c.setPosition(10);
  field->setTextCursor(c);
  field->insertPlainText("XYZ");  // one unit is left: only "X" goes in
  EXPECT_EQ(field->toPlainText().size(), FeedbackDialog::kFieldLimit);
  EXPECT_TRUE(field->toPlainText().endsWith("tail")) << "the end of the text stays";
  // The X landed at position 10 and the letter that stood there moved on to 11.
  EXPECT_EQ(field->toPlainText().mid(10, 2), "Xa");
  field->setPlainText(QString(FeedbackDialog::kFieldLimit - 1, QChar('a')));
  field->moveCursor(QTextCursor::End);
  // The emoji needs two UTF-16 units and only one is free, so nothing is inserted; half of it
  // would be an invalid lone surrogate.
  field->insertPlainText(QString::fromUtf8("😀"));
  EXPECT_EQ(field->toPlainText(), QString(FeedbackDialog::kFieldLimit - 1, QChar('a'))) << "no half of a pair";
  EXPECT_EQ(d->findChild<QLabel*>("feedback_counter")->text(),
            QStringLiteral("%1/%2").arg(FeedbackDialog::kFieldLimit - 1).arg(FeedbackDialog::kFieldLimit));
}

TEST_F(FeedbackDialogTest, WhileSendingEverythingIsDisabledAndAFailureKeepsTheText) {
  auto d = open();
  click(d->findChild<QPushButton*>("kind_request"));
  EXPECT_EQ(d->kind(), "request");
  text(d.get())->setPlainText("  more games  ");
  // A held reply keeps the request open, so the sending state lasts until the test releases it.
  service.on("POST", "/feedback", FakeReply::held());
  click(sendButton(d.get()));
  // Waits for the request to arrive at the service, which makes the checks below independent of
  // timing.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(d->sending());
  EXPECT_FALSE(sendButton(d.get())->isEnabled());
  EXPECT_FALSE(d->findChild<QPushButton*>("feedback_cancel")->isEnabled());
  EXPECT_FALSE(d->findChild<QPushButton*>("kind_problem")->isEnabled());
  EXPECT_FALSE(text(d.get())->isEnabled());
  await(d->send());  // a second send while one runs does nothing
  EXPECT_EQ(service.count("POST", "/feedback"), 1);
  // The message is trimmed for the request only; the field keeps its blanks, as the check after
  // the failure shows.
  EXPECT_EQ(service.last("POST", "/feedback")->jsonObject().value("message"), "more games");
  EXPECT_EQ(service.last("POST", "/feedback")->jsonObject().value("category"), "request");

  service.releaseHeld(FakeReply::error("no", 500));
  // After a failure the dialog must stay open with the text untouched and sending possible again,
  // so the user can retry without typing anew.
  ASSERT_TRUE(spinUntil([&] { return !d->sending(); }));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(text(d.get())->toPlainText(), "  more games  ");
  EXPECT_TRUE(sendButton(d.get())->isEnabled());

  service.on("POST", "/feedback", FakeReply::empty());
  click(sendButton(d.get()));
  ASSERT_TRUE(spinUntil([&] { return !d->isVisible(); }));
  // Closing alone is not enough: the result tells the caller that the feedback was sent and the
  // dialog not cancelled.
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(FeedbackDialogTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"feedback_dialog",
                [this](QWidget*) {
                  auto* d = new FeedbackDialog(read(feedbackControllerProvider));
                  // The dialog is not given to the host, so closing it is what frees it.
                  d->setAttribute(Qt::WA_DeleteOnClose);
                  d->findChild<QPlainTextEdit*>("feedback_text")->setPlainText("Sesli kanalda ekran paylaşımı donuyor.");
                  d->show();
                  return d;
                },
                {}, {}};
  // One picture is expected although no size is listed.
  expectShots(saveShots(spec), 1);
}
