#include "features/games/kelime/presentation/kelime_page.h"

#include "features/games/kelime/presentation/kelime_key_rows.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/kelime/domain/kelime_logic.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/platform/presentation/game_score_end.h"
#include "features/games/kelime/domain/kelime_input.h"
#include "features/games/kelime/presentation/controllers/kelime_controller.h"
#include "features/games/kelime/presentation/kelime_tile.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kKelimeGreen = 0xFF3BD17F;
constexpr QRgb kKelimeAmber = 0xFFF0B232;
constexpr int kKelimeTileSide = 40;
// The end view's board is smaller, so the result stays in view.
constexpr int kKelimeEndTileSide = 32;

// The app accent as it was when the word games first used it.
QColor kelimeAccent() {
  static const QColor accent = kBrand();
  return accent;
}

GameRoomLook kelimeLook() {
  return GameRoomLook::of(QStringLiteral("game_kelime"), QStringLiteral("spellcheck"), kelimeAccent(),
                          QStringLiteral("kl_lobby"), QStringLiteral("2-12"), 2, QStringLiteral("kl_need"))
      .clockIn({QStringLiteral("play")}, true);
}

QLabel* kelimeLabel(const QString& text, int px, QFont::Weight weight, QWidget* parent, const char* name = nullptr) {
  QLabel* label = gameText(text, px, weight, parent, name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWidget* kelimeRacerChip(const QString& name, int count, bool winner, QWidget* parent) {
  auto* chip = new QFrame(parent);
  chip->setObjectName(QStringLiteral("kelimeRacer"));
  chip->setStyleSheet(QStringLiteral("#kelimeRacer{background:rgba(255,255,255,18);border:%1;border-radius:12px;}")
                          .arg(winner ? QStringLiteral("1.4px solid #3BD17F") : QStringLiteral("1px solid transparent")));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(6);
  if (winner) row->addWidget(materialIconLabel(QStringLiteral("check"), 14, QColor(kKelimeGreen), chip));
  auto* who = kelimeLabel(QString(), 12, QFont::DemiBold, chip, "kelimeRacerName");
  who->setText(who->fontMetrics().elidedText(name, Qt::ElideRight, 110));
  setPlainToolTip(who, name);
  row->addWidget(who);
  row->addWidget(kelimeLabel(QStringLiteral("%1/%2").arg(count).arg(KelimeNetState::kMaxGuesses), 12, QFont::Normal,
                             chip, "kelimeRacerCount"));
  return chip;
}

// Typed and pasted text alike: what the alphabet does not hold is dropped.
class KelimeFieldValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const QString kept = kelimeAdmittedText(input);
    if (kept != input) {
      input = kept;
      pos = std::min<int>(pos, static_cast<int>(kept.size()));
    }
    return Acceptable;
  }
};

// Widgets in centred rows of at most `perRow`. Fixed rows rather than a
// flowing layout: a width-dependent height in the frame's scroll area leaves
// its scroll bars showing once they were needed.
void kelimeCentredRows(QVBoxLayout* rows, const QList<QWidget*>& items, int perRow, int gap) {
  rows->setSpacing(gap);
  QHBoxLayout* row = nullptr;
  for (int i = 0; i < items.size(); ++i) {
    if (i % perRow == 0) {
      if (row) row->addStretch(1);
      row = new QHBoxLayout();
      row->setSpacing(gap);
      row->addStretch(1);
      rows->addLayout(row);
    }
    row->addWidget(items.at(i));
  }
  if (row) row->addStretch(1);
}

QString kelimeKeyStyle(int status) {
  switch (status) {
    case 2: return QStringLiteral("background:#3BD17F;color:white;");
    case 1: return QStringLiteral("background:#F0B232;color:black;");
    case 0: return QStringLiteral("background:#202225;color:rgba(255,255,255,90);");
    default: return QStringLiteral("background:#2B2D31;color:rgba(255,255,255,200);");
  }
}

}  // namespace

KelimePage::KelimePage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(kelimeLook(), session, channel, parent) {
  controller_ = new KelimeController(session, channel, {}, this);
  attach(*controller_);
}

void KelimePage::onNewState() { fieldHadFocus_ = field_ && field_->hasFocus(); }

QWidget* KelimePage::buildPhaseBody(const QString& phase, QWidget* parent) {
  field_ = nullptr;
  send_ = nullptr;
  tiles_.clear();
  if (phase == QLatin1String("play")) return playBody(parent);
  if (phase == QLatin1String("end")) return endBody(parent);
  return nullptr;
}

QWidget* KelimePage::playBody(QWidget* parent) {
  const KelimeNetState& s = controller_->state();
  const QString me = controller_->me();
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("kelimePlay"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* prompt = kelimeLabel(L10n::t(QStringLiteral("kl_prompt")), 13, QFont::Normal, body, "kelimePrompt");
  prompt->setStyleSheet(QStringLiteral("color:rgba(255,255,255,170);"));
  column->addWidget(prompt);
  if (QWidget* strip = racersStrip(body)) column->addWidget(strip);
  if (s.seated(me)) {
    column->addWidget(grid(body, kKelimeTileSide), 0, Qt::AlignHCenter);
  } else {
    column->addWidget(kelimeLabel(L10n::t(QStringLiteral("game_spectating")), 14, QFont::Normal, body, "kelimeSpectating"));
  }
  if (s.canGuess(me)) {
    column->addWidget(inputRow(body), 0, Qt::AlignHCenter);
    column->addWidget(keyboard(body));
  }
  if (s.seated(me) && s.meOut(me) && !s.solved(me)) {
    auto* out = kelimeLabel(L10n::t(QStringLiteral("kl_out_of_guesses")), 13, QFont::Bold, body, "kelimeOutOfGuesses");
    out->setStyleSheet(QStringLiteral("background:#4E5058;color:white;border-radius:12px;padding:4px 14px;"));
    // Out of guesses, heard the moment it happens: the field and the keys are gone.
    setLiveLine(out, out->text());
    column->addWidget(out, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  refreshActiveRow();
  return body;
}

void KelimePage::onBodyPlaced() {
  // The next guess is typed straight after Enter: the new field takes the
  // keys the old one had. (Focus given before the body is in the window
  // goes nowhere.)
  if (field_ && fieldHadFocus_) field_->setFocus(Qt::OtherFocusReason);
}

QWidget* KelimePage::endBody(QWidget* parent) {
  const KelimeNetState& s = controller_->state();
  const QString me = controller_->me();
  const bool solved = s.solved(me);
  QString headline;
  if (s.winner.isEmpty()) {
    headline = L10n::t(QStringLiteral("kl_no_winner"));
  } else if (solved) {
    headline = L10n::t(QStringLiteral("game_you_win"));
  } else if (s.seated(me)) {
    headline = L10n::t(QStringLiteral("game_you_lose"));
  } else {
    headline = L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + s.winner;
  }
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("kelimeEnd"));
  auto* column = new QVBoxLayout(body);
  column->setSpacing(10);
  if (QWidget* strip = racersStrip(body)) column->addWidget(strip);
  if (s.seated(me)) column->addWidget(grid(body, kKelimeEndTileSide), 0, Qt::AlignHCenter);
  column->addWidget(materialIconLabel(solved ? QStringLiteral("emoji_events") : QStringLiteral("spellcheck"), 48,
                                      solved ? QColor(kKelimeAmber) : kelimeAccent(), body),
                    0, Qt::AlignHCenter);
  auto* head = kelimeLabel(headline, 26, QFont::ExtraBold, body, "kelimeHeadline");
  head->setStyleSheet(solved ? QStringLiteral("color:#3BD17F;") : QStringLiteral("color:white;"));
  setLiveLine(head, headline, LiveLineKind::Result);
  column->addWidget(head);
  if (!s.winner.isEmpty() && s.seated(me) && !solved) {
    column->addWidget(kelimeLabel(L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + s.winner, 13,
                                  QFont::Normal, body, "kelimeWinnerLine"));
  }
  if (!s.revealed.isEmpty()) {
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    line->addStretch(1);
    line->addWidget(kelimeLabel(L10n::t(QStringLiteral("kl_word_was")), 16, QFont::Bold, body, "kelimeWordWas"));
    auto* word = kelimeLabel(klUpper(s.revealed), 16, QFont::Bold, body, "kelimeRevealed");
    QFont f = word->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    word->setFont(f);
    line->addWidget(word);
    line->addStretch(1);
    column->addLayout(line);
  }
  KelimeController* c = controller_;
  column->addLayout(gameEndButtons(body, channel(), kelimeAccent(), [c] { c->restart(); }, QStringLiteral("kelime")));
  column->addStretch(1);
  return body;
}

QWidget* KelimePage::racersStrip(QWidget* parent) {
  const KelimeNetState& s = controller_->state();
  const QString me = controller_->me();
  QStringList others;
  for (const QString& name : s.players) {
    if (!sameGameUser(name, me)) others.append(name);
  }
  if (others.isEmpty()) return nullptr;
  auto* strip = new QWidget(parent);
  strip->setObjectName(QStringLiteral("kelimeRacers"));
  auto* rows = new QVBoxLayout(strip);
  rows->setContentsMargins(0, 0, 0, 0);
  QList<QWidget*> chips;
  for (const QString& name : others)
    chips.append(kelimeRacerChip(name, s.countOf(name), !s.winner.isEmpty() && sameGameUser(name, s.winner), strip));
  kelimeCentredRows(rows, chips, 4, 6);
  return strip;
}

QWidget* KelimePage::grid(QWidget* parent, int side) {
  auto* board = new QWidget(parent);
  board->setObjectName(QStringLiteral("kelimeGrid"));
  // The words read left to right in every language.
  board->setLayoutDirection(Qt::LeftToRight);
  auto* layout = new QGridLayout(board);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  const QList<QList<KelimeTile>> cells = kelimeGrid(controller_->state(), controller_->me(), typed_);
  tiles_.clear();
  for (int r = 0; r < cells.size(); ++r) {
    QList<KelimeTileView*> row;
    for (int c = 0; c < cells.at(r).size(); ++c) {
      auto* tile = new KelimeTileView(side, kelimeAccent(), board);
      const KelimeTile& cell = cells.at(r).at(c);
      tile->setTile(cell.letter, cell.value, cell.active);
      layout->addWidget(tile, r, c);
      row.append(tile);
    }
    tiles_.append(row);
  }
  return board;
}

QWidget* KelimePage::inputRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("kelimeInputRow"));
  row->setMaximumWidth(280);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  field_ = new QLineEdit(row);
  field_->setObjectName(QStringLiteral("kelimeField"));
  field_->setLayoutDirection(Qt::LeftToRight);
  field_->setPlaceholderText(L10n::t(QStringLiteral("kl_guess_hint")));
  field_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  field_->setText(typed_);
  field_->setStyleSheet(QStringLiteral("QLineEdit{background:#2B2D31;color:white;border:1px solid #4E5058;"
                                       "border-radius:6px;padding:6px 8px;font-size:15px;}"));
  field_->setValidator(new KelimeFieldValidator(field_));
  connect(field_, &QLineEdit::textChanged, this, &KelimePage::onTextChanged);
  connect(field_, &QLineEdit::returnPressed, this, &KelimePage::submit);
  layout->addWidget(field_, 1);
  send_ = new QToolButton(row);
  send_->setObjectName(QStringLiteral("kelimeSend"));
  send_->setToolTip(L10n::t(QStringLiteral("send")));
  send_->setAutoRaise(true);
  send_->setIconSize(QSize(22, 22));
  connect(send_, &QToolButton::clicked, this, &KelimePage::submit);
  layout->addWidget(send_);
  return row;
}

QWidget* KelimePage::keyboard(QWidget* parent) {
  auto* keys = new KelimeKeyRows(5, parent);
  keys->setObjectName(QStringLiteral("kelimeKeyboard"));
  keys->setLayoutDirection(Qt::LeftToRight);
  QList<QWidget*> items;
  const QHash<QString, int> status = controller_->state().letterStatus();
  for (const QString& letter : klLetters(klAlphabet())) {
    auto* key = new QPushButton(klUpper(letter), keys);
    key->setObjectName(QStringLiteral("kelimeKey"));
    key->setProperty("letter", letter);
    key->setFixedSize(32, 38);
    key->setStyleSheet(QStringLiteral("QPushButton{%1border:none;border-radius:5px;padding:0;font-weight:bold;font-size:14px;}")
                           .arg(kelimeKeyStyle(status.value(letter, -1))));
    connect(key, &QPushButton::clicked, this, [this, letter] { typeLetter(letter); });
    items.append(key);
  }
  auto* back = new QPushButton(materialIcon(QStringLiteral("backspace"), Qt::white, 20), QString(), keys);
  back->setObjectName(QStringLiteral("kelimeBackspace"));
  back->setAccessibleName(L10n::t(QStringLiteral("backspace")));
  back->setToolTip(L10n::t(QStringLiteral("backspace")));
  back->setFixedSize(52, 38);
  back->setStyleSheet(QStringLiteral("QPushButton{%1border:none;border-radius:5px;padding:0;}").arg(kelimeKeyStyle(-1)));
  connect(back, &QPushButton::clicked, this, &KelimePage::backspace);
  items.append(back);
  // Two rows where they fit: 13 and 14 keys in English, 15 and 15 in Turkish.
  keys->setKeys(items);
  return keys;
}

void KelimePage::onTextChanged(const QString& text) {
  typed_ = text;
  refreshActiveRow();
}

void KelimePage::refreshActiveRow() {
  const KelimeNetState& s = controller_->state();
  const int active = static_cast<int>(s.board.size());
  if (s.canGuess(controller_->me()) && active < tiles_.size()) {
    const QStringList letters = klLetters(klFold(typed_));
    for (int c = 0; c < tiles_.at(active).size(); ++c) tiles_.at(active).at(c)->setTile(letters.value(c), -1, true);
  }
  if (!send_) return;
  const bool ready = klNormalizeGuess(typed_).has_value();
  send_->setEnabled(ready);
  send_->setIcon(materialIcon(QStringLiteral("send"), ready ? QColor(kKelimeGreen) : QColor(255, 255, 255, 70), 22));
}

void KelimePage::submit() {
  const std::optional<QString> word = klNormalizeGuess(typed_);
  if (!word || !controller_->canGuess()) return;
  controller_->guess(*word);
  if (field_) field_->clear();
}

void KelimePage::typeLetter(const QString& letter) {
  if (!field_ || !controller_->canGuess() || kelimeCharacterCount(typed_) >= KelimeNetState::kWordLength) return;
  field_->setText(typed_ + letter);
}

void KelimePage::backspace() {
  if (field_ && !typed_.isEmpty()) field_->setText(kelimeWithoutLastCharacter(typed_));
}

void registerKelimeGame() {
  const auto page = [](VoiceSession& session, const QString& channel) -> QWidget* {
    return new KelimePage(session, channel);
  };
  registerGameEntry(GameEntryLook{QStringLiteral("kelime"), QStringLiteral("game_kelime"), QStringLiteral("kl_tagline"),
                                  QStringLiteral("spellcheck"), kelimeAccent(), QColor(0xFF1E1F22), false, {}, page});
}

}  // namespace tavrune
