#include "features/games/guestgame/presentation/guest_game_page.h"

#include "core/app_kernel/l10n.h"
#include "core/network/http_client.h"
#include "core/server/server_config.h"
#include "core/voice_session/voice_session.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/guestgame/data/guest_game_repository.h"
#include "features/games/guestgame/presentation/controllers/guest_join_controller.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kGuestNameMax = 40;
constexpr int kGuestFormWidth = 380;

std::shared_ptr<HttpClient> guestPageClient() {
  HttpClientOptions options;
  options.baseUrl = QUrl(ServerConfig::apiBase());
  return std::shared_ptr<HttpClient>(buildSessionlessClient(std::move(options)));
}

}  // namespace

GuestGamePage::GuestGamePage(QString code, QWidget* parent) : QWidget(parent), http_(guestPageClient()) {
  setObjectName(QStringLiteral("guest_game_page"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  // The guest's page is dark in either theme, like the games it leads to.
  p.setColor(QPalette::Window, QColor(0xFF1E1F22));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  controller_ = new GuestJoinController(std::make_shared<GuestGameRepository>(http_), std::move(code), this);
  connect(controller_, &GuestJoinController::changed, this, &GuestGamePage::rebuild);
  connect(controller_, &GuestJoinController::notice, this, [this](const QString& text) {
    if (isVisible()) showSnack(this, text);
  });
  rebuild();
  QCoro::Task<> opening = controller_->open();
  Q_UNUSED(opening)
}

GuestGamePage::~GuestGamePage() = default;

void GuestGamePage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT backRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

QWidget* GuestGamePage::centredMessage(const QString& text, bool spinner, QWidget* parent) {
  auto* view = new QWidget(parent);
  auto* column = new QVBoxLayout(view);
  column->addStretch(1);
  if (spinner) column->addWidget(new Spinner(28, view), 0, Qt::AlignHCenter);
  if (!text.isEmpty()) {
    auto* label = new QLabel(text, view);
    label->setObjectName(QStringLiteral("gg_message"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
    column->addWidget(label);
  }
  column->addStretch(1);
  return view;
}

QWidget* GuestGamePage::form(QWidget* parent) {
  const MmGame* game = mmGameById(controller_->gameKey());
  auto* outer = new QWidget(parent);
  auto* centre = new QHBoxLayout(outer);
  auto* box = new QWidget(outer);
  box->setObjectName(QStringLiteral("gg_join_form"));
  box->setMaximumWidth(kGuestFormWidth);
  centre->addStretch(1);
  centre->addWidget(box, 10);
  centre->addStretch(1);
  auto* column = new QVBoxLayout(box);
  column->setSpacing(12);
  column->addStretch(1);
  if (game) column->addWidget(materialIconLabel(game->icon, 48, game->colour, box), 0, Qt::AlignHCenter);
  auto* title = new QLabel(L10n::t(QStringLiteral("gg_join_title")), box);
  title->setAlignment(Qt::AlignCenter);
  QFont tf = title->font();
  tf.setPixelSize(22);
  tf.setBold(true);
  title->setFont(tf);
  title->setStyleSheet(QStringLiteral("color:white;"));
  column->addWidget(title);
  if (game) {
    auto* subtitle = new QLabel(L10n::t(game->titleKey), box);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
    column->addWidget(subtitle);
  }
  const QString typed = name_ ? name_->text() : QString();
  const bool consented = consent_ && consent_->isChecked();
  name_ = new QLineEdit(box);
  name_->setObjectName(QStringLiteral("gg_name"));
  name_->setPlaceholderText(L10n::t(QStringLiteral("gg_your_name")));
  name_->setAccessibleName(L10n::t(QStringLiteral("gg_your_name")));
  name_->setMaxLength(kGuestNameMax);
  name_->setText(typed);
  name_->setMinimumHeight(40);
  name_->setStyleSheet(QStringLiteral("QLineEdit{background:#2B2D31;color:white;border:1px solid #3F4147;"
                                      "border-radius:8px;padding:0 10px;}QLineEdit:focus{border-color:%1;}")
                           .arg(kBrand().name()));
  column->addWidget(name_);
  auto* consentRow = new QHBoxLayout;
  consentRow->setSpacing(8);
  consent_ = new QCheckBox(box);
  consent_->setObjectName(QStringLiteral("gg_consent"));
  consent_->setAccessibleName(L10n::t(QStringLiteral("gg_consent")));
  consent_->setChecked(consented);
  consentRow->addWidget(consent_, 0, Qt::AlignTop);
  // The text wraps, which a check box's own text cannot; a tap on it ticks the box.
  auto* consentText = new TapRow([box = QPointer<QCheckBox>(consent_)] {
    if (box) box->toggle();
  }, box);
  auto* consentLine = new QVBoxLayout(consentText);
  consentLine->setContentsMargins(0, 0, 0, 0);
  auto* consentLabel = new QLabel(L10n::t(QStringLiteral("gg_consent")), consentText);
  consentLabel->setWordWrap(true);
  consentLabel->setStyleSheet(QStringLiteral("color:rgba(255,255,255,200);"));
  consentLine->addWidget(consentLabel);
  consentRow->addWidget(consentText, 1);
  column->addLayout(consentRow);
  joinButton_ = new QPushButton(controller_->joining() ? QString() : L10n::t(QStringLiteral("gg_join_btn")), box);
  joinButton_->setObjectName(QStringLiteral("gg_join"));
  joinButton_->setFixedHeight(48);
  joinButton_->setEnabled(!controller_->joining());
  joinButton_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:8px;"
                                            "font-weight:bold;}QPushButton:disabled{background:%2;}")
                                 .arg(kBrand().name(), kBrand().darker(140).name()));
  if (controller_->joining()) {
    auto* row = new QHBoxLayout(joinButton_);
    row->addWidget(new Spinner(18, joinButton_), 0, Qt::AlignCenter);
  }
  connect(joinButton_, &QPushButton::clicked, this, [this] {
    QCoro::Task<> joining = controller_->join(name_ ? name_->text() : QString(), consent_ && consent_->isChecked());
    Q_UNUSED(joining)
  });
  connect(name_, &QLineEdit::returnPressed, joinButton_, &QPushButton::click);
  column->addWidget(joinButton_);
  column->addStretch(2);
  return outer;
}

void GuestGamePage::rebuild() {
  using Phase = GuestJoinController::Phase;
  const Phase phase = controller_->phase();
  // The form keeps its widgets (and the focus in the name) across its own changes.
  if (body_ && shownPhase_ == int(phase) && phase == Phase::form && joinButton_) {
    const bool joining = controller_->joining();
    joinButton_->setEnabled(!joining);
    joinButton_->setText(joining ? QString() : L10n::t(QStringLiteral("gg_join_btn")));
    for (Spinner* s : joinButton_->findChildren<Spinner*>()) s->setVisible(joining);
    if (joining && joinButton_->findChildren<Spinner*>().isEmpty()) {
      auto* row = new QHBoxLayout(joinButton_);
      row->addWidget(new Spinner(18, joinButton_), 0, Qt::AlignCenter);
    }
    return;
  }
  shownPhase_ = int(phase);
  // Off the page at once, gone once the event that may have come from inside
  // it is over.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  switch (phase) {
    case Phase::loading:
      body_ = centredMessage(QString(), true, this);
      break;
    case Phase::form:
      body_ = form(this);
      break;
    case Phase::waiting:
      body_ = centredMessage(L10n::t(QStringLiteral("gg_waiting")), true, this);
      break;
    case Phase::playing: {
      QPointer<GuestJoinController> controller(controller_);
      GamePlayer guest{[controller]() -> std::optional<QString> {
                         if (!controller || controller->guestToken().isEmpty()) return std::nullopt;
                         return controller->guestToken();
                       },
                       controller_->guestName()};
      body_ = buildMmGamePageOrNotice(controller_->gameKey(), VoiceSession::instance(), controller_->room(), guest);
      body_->setParent(this);
      break;
    }
    case Phase::gone:
      body_ = centredMessage(L10n::t(QStringLiteral("gg_gone")), false, this);
      break;
  }
  column_->addWidget(body_, 1);
}

}  // namespace tavrune
