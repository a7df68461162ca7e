/*
 * Builds the form for one pack and stores it through the repository. The constructor lays out the
 * bar, the title and either the trivia cards or the word box, filled from the pack when there is
 * one. In the trivia form each record is shared between the page and its card, so typing reaches
 * the page without any signal between them. Saving copies what was typed, has it checked as a
 * draft, sends it, and then either reports the failure or emits saved().
 */
#include "features/games/contentpacks/presentation/pack_editor_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "features/games/contentpacks/data/content_packs_repository.h"
#include "features/games/contentpacks/domain/pack_draft.h"
#include "features/games/contentpacks/presentation/pack_question_card.h"
#include "features/games/contentpacks/presentation/pack_texts.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Plain text in the dimmer theme colour, used for the counter, the hint and the footer.
QLabel* packDimLine(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

}  // namespace

// The parameters `kind` and `pack` are moved from in the initialiser list, so the body must read
// kind_ and pack_ instead.
PackEditorPage::PackEditorPage(QString kind, std::optional<Pack> pack, std::function<void()> back, QWidget* parent)
    : QWidget(parent), kind_(std::move(kind)), pack_(std::move(pack)) {
  setObjectName(QStringLiteral("cp_editor_page"));
  setAutoFillBackground(true);
  // Set before the form is built, since it picks the editor below and later tells the draft check
  // which rules apply. A kind other than "trivia" gets the word editor.
  isTrivia_ = kind_ == QLatin1String("trivia");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = appBar(L10n::t(pack_ ? QStringLiteral("edit") : QStringLiteral("cp_new")), true, this, back);
  // Relies on appBar() laying its bar out with a QHBoxLayout, so that the spinner and the button
  // can be appended at its end.
  auto* barRow = qobject_cast<QHBoxLayout*>(bar->layout());
  saveButton_ = new QPushButton(L10n::t(QStringLiteral("save")), bar);
  saveButton_->setObjectName(QStringLiteral("cp_save"));
  setButtonVariant(saveButton_, ButtonVariant::text);
  connect(saveButton_, &QPushButton::clicked, this, [this] { ignoreErrors(save()); });
  saveSpinner_ = new Spinner(20, bar);
  saveSpinner_->setVisible(false);
  barRow->addWidget(saveSpinner_);
  barRow->addWidget(saveButton_);
  column->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("cp_editor_scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* fields = new QVBoxLayout(body);
  fields->setContentsMargins(16, 16, 16, 24);
  fields->setSpacing(10);

  auto* titleLabel = new QLabel(L10n::t(QStringLiteral("cp_pack_title")), body);
  fields->addWidget(titleLabel);
  title_ = new QLineEdit(body);
  title_->setObjectName(QStringLiteral("cp_field_title"));
  title_->setMaxLength(kPackTitleMaxLength);
  title_->setText(pack_ ? pack_->title : QString());
  fields->addWidget(title_);
  titleCount_ = packDimLine(QString(), body);
  titleCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const auto countTitle = [this] {
    titleCount_->setText(QStringLiteral("%1/%2").arg(title_->text().size()).arg(kPackTitleMaxLength));
  };
  connect(title_, &QLineEdit::textChanged, this, countTitle);
  // The title was set before the signal was connected, so the counter needs this first call. A
  // five-character title shows "5/" and then the limit.
  countTitle();
  fields->addWidget(titleCount_);
  fields->addWidget(isTrivia_ ? triviaEditor(body) : wordEditor(body));
  fields->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
}

// Only this editor sets words_; in a trivia pack it stays null, which save() checks.
QWidget* PackEditorPage::wordEditor(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(packDimLine(L10n::t(QStringLiteral("cp_words_hint")), box));
  column->addWidget(new QLabel(L10n::t(QStringLiteral("cp_words")), box));
  words_ = new QPlainTextEdit(box);
  words_->setObjectName(QStringLiteral("cp_field_words"));
  words_->setPlainText(pack_ ? pack_->words.join(QLatin1Char('\n')) : QString());
  // Grows to 16 lines, then scrolls.
  const int line = QFontMetrics(words_->font()).lineSpacing();
  // Room for 4 lines at the least; the 16 extra pixels are added to both limits. With a line
  // spacing of 20 the box is between 96 and 336 pixels high.
  words_->setMinimumHeight(line * 4 + 16);
  words_->setMaximumHeight(line * 16 + 16);
  column->addWidget(words_);
  return box;
}

// The button and the footer must exist before the first question is added, because addQuestion()
// ends in renumber(), which uses both. That is why the starting questions come last.
QWidget* PackEditorPage::triviaEditor(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  cardColumn_ = new QVBoxLayout;
  cardColumn_->setSpacing(10);
  column->addLayout(cardColumn_);
  add_ = new QPushButton(materialIcon(QStringLiteral("add"), currentTheme().brand, 18),
                         L10n::t(QStringLiteral("cp_add_question")), box);
  add_->setObjectName(QStringLiteral("cp_add_question"));
  setButtonVariant(add_, ButtonVariant::outlined);
  connect(add_, &QPushButton::clicked, this, [this] {
    // Each new card needs a record of its own, so a fresh blank is allocated per click.
    if (questions_.size() < kPackMostQuestions) addQuestion(std::make_shared<TriviaItem>(TriviaItem::blank()));
  });
  column->addWidget(add_, 0, Qt::AlignLeft);
  footer_ = packDimLine(QString(), box);
  footer_->setObjectName(QStringLiteral("cp_question_footer"));
  column->addWidget(footer_);
  const QList<TriviaItem> start = editorQuestionsFor(pack_ ? &*pack_ : nullptr, true);
  for (const TriviaItem& item : start) addQuestion(std::make_shared<TriviaItem>(item));
  return box;
}

// questions_ and cards_ run in parallel: index i in both means the same question. The record is
// appended first because the next line moves the pointer into the card.
void PackEditorPage::addQuestion(std::shared_ptr<TriviaItem> item) {
  questions_.append(item);
  auto* card = new PackQuestionCard(std::move(item), [this](PackQuestionCard* c) { removeQuestion(c); });
  cards_.append(card);
  cardColumn_->addWidget(card);
  renumber();
}

// Called from the card's own remove button. The last remaining question cannot be removed.
void PackEditorPage::removeQuestion(PackQuestionCard* card) {
  if (questions_.size() < 2) return;
  const qsizetype at = cards_.indexOf(card);
  // A card already taken out is not found, so a second click before its deferred deletion changes
  // nothing.
  if (at < 0) return;
  cards_.removeAt(at);
  questions_.removeAt(at);
  card->hide();
  // The click handler of this card is still running, so deleting it at once would destroy the
  // sender in mid-signal. Hiding it first takes it out of view, and its own share of the record
  // keeps the field handlers valid until it is gone.
  card->deleteLater();
  renumber();
}

// Must follow every change to questions_. Removing #2 of three moves the old #3 up to #2; removing
// one of two leaves a single card without a remove button.
void PackEditorPage::renumber() {
  const bool removable = questions_.size() >= 2;
  for (int i = 0; i < cards_.size(); ++i) cards_.at(i)->setPlace(i, removable);
  add_->setEnabled(questions_.size() < kPackMostQuestions);
  footer_->setText(QString::number(questions_.size()) + QStringLiteral(" / ") + QString::number(kPackMostQuestions) +
                   QStringLiteral("  ·  ") + L10n::t(QStringLiteral("cp_min_trivia")) + QLatin1Char(' ') +
                   QString::number(kPackLeastQuestions));
}

void PackEditorPage::setSaving(bool saving) {
  saving_ = saving;
  saveButton_->setVisible(!saving);
  saveButton_->setEnabled(!saving);
  saveSpinner_->setVisible(saving);
}

// A hidden page shows no message.
void PackEditorPage::toast(const QString& text) {
  if (isVisible()) showSnack(this, text);
}

// Runs on the page's own members until the request is awaited; after that the page may be gone.
QCoro::Task<> PackEditorPage::save() {
  if (saving_ || !hasAppContainer()) co_return;
  QList<TriviaItem> typed;
  // Copies the records, so edits made while the request runs do not alter what is checked and
  // sent. For a word pack the list is empty.
  for (const std::shared_ptr<TriviaItem>& item : questions_) typed.append(*item);
  const PackDraft draft = checkPackDraft(isTrivia_, title_->text(), typed, words_ ? words_->toPlainText() : QString());
  if (draft.problem) {
    toast(*draft.problem);
    co_return;
  }
  // Set before the first suspension, so another click finds saving_ true and returns.
  setSaving(true);
  QPointer<PackEditorPage> self(this);
  std::optional<ContentPackFailure> failed;
  try {
    ContentPacksRepository repo(appContainer().read(dioProvider));
    // A loaded pack is updated under its id; without one a new pack is created, and the id that
    // comes back is not needed here.
    if (pack_) {
      QCoro::Task<> call = repo.update(pack_->id, kind_, draft.title, draft.trivia, draft.words);
      co_await std::move(call);
    } else {
      QCoro::Task<qint64> call = repo.create(kind_, draft.title, draft.trivia, draft.words);
      co_await std::move(call);
    }
  } catch (const ContentPackFailure& f) {
    // Only a local is written here, because the page may already be destroyed. The failure is
    // handled after the check on `self`.
    failed = f;
  }
  if (!self) co_return;
  if (failed) {
    // Brings the save button back so the user can try again.
    setSaving(false);
    toast(packFailureText(*failed));
    co_return;
  }
  // The saving state stays until the page is gone.
  Q_EMIT saved();
}

}  // namespace tavrune
