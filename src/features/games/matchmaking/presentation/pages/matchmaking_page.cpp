#include "features/games/matchmaking/presentation/pages/matchmaking_page.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/voice_session/voice_session.h"
#include "features/games/matchmaking/data/datasources/matchmaking_remote_data_source.h"
#include "features/games/matchmaking/presentation/match_age_gate.h"
#include "features/games/matchmaking/presentation/match_entry.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "shared/theme/button_variant.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

QLabel* mmPageText(const QString& text, int px, bool bold, const QString& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;%3").arg(colour).arg(px).arg(bold ? "font-weight:bold;" : ""));
  return label;
}

QWidget* mmIconCircle(const MmGame& game, int radius, int iconSize, QWidget* parent) {
  auto* circle = new QLabel(parent);
  circle->setFixedSize(radius * 2, radius * 2);
  QColor fill = game.colour;
  fill.setAlphaF(0.18);
  circle->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(fill.name(QColor::HexArgb)).arg(radius));
  circle->setAlignment(Qt::AlignCenter);
  circle->setPixmap(materialPixmap(game.icon, iconSize, game.colour));
  return circle;
}

QPushButton* mmFilledButton(const QString& text, const QColor& colour, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                       "padding:7px 18px;font-weight:bold;}"
                                       "QPushButton:disabled{background:%2;color:rgba(255,255,255,150);}")
                            .arg(colour.name(), colour.darker(160).name()));
  return button;
}

}  // namespace

MatchmakingPage::MatchmakingPage(std::shared_ptr<MatchmakingRemoteDataSource> source,
                                 std::function<bool(const QString&)> routeBuilt, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("matchmaking_page"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#matchmaking_page{background:#15181F;}"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = pushedPageBar(L10n::t(QStringLiteral("mm_title")), this, [this] { Q_EMIT backRequested(); });
  bar->setObjectName(QStringLiteral("mm_bar"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("#mm_bar{background:#1B2029;} #mm_bar QLabel{color:white;}"));
  if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
    const struct {
      const char* glyph;
      const char* tip;
      const char* route;
    } actions[] = {{"emoji_events", "achievements_title", "/achievements"},
                   {"leaderboard", "leaderboard_title", "/leaderboard"}};
    for (const auto& a : actions) {
      const QString route = QString::fromLatin1(a.route);
      if (routeBuilt && !routeBuilt(route)) continue;
      QToolButton* button = shellIconButton(QString::fromLatin1(a.glyph), L10n::t(QString::fromLatin1(a.tip)), bar, 20,
                                            QColor(Qt::white));
      button->setObjectName(QStringLiteral("mm_bar_") + QString::fromLatin1(a.glyph));
      connect(button, &QToolButton::clicked, this, [this, route] { Q_EMIT pushRequested(route); });
      row->addWidget(button);
    }
  }
  column->addWidget(bar);
  auto* list = new QWidget(this);
  list->setObjectName(QStringLiteral("mm_list"));
  list->setMaximumWidth(560);
  body_ = new QVBoxLayout(list);
  body_->setContentsMargins(16, 18, 16, 18);
  body_->setSpacing(0);
  auto* holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("mm_holder"));
  holder->setStyleSheet(QStringLiteral("#mm_holder{background:#15181F;}"));
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  // At most 560 px wide, centred: the sides take what is left.
  centre->addStretch(1);
  centre->addWidget(list, 100);
  centre->addStretch(1);
  QScrollArea* scroll = paneListScroll(QStringLiteral("mm_scroll"), holder, this);
  column->addWidget(scroll, 1);
  load();
}

QStringList MatchmakingPage::shownGames() const {
  QStringList out;
  for (const MmGame& game : kMmGames()) {
    if (limits_.contains(game.key) && game.hasPage()) out.append(game.key);
  }
  return out;
}

void MatchmakingPage::load() {
  loading_ = true;
  redraw();
  auto run = [](QPointer<MatchmakingPage> page, std::shared_ptr<MatchmakingRemoteDataSource> source,
                int serial) -> QCoro::Task<> {
    QCoro::Task<PostJsonResult> gamesRequest = source->games();
    const PostJsonResult games = co_await std::move(gamesRequest);
    if (!page || serial != page->loadSerial_) co_return;
    page->limits_ = readMmGameLimits(games.json);
    page->loading_ = false;
    page->loadFailed_ = games.status != 200 || page->limits_.isEmpty();
    page->redraw();
    if (VoiceSession::instance().inMatch()) co_return;
    QCoro::Task<PostJsonResult> statusRequest = source->status();
    const PostJsonResult status = co_await std::move(statusRequest);
    if (!page || serial != page->loadSerial_) co_return;
    const QString gameKey = status.json.value(QStringLiteral("game")).toString();
    const MmGame* game = mmGameById(gameKey);
    const bool matched = status.status == 200 && status.json.value(QStringLiteral("state")).toString() == QLatin1String("matched");
    // The resume card enters only with everything the entry needs, and
    // only a game this client can open.
    const std::optional<MatchCredentials> credentials = completeMatchCredentials(status);
    if (matched && game && game->hasPage() && credentials) {
      page->resume_ = Resume{gameKey, *credentials};
      page->redraw();
    }
  };
  ignoreErrors(run(QPointer<MatchmakingPage>(this), source_, ++loadSerial_));
}

void MatchmakingPage::play(const QString& gameKey) {
  if (!searchingKey_.isEmpty()) return;
  const MmGame* found = mmGameById(gameKey);
  if (!found || !found->hasPage()) return;
  auto run = [](QPointer<MatchmakingPage> page, std::shared_ptr<MatchmakingRemoteDataSource> source,
                MmGame game) -> QCoro::Task<> {
    QCoro::Task<bool> gate = ensureMatchAgeGate(QPointer<QWidget>(page.data()));
    const bool consented = co_await std::move(gate);
    if (!consented || !page || !page->searchingKey_.isEmpty()) co_return;
    page->searchingKey_ = game.key;
    page->redraw();
    const QString key = game.key;
    MmRequest request = [source, key] { return source->queue(key); };
    QCoro::Task<PostJsonResult> queued = mmWithAgeGate(QPointer<QWidget>(page.data()), request);
    const PostJsonResult reply = co_await std::move(queued);
    // A cut-off or lost queue request may still hold the user in the
    // service's queue, where a later match would wait for nobody.
    const bool unknownOutcome = reply.status == 408 || reply.status == 0;
    if (!page) {
      if (reply.status == 200 || unknownOutcome) leaveMatchQuietly(source);
      co_return;
    }
    if (unknownOutcome) leaveMatchQuietly(source);
    const std::optional<MatchCredentials> credentials = completeMatchCredentials(reply);
    if (credentials) {
      QCoro::Task<> entry = enterMatchStandalone(QPointer<QWidget>(page.data()), game, *credentials);
      co_await std::move(entry);
    } else if (!matchRefusalExplained(reply)) {
      showSnack(page, L10n::t(QStringLiteral("mm_error")));
    }
    if (!page) co_return;
    page->searchingKey_.clear();
    page->redraw();
  };
  auto task = run(QPointer<MatchmakingPage>(this), source_, *found);
  ignoreErrors(std::move(task));
}

void MatchmakingPage::resume() {
  if (!resume_ || !searchingKey_.isEmpty()) return;
  const MmGame* game = mmGameById(resume_->game);
  if (!game) return;
  const MatchCredentials credentials = resume_->credentials;
  resume_.reset();
  searchingKey_ = game->key;
  redraw();
  auto run = [](QPointer<MatchmakingPage> page, MmGame game, MatchCredentials credentials) -> QCoro::Task<> {
    QCoro::Task<> entry = enterMatchStandalone(QPointer<QWidget>(page.data()), game, credentials);
    co_await std::move(entry);
    if (!page) co_return;
    page->searchingKey_.clear();
    page->redraw();
  };
  ignoreErrors(run(QPointer<MatchmakingPage>(this), *game, credentials));
}

void MatchmakingPage::redraw() {
  clearListRows(body_);
  QWidget* host = body_->parentWidget();
  const QStringList shown = shownGames();
  if (loading_) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("mm_spinner"));
    body_->addSpacing(40);
    body_->addWidget(spinner, 0, Qt::AlignHCenter);
    body_->addStretch(1);
    return;
  }
  if (loadFailed_ && shown.isEmpty()) {
    body_->addWidget(buildFailed(host));
    body_->addStretch(1);
    return;
  }
  if (resume_) {
    if (const MmGame* game = mmGameById(resume_->game)) {
      body_->addWidget(buildResumeCard(*game, host));
      body_->addSpacing(14);
    }
  }
  auto* subtitle = mmPageText(L10n::t(QStringLiteral("mm_subtitle")), 12, false, QStringLiteral("#949BA4"), host);
  subtitle->setWordWrap(true);
  body_->addWidget(subtitle);
  body_->addSpacing(14);
  for (const QString& key : shown) {
    body_->addWidget(buildTile(*mmGameById(key), host));
    body_->addSpacing(10);
  }
  body_->addStretch(1);
}

QWidget* MatchmakingPage::buildTile(const MmGame& game, QWidget* parent) {
  auto* tile = new QFrame(parent);
  tile->setObjectName(QStringLiteral("mm_tile_") + game.key);
  QColor border = game.colour;
  border.setAlphaF(0.55);
  tile->setStyleSheet(QStringLiteral("QFrame#%1{background:#1B2029;border:1px solid %2;border-radius:12px;}")
                          .arg(tile->objectName(), border.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  row->addWidget(mmIconCircle(game, 20, 22, tile));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(mmPageText(L10n::t(game.titleKey), 14, true, QStringLiteral("white"), tile));
  const bool searching = searchingKey_ == game.key;
  const MmPlayerLimits limits = limits_.value(game.key);
  QLabel* line = searching ? mmPageText(L10n::t(QStringLiteral("mm_searching")), 12, false, game.colour.name(), tile)
                           : mmPageText(mmPlayerCountText(limits) + QLatin1Char(' ') + L10n::t(QStringLiteral("mm_players")),
                                        12, false, QStringLiteral("#949BA4"), tile);
  line->setObjectName(QStringLiteral("mm_tile_line"));
  texts->addWidget(line);
  row->addLayout(texts, 1);
  QPushButton* playButton = mmFilledButton(searching ? QString() : L10n::t(QStringLiteral("mm_play")), game.colour, tile);
  playButton->setObjectName(QStringLiteral("mm_play"));
  if (searching) {
    auto* ring = new Spinner(16, playButton);
    auto* inner = new QHBoxLayout(playButton);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(ring, 0, Qt::AlignCenter);
    playButton->setMinimumWidth(64);
  }
  playButton->setEnabled(searchingKey_.isEmpty());
  const QString key = game.key;
  connect(playButton, &QPushButton::clicked, this, [this, key] { play(key); });
  row->addWidget(playButton);
  return tile;
}

QWidget* MatchmakingPage::buildResumeCard(const MmGame& game, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("mm_resume_card"));
  card->setStyleSheet(QStringLiteral("QFrame#mm_resume_card{background:#1F2C25;border:1px solid #37C871;border-radius:14px;}"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(12);
  row->addWidget(materialIconLabel(game.icon, 26, game.colour, card));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(mmPageText(L10n::t(QStringLiteral("mm_resume")), 14, true, QStringLiteral("white"), card));
  texts->addWidget(mmPageText(L10n::t(game.titleKey), 12, false, QStringLiteral("#949BA4"), card));
  row->addLayout(texts, 1);
  QPushButton* go = mmFilledButton(L10n::t(QStringLiteral("mm_resume_btn")), QColor(0xFF37C871), card);
  go->setObjectName(QStringLiteral("mm_resume_btn"));
  go->setEnabled(searchingKey_.isEmpty());
  connect(go, &QPushButton::clicked, this, &MatchmakingPage::resume);
  row->addWidget(go);
  return card;
}

QWidget* MatchmakingPage::buildFailed(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("mm_failed"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 40, 0, 0);
  column->setSpacing(8);
  column->addWidget(materialIconLabel(QStringLiteral("cloud_off"), 36, QColor(255, 255, 255, 97), box), 0, Qt::AlignHCenter);
  column->addWidget(mmPageText(L10n::t(QStringLiteral("error_occurred")), 13, false, QStringLiteral("#949BA4"), box), 0,
                    Qt::AlignHCenter);
  auto* retry = new QPushButton(L10n::t(QStringLiteral("retry")), box);
  retry->setObjectName(QStringLiteral("mm_retry"));
  setButtonVariant(retry, ButtonVariant::text);
  connect(retry, &QPushButton::clicked, this, &MatchmakingPage::load);
  column->addWidget(retry, 0, Qt::AlignHCenter);
  return box;
}

}  // namespace tavrune
