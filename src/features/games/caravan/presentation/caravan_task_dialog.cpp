#include "features/games/caravan/presentation/caravan_task_dialog.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "shared/widgets/material_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

constexpr int kCvTaskCardWidth = 384;
constexpr int kCvTaskGameWidth = 340;
constexpr int kCvTaskEdge = 12;

}  // namespace

CaravanTaskLook caravanTaskLook(const QString& kind) {
  if (kind == QLatin1String("wires")) return {QStringLiteral("cv_task_wires"), QStringLiteral("cable")};
  if (kind == QLatin1String("crank")) return {QStringLiteral("cv_task_crank"), QStringLiteral("rotate_right")};
  if (kind == QLatin1String("sort")) return {QStringLiteral("cv_task_sort"), QStringLiteral("inventory_2")};
  if (kind == QLatin1String("aim")) return {QStringLiteral("cv_task_aim"), QStringLiteral("gps_fixed")};
  return {QStringLiteral("cv_tasks"), QStringLiteral("build")};
}

CaravanTaskDialog* CaravanTaskDialog::open(QWidget* page, const QString& kind, std::function<void(bool)> done) {
  auto* dialog = new CaravanTaskDialog(page, kind, std::move(done));
  dialog->show();
  dialog->raise();
  return dialog;
}

CaravanTaskDialog::CaravanTaskDialog(QWidget* page, const QString& kind, std::function<void(bool)> done)
    : QWidget(page), done_(std::move(done)) {
  setObjectName(QStringLiteral("cvTaskDialog"));
  setAttribute(Qt::WA_StyledBackground, false);
  page->installEventFilter(this);
  const CaravanTaskLook look = caravanTaskLook(kind);
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("cvTaskCard"));
  card_->setFixedWidth(kCvTaskCardWidth);
  card_->setAttribute(Qt::WA_StyledBackground, true);
  card_->setStyleSheet(QStringLiteral(
      "#cvTaskCard{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #2A2014,stop:1 #191209);"
      "border:1.5px solid rgba(201,164,92,0.2);border-radius:20px;}"));
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  QLabel* icon = materialIconLabel(look.icon, 21, QColor(0xFFC9A45C), card_);
  icon->setFixedSize(38, 38);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background:#362A1A;border:1px solid rgba(201,164,92,0.2);border-radius:11px;"));
  header->addWidget(icon);
  auto* title = new QLabel(L10n::t(look.titleKey), card_);
  title->setObjectName(QStringLiteral("cvTaskTitle"));
  title->setStyleSheet(QStringLiteral("color:#EFE3CC;font-size:18px;font-weight:800;"));
  header->addWidget(title, 1);
  column->addLayout(header);
  column->addSpacing(14);
  auto* divider = new QWidget(card_);
  divider->setFixedHeight(2);
  divider->setStyleSheet(QStringLiteral("background:rgba(201,164,92,0.2);"));
  column->addWidget(divider);
  column->addSpacing(16);
  const QPointer<CaravanTaskDialog> self(this);
  QWidget* game = caravanMiniGame(kind, [self] {
    if (self) self->complete();
  }, card_);
  game->setFixedWidth(kCvTaskGameWidth);
  column->addWidget(game, 0, Qt::AlignHCenter);

  badge_ = new QWidget(card_);
  badge_->setObjectName(QStringLiteral("cvTaskDone"));
  badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge_->setAttribute(Qt::WA_StyledBackground, true);
  badge_->setStyleSheet(QStringLiteral("#cvTaskDone{background:rgba(18,36,15,0.8);border-radius:14px;}"));
  auto* badgeColumn = new QVBoxLayout(badge_);
  badgeColumn->setAlignment(Qt::AlignCenter);
  QLabel* check = materialIconLabel(QStringLiteral("check"), 40, Qt::white, badge_);
  check->setFixedSize(62, 62);
  check->setAlignment(Qt::AlignCenter);
  check->setStyleSheet(QStringLiteral("background:#37C871;border-radius:31px;"));
  badgeColumn->addWidget(check, 0, Qt::AlignHCenter);
  auto* doneText = new QLabel(L10n::t(QStringLiteral("mg_completed")), badge_);
  doneText->setStyleSheet(QStringLiteral("color:#B8E8C4;font-size:16px;font-weight:800;background:transparent;"));
  badgeColumn->addWidget(doneText, 0, Qt::AlignHCenter);
  badge_->hide();
  place();
}

bool CaravanTaskDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void CaravanTaskDialog::place() {
  QWidget* page = parentWidget();
  setGeometry(page->rect());
  card_->adjustSize();
  const QSize want = card_->sizeHint();
  // A window too small for the card shrinks it, never grows it.
  const int room = std::max(0, width() - 2 * kCvTaskEdge);
  card_->setFixedWidth(std::min(kCvTaskCardWidth, room));
  card_->resize(card_->width(), std::min(want.height(), std::max(0, height() - 2 * kCvTaskEdge)));
  card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
  badge_->setGeometry(card_->rect().adjusted(12, 12, -12, -12));
}

void CaravanTaskDialog::complete() {
  if (won_ || finished_) return;
  won_ = true;
  CvHaptics::mediumImpact();
  badge_->show();
  badge_->raise();
  Clock::instance().singleShot(kCloseAfterWinMs, this, [this] { finish(); });
}

void CaravanTaskDialog::dismiss() { finish(); }

void CaravanTaskDialog::finish() {
  if (finished_) return;
  finished_ = true;
  hide();
  // Once won, however it closes, the task counts.
  if (done_) done_(won_);
  deleteLater();
}

void CaravanTaskDialog::mousePressEvent(QMouseEvent* event) {
  if (!card_->geometry().contains(event->position().toPoint())) dismiss();
  event->accept();
}

void CaravanTaskDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(0xCC0B0805));
}

}  // namespace tavrune
