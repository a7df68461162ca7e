/*
 * Shows the puzzle of the day and plays it. The page starts with a spinner, then init settles the
 * day, the board and the streak, in that order. Typing and the on-screen keys both edit one text
 * field, whose changes repaint the open row. A submitted guess is added to the board, stored and
 * drawn by a full rebuild of the content, and the end of a puzzle updates the streak, on the
 * service for signed-in users and in the preferences for guests. The field outlives each rebuild,
 * while tiles and buttons are made anew.
 */
#include "features/games/daily_word/presentation/pages/daily_word_page.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/games/daily_word/presentation/controllers/daily_word_controller.h"
#include "features/games/kelime/domain/kelime_logic.h"
#include "features/games/kelime/presentation/kelime_tile.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/a11y/live_line.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kDailyTile = 44;
const QColor kDailyGreen(0xFF3BD17F);
const QColor kDailyAmber(0xFFF0B232);

// Counts letters as a reader sees them, so a "c" followed by a combining cedilla counts as one.
// The finder returns -1 past the end, which stops the loop.
int dailyGraphemes(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QLabel* dailyPill(const QString& text, const QColor& fill, const QColor& fg, QWidget* parent) {
  auto* pill = plainLabel(text, parent);
  pill->setStyleSheet(QStringLiteral("background:%1;color:%2;font-weight:bold;border-radius:10px;padding:3px 10px;")
                          .arg(fill.name(), fg.name()));
  return pill;
}

QLabel* dailySmall(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

// The letters a guess may hold: the alphabet and its upper case.
QString dailyInputPattern(const QString& lang) {
  QString letters;
  for (const QString& letter : klLetters(klAlphabet(lang))) letters += letter + klUpper(letter, lang);
  // The lower bound is 0 so that an empty or half-typed guess stays acceptable in the field;
  // whether the guess is complete is checked by klNormalizeGuess.
  return QStringLiteral("[") + QRegularExpression::escape(letters) + QStringLiteral("]{0,5}");
}

}  // namespace

DailyWordPage::DailyWordPage(Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
  setObjectName(QStringLiteral("daily_word_page"));
  // A caller may supply its own date; without one the device's local date is used.
  if (!deps_.today) deps_.today = [] { return QDate::currentDate(); };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(L10n::t(QStringLiteral("daily_word_title")), true, this, deps_.back));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("daily_word_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  body_ = new QVBoxLayout(inner);
  body_->setContentsMargins(16, 16, 16, 16);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("dw_field"));
  field_->setPlaceholderText(L10n::t(QStringLiteral("kl_guess_hint")));
  field_->setMaxLength(5);
  field_->setValidator(new QRegularExpressionValidator(QRegularExpression(dailyInputPattern(L10n::lang())), field_));
  field_->hide();
  // textChanged also fires when code sets the text, so the on-screen keys, the backspace and the
  // clearing after a guess all repaint the row through this one connection.
  connect(field_, &QLineEdit::textChanged, this, [this] { refreshOpenRow(); });
  connect(field_, &QLineEdit::returnPressed, this, &DailyWordPage::submit);
  // There must be content before init runs, as init may wait for the service. For a guest it waits
  // for nothing, so the board is ready before the constructor returns.
  rebuild();
  init();
}

// A puzzle played elsewhere counts as finished although the local board is empty, which blocks
// input here.
bool DailyWordPage::finished() const {
  return playedElsewhere_ || won_ || board_.size() >= kDailyWordMaxGuesses;
}

QCoro::Task<> DailyWordPage::init() {
  // The page can be destroyed while the request is pending. The guard is a local of the coroutine,
  // so it can be tested afterwards without touching the page.
  QPointer<DailyWordPage> self(this);
  signedIn_ = !deps_.username.isEmpty() && !deps_.token.isEmpty();
  if (signedIn_ && deps_.controller) {
    // This copy keeps the controller alive until the request ends, even if the page and its own
    // reference go first.
    std::shared_ptr<DailyWordController> controller = deps_.controller;
    QCoro::Task<std::optional<DailyWordStatus>> request = controller->status();
    std::optional<DailyWordStatus> status = co_await request;
    if (!self) co_return;
    status_ = std::move(status);
  }
  const QString lang = L10n::lang();
  // The status has to come first because its date may differ from the device's, and the day text
  // decides whether the stored board still counts. A failed request leaves no status, so the local
  // date is used.
  day_ = dailyWordDay(status_ ? status_->date : QString(), deps_.today(), lang, Clock::instance().nowMs());
  // Guesses are stored normalised, so the word needs the same folding before any comparison or
  // scoring.
  day_.word = klFold(day_.word, lang);
  board_ = restoreDailyBoard(Prefs::getString(QString::fromLatin1(kDailyBoardKey)).value_or(QString()), day_.dayText, lang);
  won_ = dailyBoardWon(board_, day_.word);
  if (status_) {
    streak_ = status_->streak;
    // A local board is preferred, since it can show the actual guesses. Only when the service
    // reports a game and this device has no words for it does the short remote result replace the
    // grid.
    if (status_->played && board_.isEmpty()) playedElsewhere_ = true;
  } else if (!signedIn_) {
    // Yesterday is derived from the day number, not from the device clock, so it is the day before
    // the puzzle being shown. A signed-in user without a status does not get the guest count.
    streak_ = guestStreakShown(Prefs::getString(QStringLiteral("dw_streak")).value_or(QString()), day_.dayText,
                               dailyDayTextOf(day_.dayNumber - 1));
  }
  loading_ = false;
  rebuild();
}

void DailyWordPage::typeLetter(const QString& letter) {
  // Counts graphemes, not UTF-16 units, so a letter made of several units fills one place. A sixth
  // letter is ignored.
  if (loading_ || finished() || dailyGraphemes(field_->text()) >= 5) return;
  field_->setText(field_->text() + letter);
}

void DailyWordPage::backspace() {
  const QString text = field_->text();
  if (text.isEmpty()) return;
  // Removes a whole letter as klLetters splits them, so a letter of several units is not cut in
  // half.
  const QStringList letters = klLetters(text);
  field_->setText(QStringList(letters.mid(0, letters.size() - 1)).join(QString()));
}

// Reached from both the Return key and the send button, so it repeats the checks itself instead of
// relying on the button being disabled. An incomplete guess changes nothing and stays in the
// field.
void DailyWordPage::submit() {
  if (loading_ || finished()) return;
  const std::optional<QString> guess = klNormalizeGuess(field_->text(), day_.lang);
  if (!guess) return;
  // The board and won_ have to change before the rebuild, since they decide which row is open and
  // whether the result is shown. After a sixth wrong guess the size is 6, so the input gives way
  // to the result.
  board_ << *guess;
  won_ = *guess == day_.word;
  field_->clear();
  // Saved before any sending, so a page closed during the request finds the whole board again when
  // it is opened.
  storeBoard();
  rebuild();
  if (finished()) onFinished();
}

void DailyWordPage::storeBoard() {
  Prefs::setString(QString::fromLatin1(kDailyBoardKey), storedDailyBoard(day_.dayText, board_));
}

// Runs once per puzzle played here: submit refuses guesses on a finished board, and init restores
// a finished board without calling this.
QCoro::Task<> DailyWordPage::onFinished() {
  if (signedIn_) {
    if (!deps_.controller) co_return;
    QPointer<DailyWordPage> self(this);
    std::shared_ptr<DailyWordController> controller = deps_.controller;
    // The count includes the winning guess, so a word found at the third try sends 3 and true; a
    // lost puzzle sends 6 and false.
    QCoro::Task<std::optional<int>> request = controller->submit(int(board_.size()), won_);
    const std::optional<int> streak = co_await request;
    if (!self || !streak) co_return;  // a failed send keeps the streak shown
    streak_ = *streak;
    rebuild();
    co_return;
  }
  // A lost puzzle counts as well, because the guest streak is about finishing, not winning.
  // Nothing is written if today was already counted.
  const GuestStreakCount counted = guestStreakAfterFinish(
      Prefs::getString(QStringLiteral("dw_streak")).value_or(QString()), day_.dayText, dailyDayTextOf(day_.dayNumber - 1));
  if (counted.write) Prefs::setString(QStringLiteral("dw_streak"), *counted.write);
  streak_ = counted.count;
  rebuild();
}

QString DailyWordPage::shareText() const {
  return dailyShareText(L10n::t(QStringLiteral("daily_word_title")), day_.puzzle, dailyScoredRows(board_, day_.word),
                        won_, ServerConfig::webBase());
}

// Replaces the whole content from the current state, and can be called again at any time.
// References into the old content are dropped first, because its tiles and send button go away
// with it.
void DailyWordPage::rebuild() {
  openRow_.clear();
  send_ = nullptr;
  // The field sits inside the old input row, and Qt deletes children with their parent. Moving it
  // back to the page saves it along with its text and connections.
  if (field_->parentWidget() != this) {
    field_->hide();
    field_->setParent(this);
  }
  if (content_) {
    content_->hide();
    // Deletion is deferred because a rebuild can start from a click on the send button, which
    // belongs to this content and is still handling its signal. Hiding it keeps the old view off
    // the screen until then.
    content_->deleteLater();
  }
  content_ = new QWidget(body_->parentWidget());
  content_->setObjectName(QStringLiteral("dw_content"));
  content_->setMaximumWidth(420);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  if (loading_) {
    column->addWidget(new Spinner(32, content_), 0, Qt::AlignHCenter);
  } else {
    column->addWidget(header());
    // The remote result stands alone, as the service's status has a guess count but no words to
    // fill a grid with.
    if (playedElsewhere_) {
      column->addWidget(remotePlayedPanel());
    } else {
      column->addWidget(grid(), 0, Qt::AlignHCenter);
      if (finished()) {
        column->addWidget(resultPanel());
      } else {
        column->addWidget(inputRow(), 0, Qt::AlignHCenter);
        column->addWidget(letterHints());
      }
    }
    if (!signedIn_ && finished()) {
      auto* cta = dailySmall(L10n::t(QStringLiteral("dw_guest_cta")), content_);
      cta->setObjectName(QStringLiteral("dw_guest_cta"));
      column->addWidget(cta);
      auto* reg = new QPushButton(materialIcon(QStringLiteral("person_add"), {}, 18), L10n::t(QStringLiteral("register")),
                                  content_);
      reg->setObjectName(QStringLiteral("dw_register"));
      setButtonVariant(reg, ButtonVariant::filled);
      connect(reg, &QPushButton::clicked, this, [this] {
        if (deps_.toLogin) deps_.toLogin();
      });
      column->addWidget(reg, 0, Qt::AlignHCenter);
    }
  }
  column->addStretch(1);
  while (body_->count() > 0) delete body_->takeAt(0);
  // The column takes its whole 420 (or the page's width) between stretches:
  // centred by alignment it would shrink to its widest child, and a wrapped
  // text under a narrow pill would break after every few words.
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(content_, 100);
  row->addStretch(1);
  body_->addLayout(row);
  // The new tiles start empty and the new send button has no icon, so both are filled from the
  // text still in the field.
  refreshOpenRow();
}

QWidget* DailyWordPage::header() {
  auto* box = new QWidget(content_);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* line = dailySmall(QStringLiteral("#") + QString::number(day_.puzzle) + QStringLiteral(" · ") + day_.dayText, box);
  line->setObjectName(QStringLiteral("dw_day_line"));
  column->addWidget(line);
  // No pill at 0, which covers both a broken streak and one that could not be read.
  if (streak_ > 0) {
    auto* pill = dailyPill(QStringLiteral("🔥 ") + QString::number(streak_) + QLatin1Char(' ') +
                               L10n::t(QStringLiteral("dw_streak_days")),
                           kDailyAmber, Qt::black, box);
    pill->setObjectName(QStringLiteral("dw_streak"));
    column->addWidget(pill, 0, Qt::AlignHCenter);
  }
  column->addWidget(dailySmall(L10n::t(QStringLiteral("kl_prompt")), box));
  return box;
}

QWidget* DailyWordPage::grid() {
  auto* box = new QWidget(content_);
  box->setObjectName(QStringLiteral("dw_grid"));
  // Words read left to right in every interface language.
  box->setLayoutDirection(Qt::LeftToRight);
  auto* layout = new QGridLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  const QList<KlGuessRow> rows = dailyScoredRows(board_, day_.word);
  // After two guesses the rows 0 and 1 are scored and row 2 is open. On a finished board -1
  // matches no row, so openRow_ stays empty.
  const int open = finished() ? -1 : int(rows.size());
  for (int r = 0; r < kDailyWordMaxGuesses; ++r) {
    const QStringList letters = r < rows.size() ? klLetters(rows[r].word) : QStringList();
    for (int c = 0; c < 5; ++c) {
      auto* tile = new KelimeTileView(kDailyTile, kBrand(), box);
      tile->setObjectName(QStringLiteral("dw_tile_%1_%2").arg(r).arg(c));
      if (r < rows.size()) tile->setTile(letters.value(c), rows[r].feedback.value(c, 0), false);
      // Tiles are added from left to right, so a position in openRow_ is also the position of a
      // letter in the guess.
      if (r == open) openRow_ << tile;
      layout->addWidget(tile, r, c);
    }
  }
  return box;
}

QWidget* DailyWordPage::remotePlayedPanel() {
  auto* box = new QWidget(content_);
  box->setObjectName(QStringLiteral("dw_played_elsewhere"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(10);
  column->addWidget(dailyPill(L10n::t(QStringLiteral("dw_already_played")), kBrand(), Qt::white, box), 0, Qt::AlignHCenter);
  const int guesses = status_ ? status_->guesses : 0;
  const bool solved = status_ && status_->solved;
  // Three guesses read "3/6" when solved; an unsolved day reads "X/6" whatever the count.
  auto* result = plainLabel((solved ? QString::number(guesses) : QStringLiteral("X")) + QStringLiteral("/6"), box);
  result->setObjectName(QStringLiteral("dw_remote_result"));
  result->setAlignment(Qt::AlignCenter);
  QFont f = result->font();
  f.setPixelSize(40);
  f.setBold(true);
  result->setFont(f);
  column->addWidget(result);
  auto* comeBack = dailySmall(L10n::t(QStringLiteral("dw_come_back")), box);
  comeBack->setObjectName(QStringLiteral("dw_come_back"));
  column->addWidget(comeBack);
  return box;
}

QWidget* DailyWordPage::inputRow() {
  auto* box = new QWidget(content_);
  box->setObjectName(QStringLiteral("dw_input_row"));
  box->setMaximumWidth(260);
  box->setLayoutDirection(Qt::LeftToRight);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // Borrows the page's field for this row. Changing the parent hides a widget, hence the show
  // call, and rebuild takes the field back before the row is deleted.
  field_->setParent(box);
  field_->show();
  row->addWidget(field_, 1);
  send_ = new QToolButton(box);
  send_->setObjectName(QStringLiteral("dw_send"));
  send_->setToolTip(L10n::t(QStringLiteral("send")));
  send_->setAccessibleName(L10n::t(QStringLiteral("send")));
  send_->setIconSize(QSize(22, 22));
  connect(send_, &QToolButton::clicked, this, &DailyWordPage::submit);
  row->addWidget(send_);
  return box;
}

QWidget* DailyWordPage::letterHints() {
  auto* box = new QWidget(content_);
  box->setObjectName(QStringLiteral("dw_keyboard"));
  markOnScreenKeys(box);
  box->setLayoutDirection(Qt::LeftToRight);
  // Rows of ten keys, each row centred: the height never depends on the width.
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(6);
  QHBoxLayout* row = nullptr;
  int inRow = 0;
  // Starts a new row for the first key and after every tenth. Thirty keys make three full rows; a
  // thirty-first would stand alone, centred by the stretch on each side. A row gets its closing
  // stretch only when the next one begins, so the last row is closed after the loop.
  const auto place = [&](QWidget* key) {
    if (!row || inRow == 10) {
      if (row) row->addStretch(1);
      row = new QHBoxLayout();
      row->setSpacing(6);
      row->addStretch(1);
      rows->addLayout(row);
      inRow = 0;
    }
    row->addWidget(key);
    ++inRow;
  };
  const QHash<QString, int> best = klLetterStatus(dailyScoredRows(board_, day_.word));
  for (const QString& letter : klLetters(klAlphabet(day_.lang))) {
    auto* key = new QPushButton(klUpper(letter, day_.lang), box);
    key->setObjectName(QStringLiteral("dw_key"));
    key->setFixedSize(32, 38);
    // Clicking a key must not take the focus from the text field, so typing can go on from the
    // keyboard.
    key->setFocusPolicy(Qt::NoFocus);
    // -1 marks a letter not tried yet, to tell it from 0, a letter tried and absent, which is
    // drawn darker.
    const int score = best.value(letter, -1);
    const QColor fill = score == 2 ? kDailyGreen : score == 1 ? kDailyAmber : score == 0 ? QColor(0xFF202225) : QColor(0xFF2B2D31);
    const QColor fg = score == 1 ? QColor(Qt::black) : score == 0 ? QColor(0xFF6D6F78) : QColor(Qt::white);
    key->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:6px;font-weight:bold;"
                                      "padding:0px;}")
                           .arg(fill.name(), fg.name()));
    connect(key, &QPushButton::clicked, this, [this, letter] { typeLetter(letter); });
    place(key);
  }
  auto* back = new QToolButton(box);
  back->setObjectName(QStringLiteral("dw_backspace"));
  back->setIcon(materialIcon(QStringLiteral("backspace"), Qt::white, 18));
  back->setAccessibleName(L10n::t(QStringLiteral("backspace")));
  back->setToolTip(L10n::t(QStringLiteral("backspace")));
  back->setFixedSize(48, 38);
  back->setFocusPolicy(Qt::NoFocus);
  back->setStyleSheet(QStringLiteral("QToolButton{background:#2B2D31;border:none;border-radius:6px;}"));
  connect(back, &QToolButton::clicked, this, &DailyWordPage::backspace);
  place(back);
  if (row) row->addStretch(1);
  return box;
}

QWidget* DailyWordPage::resultPanel() {
  auto* box = new QWidget(content_);
  box->setObjectName(QStringLiteral("dw_result"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(10);
  if (won_) {
    auto* pill = dailyPill(L10n::t(QStringLiteral("game_you_win")), QColor(0xFF3BA55D), Qt::white, box);
    pill->setObjectName(QStringLiteral("dw_won"));
    setLiveLine(pill, pill->text(), LiveLineKind::Result);
    column->addWidget(pill, 0, Qt::AlignHCenter);
  } else {
    auto* pill = dailyPill(L10n::t(QStringLiteral("dw_failed")), kBrand(), Qt::white, box);
    pill->setObjectName(QStringLiteral("dw_lost"));
    setLiveLine(pill, pill->text(), LiveLineKind::Result);
    column->addWidget(pill, 0, Qt::AlignHCenter);
    auto* was = plainLabel(L10n::t(QStringLiteral("kl_word_was")) + QLatin1Char(' ') + klUpper(day_.word, day_.lang), box);
    was->setObjectName(QStringLiteral("dw_word_was"));
    was->setAlignment(Qt::AlignCenter);
    column->addWidget(was);
  }
  // Scored again from the board, so a finished puzzle that was restored shows the same grid as one
  // just played.
  auto* emoji = plainLabel(dailyEmojiGrid(dailyScoredRows(board_, day_.word)), box);
  emoji->setObjectName(QStringLiteral("dw_emoji_grid"));
  emoji->setAlignment(Qt::AlignCenter);
  column->addWidget(emoji);
  auto* share = new QPushButton(materialIcon(QStringLiteral("content_copy"), {}, 18), L10n::t(QStringLiteral("dw_share")), box);
  share->setObjectName(QStringLiteral("dw_share"));
  setButtonVariant(share, ButtonVariant::filled);
  QPointer<DailyWordPage> self(this);
  connect(share, &QPushButton::clicked, this, [self] {
    if (!self) return;
    QApplication::clipboard()->setText(self->shareText());
    showSnack(self, L10n::t(QStringLiteral("copied")));
  });
  column->addWidget(share, 0, Qt::AlignHCenter);
  column->addWidget(dailySmall(L10n::t(QStringLiteral("dw_come_back")), box));
  return box;
}

// Keeps the open row and the send button in step with the field. It does nothing for parts that
// are not on the screen, as while loading or after the end.
void DailyWordPage::refreshOpenRow() {
  if (!openRow_.isEmpty()) {
    const QStringList letters = klLetters(klFold(field_->text(), day_.lang));
    // With two letters typed, the other three tiles get an empty string, which clears letters just
    // deleted. The score -1 stands for a row not scored yet.
    for (int c = 0; c < openRow_.size(); ++c) openRow_[c]->setTile(letters.value(c), -1, true);
  }
  if (send_) {
    const bool valid = !finished() && klNormalizeGuess(field_->text(), day_.lang).has_value();
    // Compares with the state before setEnabled below, so the icon is drawn again only when
    // validity flips. A new button has no icon and gets one in either case.
    if (send_->icon().isNull() || send_->isEnabled() != valid) {
      send_->setIcon(materialIcon(QStringLiteral("send"), valid ? kDailyGreen : QColor(0xFF6D6F78), 22));
    }
    send_->setEnabled(valid);
  }
}

}  // namespace tavrune
