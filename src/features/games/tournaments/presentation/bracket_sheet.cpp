#include "features/games/tournaments/presentation/bracket_sheet.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/presentation/watch_match_room.h"
#include "features/games/matchmaking/presentation/match_entry.h"
#include "features/games/tournaments/domain/tournament_view.h"
#include "features/games/tournaments/presentation/tournament_match_start.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"
#include "shared/theme/tone.h"
#include "shared/widgets/full_screen_layer.h"

#include <QFrame>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kBracketWinnerGreen(0x3B, 0xA5, 0x5D);
constexpr int kBracketColumnWidth = 150;
constexpr int kBracketStripHeight = 320;
constexpr int kBracketSheetWidth = 640;
constexpr int kBracketSheetHeight = 460;
constexpr int kEntrantsPerGroup = 8;

}  // namespace

BracketSheet::BracketSheet(std::shared_ptr<HttpClient> http, int tournamentId, bool manage, QWidget* parent)
    : QWidget(parent), http_(std::move(http)), id_(tournamentId), manage_(manage) {
  setObjectName(QStringLiteral("bracket_sheet"));
  body_ = new QVBoxLayout(this);
  body_->setContentsMargins(16, 16, 16, 16);
  body_->setSpacing(10);
  redraw();
  load();
  reloadWhenAGameCloses(this, [this] { load(); });
}

QSize BracketSheet::sizeHint() const { return QSize(kBracketSheetWidth, kBracketSheetHeight); }

QString BracketSheet::game() const {
  return tournament_ ? json::text(tournament_->value(QStringLiteral("game"))) : QString();
}

QCoro::Task<> BracketSheet::load() {
  QPointer<BracketSheet> self(this);
  QCoro::Task<std::optional<QJsonObject>> request = hubGetObject(
      http_, QStringLiteral("/tournaments/get"), QUrlQuery{{QStringLiteral("id"), QString::number(id_)}});
  const std::optional<QJsonObject> reply = co_await std::move(request);
  if (!self) co_return;
  if (reply) self->tournament_ = reply;
  self->loading_ = false;
  self->redraw();
}

QCoro::Task<> BracketSheet::act(QString verb) {
  QPointer<BracketSheet> self(this);
  std::shared_ptr<HttpClient> http = http_;
  try {
    QCoro::Task<int> posting =
        dioPostStatus(*http, QStringLiteral("/tournaments/") + verb, QJsonObject{{QStringLiteral("id"), id_}});
    co_await std::move(posting);
  } catch (const TransportError&) {
    co_return;
  }
  if (!self) co_return;
  QCoro::Task<> reloading = self->load();
  co_await std::move(reloading);
}

QCoro::Task<> BracketSheet::startMatch(QJsonObject match) {
  // A second tap while a start runs would join the voice room twice and
  // open a second game page.
  if (starting_) co_return;
  setStarting(true);
  QPointer<BracketSheet> self(this);
  TournamentMatchStart start{http_, id_, game(), match.value(QStringLiteral("round")), match.value(QStringLiteral("slot"))};
  const auto reload = [self]() -> QCoro::Task<> {
    if (!self) co_return;
    QCoro::Task<> reloading = self->load();
    co_await std::move(reloading);
  };
  QCoro::Task<> running = startTournamentMatch(QPointer<QWidget>(this), std::move(start), reload);
  co_await std::move(running);
  if (!self) co_return;
  self->setStarting(false);
}

void BracketSheet::setStarting(bool starting) {
  // Only the buttons change: the tapped one is still delivering its click.
  starting_ = starting;
  for (auto* play : findChildren<QPushButton*>(QStringLiteral("tr_play_match"))) play->setEnabled(!starting_);
}

void BracketSheet::watch(const QString& room) { watchMatchRoom(this, game(), room); }

void BracketSheet::redraw() {
  if (!body_) return;
  clearListRows(body_);
  if (loading_ && !tournament_) {
    auto* area = new QWidget(this);
    area->setFixedHeight(200);
    auto* centre = new QVBoxLayout(area);
    auto* spinner = new Spinner(28, area);
    spinner->setObjectName(QStringLiteral("tr_spinner"));
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(area);
    return;
  }
  if (!tournament_) {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("tr_nothing"));
    area->setFixedHeight(120);
    body_->addWidget(area);
    return;
  }
  const QJsonObject& tour = *tournament_;
  body_->addWidget(header(tour));
  const QString champion = json::text(tour.value(QStringLiteral("champion")));
  if (!champion.isEmpty()) {
    auto* line = plainLabel(t(QStringLiteral("tr_champion")) + QStringLiteral(": ") + champion, this);
    line->setObjectName(QStringLiteral("tr_champion"));
    QFont bold = line->font();
    bold.setBold(true);
    line->setFont(bold);
    setTextColor(line, QColor::fromRgba(brand::kGold));
    body_->addWidget(line);
  }
  if (json::text(tour.value(QStringLiteral("status"))) == QLatin1String("open")) {
    body_->addWidget(entrants(tour));
  } else {
    body_->addWidget(bracket(tour));
  }
  body_->addStretch(1);
}

QWidget* BracketSheet::header(const QJsonObject& tour) {
  auto* row = new QWidget(this);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  auto* name = new ElidedLabel(json::text(tour.value(QStringLiteral("name"))), row);
  name->setObjectName(QStringLiteral("tr_sheet_name"));
  QFont bold = currentTheme().text.titleMedium;
  bold.setBold(true);
  name->setFont(bold);
  line->addWidget(name, 1);
  if (json::text(tour.value(QStringLiteral("status"))) == QLatin1String("open")) {
    const auto button = [this, row, line](const char* key, ButtonVariant variant) {
      auto* b = new QPushButton(t(QString::fromLatin1(key)), row);
      b->setObjectName(QString::fromLatin1(key));
      setButtonVariant(b, variant);
      const QString verb = QString::fromLatin1(key).mid(3);
      connect(b, &QPushButton::clicked, this, [this, verb] { act(verb); });
      line->addWidget(b);
      return b;
    };
    button("tr_join", ButtonVariant::text);
    QPushButton* leave = button("tr_leave", ButtonVariant::text);
    setTone(leave, Tone::muted);
    if (manage_) button("tr_start", ButtonVariant::elevated);
  }
  return row;
}

QWidget* BracketSheet::entrants(const QJsonObject& tour) {
  auto* strip = new QScrollArea(this);
  strip->setObjectName(QStringLiteral("tr_entrants_scroll"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setWidgetResizable(true);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setMaximumHeight(kBracketStripHeight);
  // An open cup may hold thousands of entrants: the chips are made a few
  // lines at a time as the view comes near them, each group a flow of its own.
  const QJsonArray players = json::array(tour.value(QStringLiteral("players")));
  const int groups = int((players.size() + kEntrantsPerGroup - 1) / kEntrantsPerGroup);
  auto* list = new LazyRowList(
      groups,
      [players](int group, QWidget* block) -> QWidget* {
        auto* holder = new QWidget(block);
        auto* flow = new CenteredFlowLayout(6, holder, false);
        flow->setContentsMargins(0, 0, 0, 0);
        const qsizetype end = std::min<qsizetype>(players.size(), qsizetype(group + 1) * kEntrantsPerGroup);
        for (qsizetype i = qsizetype(group) * kEntrantsPerGroup; i < end; ++i) {
          auto* chip = plainLabel(json::text(players.at(i)), holder);
          chip->setObjectName(QStringLiteral("tr_entrant"));
          flow->addWidget(chip);
        }
        return holder;
      },
      false, QMargins(), 6);
  list->setObjectName(QStringLiteral("tr_entrants"));
  // One style sheet for every chip, as for the match cards.
  list->setStyleSheet(QStringLiteral("QLabel#tr_entrant{background:%1;border-radius:12px;padding:4px 10px;}")
                          .arg(currentTheme().surfaceHighest.name(QColor::HexArgb)));
  strip->setWidget(list);
  list->attach(strip);
  return strip;
}

QWidget* BracketSheet::bracket(const QJsonObject& tour) {
  auto* strip = new QScrollArea(this);
  strip->setObjectName(QStringLiteral("tr_bracket"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setWidgetResizable(true);
  strip->setFixedHeight(kBracketStripHeight);
  auto* columns = new QWidget(strip);
  // One style sheet for every card: a sheet of its own on each of thousands
  // of cards costs a style resolution apiece.
  columns->setStyleSheet(QStringLiteral("QFrame#tr_match{background:%1;border-radius:8px;}")
                             .arg(currentTheme().surface.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(columns);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  const QList<QJsonObject> matches = json::objects(tour.value(QStringLiteral("matches")));
  const QString key = game();
  const int rounds = bracketColumnCount(tour);
  QList<QList<QJsonObject>> byRound(rounds);
  for (const QJsonObject& match : matches) {
    const qint64 r = json::toInt(match.value(QStringLiteral("round")));
    if (r >= 1 && r <= rounds) byRound[r - 1].append(match);
  }
  for (int r = 1; r <= rounds; ++r) {
    auto* column = new QWidget(columns);
    column->setObjectName(QStringLiteral("tr_round"));
    column->setFixedWidth(kBracketColumnWidth);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    auto* heading = plainLabel(QStringLiteral("R") + QString::number(r), column);
    heading->setObjectName(QStringLiteral("tr_round_title"));
    cards->addWidget(heading);
    // A first round may hold thousands of matches: the cards are built as the
    // view comes near them.
    const QList<QJsonObject> roundMatches = byRound.at(r - 1);
    QPointer<BracketSheet> sheet(this);
    auto* lazy = new LazyRowList(
        int(roundMatches.size()),
        [sheet, roundMatches, key](int i, QWidget* block) -> QWidget* {
          return sheet ? sheet->matchCard(roundMatches.at(i), key, block) : new QWidget(block);
        },
        false, QMargins(), 8);
    lazy->setObjectName(QStringLiteral("tr_round_matches"));
    cards->addWidget(lazy);
    lazy->attach(strip);
    cards->addStretch(1);
    row->addWidget(column);
  }
  row->addStretch(1);
  strip->setWidget(columns);
  return strip;
}

QWidget* BracketSheet::matchCard(const QJsonObject& match, const QString& gameKey, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("tr_match"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(4);
  for (const char* sideKey : {"a", "b"}) {
    const QString name = json::text(match.value(QLatin1String(sideKey)));
    auto* side = new ElidedLabel(name.isEmpty() ? t(QStringLiteral("tr_bye")) : name, card);
    side->setObjectName(QStringLiteral("tr_side"));
    if (!name.isEmpty() && bracketSideWon(match, name)) {
      side->setProperty("winner", true);
      QFont heavy = side->font();
      heavy.setWeight(QFont::ExtraBold);
      side->setFont(heavy);
      setTextColor(side, kBracketWinnerGreen);
    }
    column->addWidget(side);
    if (QLatin1String(sideKey) == QLatin1String("a")) {
      auto* rule = new QFrame(card);
      rule->setFrameShape(QFrame::HLine);
      rule->setFixedHeight(1);
      column->addWidget(rule);
    }
  }
  const BracketMatchAction action = bracketMatchAction(match, gameKey, matchUsername());
  if (action == BracketMatchAction::watch) {
    auto* watchButton = new QPushButton(materialIcon(QStringLiteral("visibility"), theme.brand, 16), t(QStringLiteral("live_watch")), card);
    watchButton->setObjectName(QStringLiteral("tr_watch"));
    setButtonVariant(watchButton, ButtonVariant::text);
    const QString room = json::text(match.value(QStringLiteral("room")));
    connect(watchButton, &QPushButton::clicked, this, [this, room] { watch(room); });
    column->addWidget(watchButton, 0, Qt::AlignRight);
  } else if (action == BracketMatchAction::play) {
    auto* play = new QPushButton(materialIcon(QStringLiteral("play_arrow"), theme.brand, 16), t(QStringLiteral("tr_play_match")), card);
    play->setObjectName(QStringLiteral("tr_play_match"));
    setButtonVariant(play, ButtonVariant::text);
    play->setEnabled(!starting_);
    connect(play, &QPushButton::clicked, this, [this, match] { startMatch(match); });
    column->addWidget(play, 0, Qt::AlignRight);
  }
  return card;
}

}  // namespace tavrune
