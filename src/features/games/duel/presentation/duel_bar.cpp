#include "features/games/duel/presentation/duel_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "features/games/duel/domain/duel_events.h"
#include "features/games/duel/duel_providers.h"
#include "features/games/duel/presentation/controllers/duel_bar_controller.h"
#include "shared/a11y/live_line.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

namespace {

const QColor kDuelGold(0xFFF0B232);
constexpr int kDuelStakes[] = {5, 10, 25, 50};

QPushButton* duelTextButton(const QString& name, const QString& text, const QColor& colour, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;font-size:12px;"
                                       "font-weight:bold;padding:2px 6px;}QPushButton:disabled{color:#80848E;}")
                            .arg(colour.name()));
  return button;
}

QLabel* duelText(const QString& name, const QString& text, const QColor& colour, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);  // the proposer's name comes from the service
  label->setStyleSheet(QStringLiteral("color:%1;font-size:12px;%2").arg(colour.name(), bold ? "font-weight:bold;" : ""));
  // Where the duel stands (offered, offered to the user, locked), heard as it changes.
  setLiveLine(label, text);
  return label;
}

QString ratingText(qint64 stake) {
  return QStringLiteral("±") + QString::number(stake) + QLatin1Char(' ') + L10n::t(QStringLiteral("duel_rating"));
}

}  // namespace

DuelBar::DuelBar(QString game, QString room, QString username, bool playing, QWidget* parent)
    : QWidget(parent), username_(std::move(username)) {
  setObjectName(QStringLiteral("duelBar"));
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  if (!playing || !room.startsWith(QLatin1String("mm:")) || !hasAppContainer()) {
    setFixedSize(0, 0);
    return;
  }
  controller_ = new DuelBarController(appContainer().read(duelRepositoryProvider), lastDuelEvent(), std::move(game),
                                      std::move(room), this);
  connect(controller_, &DuelBarController::changed, this, &DuelBar::rebuild);
  connect(controller_, &DuelBarController::notice, this, [this](const QString& text) { showSnack(this, text); });
  rebuild();
  // Loaded once the bar is on screen.
  QMetaObject::invokeMethod(this, [this] { ignoreErrors(controller_->load()); }, Qt::QueuedConnection);
}

void DuelBar::rebuild() {
  delete pill_;
  pill_ = nullptr;
  const std::optional<DuelInfo>& duel = controller_->duel();
  if (duel && !duel->isAgreed() && !duel->isProposed()) return;
  const bool busy = controller_->busy();
  pill_ = new QFrame(this);
  pill_->setObjectName(QStringLiteral("duelPill"));
  QColor tint = kDuelGold;
  tint.setAlphaF(0.12);
  QColor edge = kDuelGold;
  edge.setAlphaF(0.4);
  pill_->setStyleSheet(QStringLiteral("#duelPill{background:%1;border:1px solid %2;border-radius:12px;}")
                           .arg(tint.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(pill_);
  row->setContentsMargins(8, 2, 8, 2);
  row->setSpacing(2);
  if (!duel) {
    auto* offerButton = duelTextButton(QStringLiteral("duelOffer"), L10n::t(QStringLiteral("duel_offer")), kDuelGold, pill_);
    offerButton->setIcon(materialIcon(QStringLiteral("trending_up"), kDuelGold, 16));
    offerButton->setEnabled(!busy);
    connect(offerButton, &QPushButton::clicked, this, [this] { ignoreErrors(offer()); });
    row->addWidget(offerButton);
  } else if (duel->isAgreed()) {
    row->addWidget(duelText(QStringLiteral("duelLocked"),
                            L10n::t(QStringLiteral("duel_locked")) + QStringLiteral(" · ") + ratingText(duel->stake),
                            kDuelGold, true, pill_));
  } else if (duel->amOpponent(username_)) {
    row->addWidget(duelText(QStringLiteral("duelOfferToMe"),
                            duel->proposer + QStringLiteral(": ") + ratingText(duel->stake) + QStringLiteral("  "),
                            kDuelGold, true, pill_));
    auto* accept = duelTextButton(QStringLiteral("duelAccept"), L10n::t(QStringLiteral("duel_accept")), kDuelGold, pill_);
    accept->setEnabled(!busy);
    connect(accept, &QPushButton::clicked, this, [this] { ignoreErrors(controller_->accept()); });
    auto* decline = duelTextButton(QStringLiteral("duelDecline"), L10n::t(QStringLiteral("decline")), QColor(0xFFB5BAC1), pill_);
    decline->setEnabled(!busy);
    connect(decline, &QPushButton::clicked, this, [this] { ignoreErrors(controller_->cancel()); });
    row->addWidget(accept);
    row->addWidget(decline);
  } else {
    row->addWidget(duelText(QStringLiteral("duelOffered"),
                            L10n::t(QStringLiteral("duel_offered")) + QLatin1Char(' ') + QString::number(duel->stake) +
                                QStringLiteral("🪙  "),
                            QColor(0xFFB5BAC1), false, pill_));
    auto* withdraw = duelTextButton(QStringLiteral("duelWithdraw"), L10n::t(QStringLiteral("cancel")), kDuelGold, pill_);
    withdraw->setEnabled(!busy);
    connect(withdraw, &QPushButton::clicked, this, [this] { ignoreErrors(controller_->cancel()); });
    row->addWidget(withdraw);
  }
  layout()->addWidget(pill_);
  pill_->show();
}

QCoro::Task<> DuelBar::offer() {
  if (controller_->busy()) co_return;
  QPointer<DuelBar> self(this);
  QCoro::Task<std::optional<int>> sheet = pickDuelStake(this);
  const std::optional<int> stake = co_await std::move(sheet);
  if (!self || !stake) co_return;
  QCoro::Task<> request = controller_->propose(*stake);
  co_await std::move(request);
}

QCoro::Task<std::optional<int>> pickDuelStake(QWidget* context) {
  auto chosen = std::make_shared<std::optional<int>>();
  auto sheetRef = std::make_shared<QPointer<BottomSheet>>();
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("duelStakeSheet"));
  content->setAttribute(Qt::WA_StyledBackground);
  content->setStyleSheet(QStringLiteral("#duelStakeSheet{background:#2B2F36;} QLabel{color:white;}"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  auto* title = new QLabel(L10n::t(QStringLiteral("duel_pick_stake")), content);
  QFont f = title->font();
  f.setBold(true);
  f.setPixelSize(16);
  title->setFont(f);
  column->addWidget(title);
  for (const int stake : kDuelStakes) {
    auto* row = new TapRow([chosen, sheetRef, stake] {
      if (chosen->has_value()) return;
      *chosen = stake;
      if (*sheetRef) (*sheetRef)->dismiss();
    }, content);
    row->setObjectName(QStringLiteral("duelStake_%1").arg(stake));
    auto* line = new QHBoxLayout(row);
    line->addWidget(materialIconLabel(QStringLiteral("trending_up"), 18, kDuelGold, row));
    auto* stakeText = new QLabel(ratingText(stake) + QStringLiteral("  ·  ") +
                                     L10n::t(QStringLiteral("duel_winner_gains")) + QLatin1Char(' ') +
                                     QString::number(stake),
                                 row);
    stakeText->setTextFormat(Qt::PlainText);
    line->addWidget(stakeText, 1);
    column->addWidget(row);
  }
  QCoro::Task<> shown = showBottomSheet(context, content, sheetRef.get());
  co_await shown;
  co_return *chosen;
}

}  // namespace tavrune
