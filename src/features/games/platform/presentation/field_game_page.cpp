#include "features/games/platform/presentation/field_game_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/game_room_key.h"
#include "features/games/platform/presentation/game_top_bar.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_result_actions.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/dark_surface.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Keeps `child` over `over`: filling it, or centred on it.
class FieldKeptOver final : public QObject {
 public:
  FieldKeptOver(QWidget* child, QWidget* over, bool fill) : QObject(child), child_(child), fill_(fill) {
    over->installEventFilter(this);
    follow(over);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) follow(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void follow(QWidget* over) {
    if (fill_) {
      child_->setGeometry(over->rect());
      return;
    }
    child_->adjustSize();
    child_->move((over->width() - child_->width()) / 2, (over->height() - child_->height()) / 2);
  }
  QWidget* child_;
  bool fill_;
};

QByteArray fieldName(const QString& prefix, const char* part) { return (prefix + QLatin1String(part)).toLatin1(); }

}  // namespace

FieldGamePage::FieldGamePage(VoiceSession& session, QString room, FieldGameLook look, QWidget* parent)
    : QWidget(parent), session_(&session), room_(std::move(room)), look_(std::move(look)) {
  const QString page = look_.prefix + QStringLiteral("Page");
  setObjectName(page);
  setProperty(kGameRoomKeyProperty, look_.prefix);
  setLayoutDirection(L10n::lang() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
  setAttribute(Qt::WA_StyledBackground, true);
  markDarkSurface(this);
  const QString close = look_.prefix + QStringLiteral("Close");
  const QString newGame = look_.prefix + QStringLiteral("NewGame");
  setStyleSheet(QStringLiteral("QWidget#%1{background:%2;}QWidget#%1 QLabel{color:white;}"
                               "QToolButton#%3,QToolButton#%4{background:transparent;"
                               "border:none;border-radius:6px;padding:2px;}"
                               "QToolButton#%3:hover,QToolButton#%4:hover{"
                               "background:rgba(255,255,255,30);}")
                    .arg(page, look_.pageColour.name(), close, newGame));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);
  const QByteArray closeName = fieldName(look_.prefix, "Close");
  const QByteArray titleName = fieldName(look_.prefix, "Title");
  const QByteArray pillName = fieldName(look_.prefix, "Pill");
  const QByteArray newGameName = fieldName(look_.prefix, "NewGame");
  const GameTopBar bar = buildGameTopBar(
      this, room_, look_.icon, look_.accent,
      {closeName.constData(), titleName.constData(), pillName.constData(), newGameName.constData()}, QFont::DemiBold,
      [&session, this] { return makeGameBarParts(session, room_, this); }, [this] { askNewGame(); });
  bar.title->setText(L10n::t(look_.titleKey));
  barParts_ = std::make_unique<MatchBarParts>(bar.parts, this);
  column->addLayout(bar.row);
  bodyHost_ = new QVBoxLayout();
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_, 1);
}

FieldGamePage::~FieldGamePage() = default;

void FieldGamePage::setField(QWidget* field, QWidget* hud) {
  field_ = field;
  field_->hide();
  // The field never mirrors; the HUD's texts and buttons follow the language.
  hud->setLayoutDirection(layoutDirection());
  new FieldKeptOver(hud, field_, true);
  bodyHost_->addWidget(field_, 1);
}

void FieldGamePage::showError(const QString& error, std::function<void()> retry) {
  if (shownError_ == error && body_) return;
  shownError_ = error;
  showBody(new GameErrorView(shownError_, room_, std::move(retry), this));
}

void FieldGamePage::showLobby(GameChallengeLobbyArgs args) {
  shownError_.clear();
  if (lobby_ && lobby_ == body_) {
    lobby_->update(std::move(args));
    return;
  }
  lobby_ = new GameChallengeLobby(std::move(args), this);
  lobby_->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  showBody(lobby_);
}

void FieldGamePage::showBody(QWidget* body) {
  if (body_ && body_ != field_) {
    // Later, not now: the press that led here may come from the old body.
    body_->hide();
    body_->deleteLater();
  }
  field_->hide();
  body_ = body;
  // The body fills the page's width; the lobby centres its own column.
  bodyHost_->addWidget(body_, 1);
  body_->show();
}

void FieldGamePage::showField() {
  shownError_.clear();
  if (body_ == field_) return;
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = field_;
  field_->show();
}

void FieldGamePage::showResult(const QString& key, const QString& headline, bool won) {
  if (result_ && resultFor_ == key) return;
  delete result_;
  resultFor_ = key;
  auto* card = new QFrame(field_);
  const QString cardName = look_.prefix + QStringLiteral("Result");
  card->setObjectName(cardName);
  const QColor& fill = look_.resultFill;
  card->setStyleSheet(QStringLiteral("#%1{background:rgba(%2,%3,%4,%5);border-radius:16px;}")
                          .arg(cardName)
                          .arg(fill.red())
                          .arg(fill.green())
                          .arg(fill.blue())
                          .arg(fill.alpha()));
  card->setFixedWidth(320);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(16);
  auto* line = new QLabel(headline, card);
  line->setObjectName(look_.prefix + QStringLiteral("ResultLine"));
  line->setTextFormat(Qt::PlainText);
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  QFont f = line->font();
  f.setPixelSize(look_.headlinePx);
  f.setWeight(look_.headlineWeight);
  line->setFont(f);
  line->setStyleSheet(QStringLiteral("color:%1;").arg(won ? look_.won.name() : QStringLiteral("white")));
  setLiveLine(line, headline, LiveLineKind::Result);
  col->addWidget(line);
  col->addLayout(gameResultActions(card, this, room_, look_.prefix, look_.won, [this] {
    if (restart_) restart_();
  }));
  result_ = card;
  new FieldKeptOver(card, field_, false);
  card->show();
  card->raise();
}

void FieldGamePage::hideResult() {
  delete result_;
  resultFor_.clear();
}

void FieldGamePage::refreshBar(const QStringList& players, const QStringList& joined, const QString& me, bool seated) {
  barParts_->update(look_.prefix, room_, players, spectatorsOf(joined, players), me, seated,
                    ResponsiveContext(this).isCompact());
}

void FieldGamePage::askNewGame() {
  QPointer<QWidget> field = field_;
  // The page owns the controller: the question closes with the page.
  [](QWidget* page, FieldGamePage* self, QPointer<QWidget> field) -> QCoro::Task<> {
    auto confirm = gameConfirmReset(page, [self] {
      if (self->restart_) self->restart_();
    });
    co_await std::move(confirm);
    // The keys go back to a field that takes them.
    if (field && field->isVisible() && field->focusPolicy() != Qt::NoFocus) field->setFocus(Qt::OtherFocusReason);
  }(this, this, field);
}

}  // namespace tavrune
