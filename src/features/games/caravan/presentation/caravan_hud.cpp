/*
 * Draws the controls laid over the running game and the full-page map layer. Nine action buttons
 * are registered once, and refresh() then reads the controller's state, settles between the round
 * and the wide look, and sets texts, colours and visibility. Placing is a second stage:
 * fillParts() reports the sizes the shown parts want, and applyPlaces() takes the rectangles
 * worked out from them and masks the widget down to its parts. Both stages pair actions by their
 * place in shownActions(), so no refresh() that changes the shown set may fall between them.
 * Presses go to the controller or to the page's callbacks, some of which may be empty. The map
 * layer keeps no game state and reads the controller on each paint.
 */
#include "features/games/caravan/presentation/caravan_hud.h"

#include "core/app_kernel/l10n.h"
#include "features/games/caravan/domain/caravan_motion.h"
#include "features/games/caravan/presentation/caravan_play_layout.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "shared/responsive/responsive_context.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

// Half of the stick's fixed 112 pixel side, so it is the centre coordinate, the longest knob
// offset and the divisor that brings offsets into -1..1.
constexpr double kCvStickRadius = 56;
// Side of a round button. The style sheet in setAction() rounds its corners by 24, half of this,
// so the two must change together.
constexpr int kCvRoundAction = 48;

// A style sheet is parsed and the widget polished again on every set: the
// HUD refreshes four times a second, so an unchanged look is left alone.
void setLook(QWidget* w, const QString& sheet) {
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

QLabel* cvHudPill(const QString& name, QWidget* parent) {
  auto* pill = new QLabel(parent);
  pill->setObjectName(name);
  pill->setAlignment(Qt::AlignCenter);
  return pill;
}

}  // namespace

// Adding 999 before the division rounds up: 41001 ms left gives 42000 / 1000 = 42, and the text
// reaches 0 when the deadline itself is reached, not a second early. A deadline in the past also
// reads 0.
QString caravanCountdownText(qint64 deadlineMs, qint64 nowMs) {
  const qint64 left = deadlineMs - nowMs;
  const qint64 seconds = std::clamp<qint64>(left <= 0 ? 0 : (left + 999) / 1000, 0, 999);
  return QStringLiteral("%1 s").arg(seconds);
}

QLabel* caravanCountdownChip(QRgb colour, QWidget* parent) {
  auto* chip = new QLabel(parent);
  QColor c = QColor::fromRgba(colour);
  // This replaces whatever alpha `colour` carried. The HexArgb form below is needed to keep it,
  // since the default colour name leaves alpha out.
  c.setAlphaF(0.85);
  chip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;font-weight:bold;border-radius:12px;"
                                     "padding:3px 12px;}")
                          .arg(c.name(QColor::HexArgb)));
  chip->setAlignment(Qt::AlignCenter);
  return chip;
}

// --- The stick ---

CaravanJoystick::CaravanJoystick(std::function<void(double, double)> onChanged, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("cvJoystick"));
  setFixedSize(112, 112);
}

// Turns a point in widget coordinates into an offset from the centre and shortens it to the rim
// while keeping its direction. A pointer at (116, 136) is (60, 80) from the centre, 100 long, so
// it is scaled by 0.56 to (33.6, 44.8) and reported as (0.6, 0.8). Positive y points down the
// screen. The division by the length is reached beyond 56 alone, so the exact centre cannot divide
// by zero.
void CaravanJoystick::moveKnob(const QPointF& at) {
  QPointF v = at - QPointF(kCvStickRadius, kCvStickRadius);
  const double len = std::hypot(v.x(), v.y());
  if (len > kCvStickRadius) v *= kCvStickRadius / len;
  knob_ = v;
  update();
  if (onChanged_) onChanged_(v.x() / kCvStickRadius, v.y() / kCvStickRadius);
}

void CaravanJoystick::mousePressEvent(QMouseEvent* event) { moveKnob(event->position()); }
// Mouse tracking is off by default, so moves arrive while a button is held. Qt keeps sending them
// to the pressed widget outside its bounds too, which is why moveKnob() has to clamp.
void CaravanJoystick::mouseMoveEvent(QMouseEvent* event) { moveKnob(event->position()); }

// The zero report matters as much as the knob springing back: without it the listener's last word
// would be the offset held before the release.
void CaravanJoystick::mouseReleaseEvent(QMouseEvent*) {
  knob_ = {};
  update();
  if (onChanged_) onChanged_(0, 0);
}

void CaravanJoystick::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 40), 2));
  p.setBrush(QColor(0, 0, 0, 90));
  // A radius of 55 plus half of the 2 pixel pen reaches 56, so the ring just fits the widget.
  p.drawEllipse(QPointF(56, 56), 55, 55);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 110));
  p.drawEllipse(QPointF(56, 56) + knob_, 23, 23);
}

// --- The HUD ---

CaravanHud::CaravanHud(CaravanController& controller, CaravanHudActions actions, QWidget* parent)
    : QWidget(parent), c_(controller), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("cvHud"));
  setAttribute(Qt::WA_TranslucentBackground);
  taskPanel_ = new QWidget(this);
  taskPanel_->setObjectName(QStringLiteral("cvTaskPanel"));
  taskPanel_->setAttribute(Qt::WA_StyledBackground, true);
  taskPanel_->setStyleSheet(QStringLiteral("#cvTaskPanel{background:rgba(0,0,0,140);border-radius:10px;}"
                                           "QLabel{color:white;background:transparent;}"));
  auto* panel = new QVBoxLayout(taskPanel_);
  panel->setContentsMargins(12, 8, 12, 8);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(L10n::t(QStringLiteral("cv_tasks")), taskPanel_), 1);
  taskCount_ = new QLabel(taskPanel_);
  taskCount_->setObjectName(QStringLiteral("cvTaskCount"));
  taskCount_->setTextFormat(Qt::PlainText);
  line->addWidget(taskCount_);
  panel->addLayout(line);
  progress_ = new QProgressBar(taskPanel_);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(8);
  // Progress is shown in thousandths, which moves the bar more finely than whole percents;
  // refresh() scales to the same range.
  progress_->setRange(0, 1000);
  progress_->setStyleSheet(QStringLiteral("QProgressBar{background:rgba(255,255,255,40);border:none;border-radius:4px;}"
                                          "QProgressBar::chunk{background:#37C871;border-radius:4px;}"));
  panel->addWidget(progress_);
  role_ = cvHudPill(QStringLiteral("cvRoleChip"), this);
  sabotage_ = caravanCountdownChip(0xFFB23A3A, this);
  sabotage_->setObjectName(QStringLiteral("cvSabotageChip"));
  ghost_ = cvHudPill(QStringLiteral("cvGhostNote"), this);
  ghost_->setText(L10n::t(QStringLiteral("cv_dead_ghost")));
  ghost_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);font-style:italic;font-size:15px;"));
  // `actions` was moved from in the initialiser list, so the callback has to be read from the
  // member.
  stick_ = new CaravanJoystick(actions_.joystick, this);
  mapButton_ = new QToolButton(this);
  mapButton_->setObjectName(QStringLiteral("cvMapButton"));
  mapButton_->setIcon(materialIcon(QStringLiteral("map"), Qt::white, 22));
  mapButton_->setToolTip(L10n::t(QStringLiteral("cv_map")));
  mapButton_->setAccessibleName(L10n::t(QStringLiteral("cv_map")));
  mapButton_->setFixedSize(44, 44);
  mapButton_->setFocusPolicy(Qt::NoFocus);
  mapButton_->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,140);border-radius:22px;border:none;}"));
  connect(mapButton_, &QToolButton::clicked, this, [this] {
    if (actions_.toggleMap) actions_.toggleMap();
  });

  actionsBox_ = new QWidget(this);
  actionsBox_->setObjectName(QStringLiteral("cvActions"));
  // The button handlers hold this plain pointer and the HUD holds a reference, so the controller
  // must outlive the HUD.
  CaravanController* c = &c_;
  addAction(QStringLiteral("kill"), QStringLiteral("cv_kill"), QStringLiteral("gpp_bad"), 0xFFE23B3B, [c] {
    // The target is asked for again at the press, because the one that enabled the button at the
    // last refresh may be gone by now. The fix button does the same with its panel.
    if (const std::optional<QString> target = c->killTarget()) c->attemptKill(*target);
  });
  addAction(QStringLiteral("sabotage"), QStringLiteral("cv_sabotage"), QStringLiteral("warning"), 0xFFB05CE6, [this] {
    if (actions_.openSabotage) actions_.openSabotage();
  });
  addAction(QStringLiteral("vent"), QStringLiteral("cv_vent"), QStringLiteral("arrow_downward"), 0xFF7A5230,
            [c] { c->enterVent(); });
  addAction(QStringLiteral("hop"), QStringLiteral("cv_vent_hop"), QStringLiteral("swap_horiz"), 0xFF7A5230,
            [c] { c->hopVent(); });
  addAction(QStringLiteral("exit"), QStringLiteral("cv_vent_exit"), QStringLiteral("arrow_upward"), 0xFF9AA7B2,
            [c] { c->exitVent(); });
  addAction(QStringLiteral("use"), QStringLiteral("cv_use"), QStringLiteral("build"), 0xFF2E86FF, [this] {
    if (actions_.openTask) actions_.openTask();
  });
  addAction(QStringLiteral("fix"), QStringLiteral("cv_fix"), QStringLiteral("handyman"), 0xFF37C871, [c] {
    if (const std::optional<QString> panel = c->fixHere()) c->fix(*panel);
  });
  addAction(QStringLiteral("report"), QStringLiteral("cv_report"), QStringLiteral("report"), 0xFFF2C14E,
            [c] { c->report(); });
  addAction(QStringLiteral("emergency"), QStringLiteral("cv_emergency"), QStringLiteral("campaign"), 0xFF9AA7B2,
            [c] { c->emergency(); });
  // Comes last because refresh() looks up all nine buttons by name and uses the result without a
  // null check.
  refresh();
}

// Registers a button under `name`, which setAction() and the table in refresh() must spell the
// same way. The label is kept as a key and translated on each use, and the full colour is kept as
// a property so that dimming can start from it each time. The call order matters: order_ decides
// the order of shownActions(), which the hash could not give.
QPushButton* CaravanHud::addAction(const QString& name, const QString& labelKey, const QString& icon, QRgb colour,
                                   std::function<void()> press) {
  auto* b = new QPushButton(actionsBox_);
  b->setObjectName(QStringLiteral("cvAct_") + name);
  b->setIcon(materialIcon(icon, Qt::white, 20));
  b->setProperty("colour", QColor::fromRgba(colour));
  // A press leaves the keys with the game.
  b->setFocusPolicy(Qt::NoFocus);
  connect(b, &QPushButton::clicked, this, [press = std::move(press)] { press(); });
  auto* cap = new QLabel(b);
  cap->setObjectName(QStringLiteral("cvKeyCap"));
  cap->setTextFormat(Qt::PlainText);
  // The cap lies on top of the button, so clicks on it must fall through to the button.
  cap->setAttribute(Qt::WA_TransparentForMouseEvents);
  cap->setAlignment(Qt::AlignCenter);
  cap->setStyleSheet(QStringLiteral("QLabel{color:white;background:rgba(0,0,0,90);border:1px solid rgba(255,255,255,110);"
                                    "border-radius:4px;padding:1px 6px;font-size:11px;font-weight:bold;}"));
  cap->hide();
  order_.append(name);
  buttons_.insert(name, b);
  labels_.insert(name, labelKey);
  return b;
}

// Applies one row of the table in refresh(). A given `label` stands for a running number: it
// replaces the button's own text and takes away the key cap. The look depends on compact_, which
// must be settled before this is called. A hidden button returns early and keeps its old look
// until it is shown again.
void CaravanHud::setAction(const QString& name, bool shown, bool enabled, const QString& label) {
  QPushButton* b = buttons_.value(name);
  b->setVisible(shown);
  if (!shown) return;
  b->setEnabled(enabled);
  const QString text = label.isEmpty() ? L10n::t(labels_.value(name)) : label;
  // The kill and the hop show no key cap (the hop has no key at all).
  const bool noCap = name == QLatin1String("hop") || name == QLatin1String("kill");
  // Leaving a vent is done with the same key as entering one, so the exit button shows the cap of
  // "vent".
  const std::optional<QString> key = noCap ? std::nullopt
                                     : name == QLatin1String("exit") ? caravanKeyLabel(QStringLiteral("vent"))
                                                                     : caravanKeyLabel(name);
  // Round buttons show only an icon (or the seconds): the label is still read.
  if (b->accessibleName() != text) b->setAccessibleName(text);
  QColor colour = b->property("colour").value<QColor>();
  if (!enabled) colour.setAlphaF(0.35);
  const bool number = !label.isEmpty();
  auto* cap = b->findChild<QLabel*>(QStringLiteral("cvKeyCap"));
  const bool capShown = !compact_ && key && !number;
  cap->setVisible(capShown);
  if (capShown && cap->text() != *key) {
    cap->setText(*key);
    cap->adjustSize();
  }
  if (compact_) {
    b->setText(number ? label : QString());
    // A zero icon size clears the circle for the number, which would otherwise share 48 pixels
    // with the icon.
    b->setIconSize(number ? QSize(0, 0) : QSize(22, 22));
    setPlainToolTip(b, text);
    // Pins both the minimum and the maximum size, so the wide branch has to set both again when
    // the look changes back.
    b->setFixedSize(kCvRoundAction, kCvRoundAction);
    setLook(b, QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;border:none;"
                              "border-radius:24px;}")
                   .arg(colour.name(QColor::HexArgb)));
  } else {
    b->setText(text);
    b->setIconSize(QSize(20, 20));
    b->setToolTip(QString());
    // The boxed cap stands inside the button at its end edge, clear of the
    // label in either direction.
    const int capRoom = capShown ? cap->width() + 10 : 0;
    QFont bold = b->font();
    bold.setBold(true);
    // Measured in bold because the style sheet draws the text bold. The 20 is the icon and the 8
    // the gap after it.
    const int content = QFontMetrics(bold).horizontalAdvance(text) + 20 + 8;
    // The 28 is the 14 pixel padding of both sides and the 4 is slack. A text 100 wide with a cap
    // 20 wide has capRoom 30 and needs 128 + 28 + 30 + 4 = 190; a text 60 wide without a cap needs
    // 120 and gets the floor of 150.
    b->setMinimumSize(std::max(150, content + 28 + capRoom + 4), 44);
    b->setMaximumSize(QWIDGETSIZE_MAX, 44);
    // The style sheet mirrors the padding in a right-to-left page itself.
    setLook(b, QStringLiteral("QPushButton{background:%1;color:white;font-weight:bold;border:none;"
                              "border-radius:10px;padding:0 %2px 0 14px;text-align:left;}")
                   .arg(colour.name(QColor::HexArgb))
                   .arg(14 + capRoom));
  }
}

// Brings the parts in line with the controller's state but places nothing: a change in what is
// shown, or in compact_, alters the sizes fillParts() reports.
void CaravanHud::refresh() {
  const CaravanState& v = c_.view();
  compact_ = caravanPhonePage(size());
  taskCount_->setText(QStringLiteral("%1/%2").arg(v.tasksDone).arg(v.tasksTotal));
  // Multiplied before dividing, since the whole-number quotient would be 0 until the last task: 3
  // of 8 gives 3000 / 8 = 375. With no tasks the bar stays at 0 instead of dividing by zero.
  progress_->setValue(v.tasksTotal > 0 ? static_cast<int>(std::clamp<qint64>(v.tasksDone * 1000 / v.tasksTotal, 0, 1000)) : 0);
  const bool traitor = c_.amTraitor();
  role_->setText(L10n::t(traitor ? QStringLiteral("cv_role_traitor") : QStringLiteral("cv_role_crew")));
  setLook(role_, QStringLiteral("QLabel{background:%1;color:white;font-weight:bold;border-radius:12px;padding:4px 12px;}")
                     .arg(traitor ? QStringLiteral("#CCB23A3A") : QStringLiteral("#CC2E5E8C")));
  sabotage_->setVisible(v.sabotageActive());
  if (v.sabotageActive()) sabotage_->setText(caravanCountdownText(v.sabotageDeadlineMs, c_.now()));
  const bool alive = c_.amAlive();
  ghost_->setVisible(!alive);
  // For a dead player the whole box is hidden and the single buttons keep their last state, which
  // is why shownActions() checks the box first.
  actionsBox_->setVisible(alive);
  if (alive) {
    // Milliseconds left before the next kill, shown rounded up on the button: 4200 gives 5199 /
    // 1000 = 5. At 0 the label is empty and the button shows its normal text again.
    const qint64 left = c_.killCdRemainingMs();
    struct Want {
      const char* name;
      bool shown;
      bool enabled;
      QString label;
    };
    // Columns are name, shown, enabled and label. Use, report and emergency stay on screen and are
    // merely dimmed when they don't apply, while the traitor's buttons and the fix button come and
    // go.
    const Want wants[] = {
        {"kill", traitor, c_.killTarget().has_value(), left > 0 ? QString::number((left + 999) / 1000) : QString()},
        {"sabotage", traitor, !v.sabotageActive(), {}},
        {"vent", traitor && c_.ventHere().has_value(), true, {}},
        {"hop", traitor && c_.vented(), true, {}},
        {"exit", traitor && c_.vented(), true, {}},
        {"use", true, c_.taskHere().has_value(), {}},
        {"fix", v.sabotageActive() && !traitor, c_.fixHere().has_value(), {}},
        {"report", true, c_.canReport(), {}},
        {"emergency", true, c_.canEmergency(), {}},
    };
    // Too short a page for the wide buttons beside the own avatar (a game
    // beside a voice room): the round ones, as on a narrow page.
    if (!compact_) {
      QList<QSize> wide;
      for (const Want& w : wants) {
        if (w.shown) wide.append(QSize(wideActionWidth(QString::fromLatin1(w.name), w.label), 44));
      }
      compact_ = !caravanActionsClearOfTheMiddle(size(), wide, role_->sizeHint().height());
    }
    // Runs after compact_ has its final value, so all the buttons get the same look in one pass.
    for (const Want& w : wants) setAction(QString::fromLatin1(w.name), w.shown, w.enabled, w.label);
  }
}

// Works the width out from the text because the buttons may still wear the round look when
// refresh() has to decide. The sum repeats the one in setAction() and must follow it when paddings
// change. The cap is an estimate: one "W" plus 12 for its padding and 10 for the gap, taken
// without asking whether the action has a key.
int CaravanHud::wideActionWidth(const QString& name, const QString& label) const {
  QPushButton* b = buttons_.value(name);
  const QString text = label.isEmpty() ? L10n::t(labels_.value(name)) : label;
  const bool capShown = label.isEmpty() && name != QLatin1String("hop") && name != QLatin1String("kill");
  QFont bold = b->font();
  bold.setBold(true);
  const auto* cap = b->findChild<QLabel*>(QStringLiteral("cvKeyCap"));
  const int capRoom = capShown ? cap->fontMetrics().horizontalAdvance(QStringLiteral("W")) + 12 + 10 : 0;
  return std::max(150, QFontMetrics(bold).horizontalAdvance(text) + 20 + 8 + 28 + capRoom + 4);
}

// isHidden() asks about a widget's own state, so buttons inside a hidden box don't count as hidden
// and the box needs its own test.
QList<QPushButton*> CaravanHud::shownActions() const {
  QList<QPushButton*> shown;
  if (actionsBox_->isHidden()) return shown;
  for (const QString& name : order_) {
    QPushButton* b = buttons_.value(name);
    if (!b->isHidden()) shown.append(b);
  }
  return shown;
}

void CaravanHud::fillParts(CaravanPlayParts& parts) const {
  const bool shortView = caravanShortPage(size());
  // Goes back to the preferred width first, because applyPlaces() may have narrowed the panel and
  // the size would otherwise be measured from that.
  taskPanel_->setFixedWidth(shortView ? 210 : 260);
  parts.taskPanel = taskPanel_->sizeHint().expandedTo(taskPanel_->minimumSize()).boundedTo(taskPanel_->maximumSize());
  parts.roleChip = role_->sizeHint();
  if (!sabotage_->isHidden()) parts.sabotageChip = sabotage_->sizeHint();
  if (!ghost_->isHidden()) {
    const QString full = L10n::t(QStringLiteral("cv_dead_ghost"));
    // Measured from the full text, not from what the label holds now: an elided note would ask for
    // its shortened width and not grow back when there is room.
    parts.ghost = QSize(ghost_->fontMetrics().horizontalAdvance(full) + 8, ghost_->sizeHint().height());
  }
  parts.stick = stick_->size();
  parts.mapButton = mapButton_->size();
  for (QPushButton* b : shownActions()) {
    // A size hint takes no account of the size limits, so they are applied by hand. For a round
    // button both limits are 48, which makes the result 48 by 48 whatever the hint says.
    parts.actions.append(b->sizeHint().expandedTo(b->minimumSize()).boundedTo(b->maximumSize()));
  }
}

// Expects the places computed from the last fillParts(). A null rectangle for the countdown or the
// ghost note leaves that part where it was.
void CaravanHud::applyPlaces(const CaravanPlayPlaces& places) {
  // Narrowed when the corners leave the middle less room.
  taskPanel_->setFixedWidth(places.taskPanel.width());
  taskPanel_->setGeometry(places.taskPanel);
  role_->setGeometry(places.roleChip);
  if (!places.sabotageChip.isNull()) sabotage_->setGeometry(places.sabotageChip);
  if (!places.ghost.isNull()) {
    ghost_->setGeometry(places.ghost);
    // A note wider than its room ends in an ellipsis.
    const QString full = L10n::t(QStringLiteral("cv_dead_ghost"));
    ghost_->setText(ghost_->fontMetrics().elidedText(full, Qt::ElideRight, places.ghost.width()));
  }
  stick_->setGeometry(places.stick);
  mapButton_->setGeometry(places.mapButton);
  const QList<QPushButton*> shown = shownActions();
  QRect box;
  for (const QRect& r : places.actions) box |= r;
  // The box becomes the union of the button rectangles, and the buttons, being its children, are
  // moved relative to its corner. With places at (700, 400) and (860, 400) the second button lands
  // at (160, 0) inside the box.
  actionsBox_->setGeometry(box);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < shown.size() && i < places.actions.size(); ++i) {
    QPushButton* b = shown.at(i);
    b->setGeometry(places.actions.at(i).translated(-box.topLeft()));
    auto* cap = b->findChild<QLabel*>(QStringLiteral("cvKeyCap"));
    // Ten pixels from the end edge, matching the room setAction() reserved: a cap 20 wide in a
    // button 190 wide sits at x = 160, or at 10 in a right-to-left page.
    if (!cap->isHidden()) cap->move(rtl ? 10 : b->width() - cap->width() - 10, (b->height() - cap->height()) / 2);
  }
  QRegion reach;
  for (QWidget* part : std::initializer_list<QWidget*>{taskPanel_, role_, sabotage_, ghost_, stick_, mapButton_}) {
    if (!part->isHidden()) reach += part->geometry();
  }
  // Buttons are added one by one rather than as the box, so the gaps between them still let the
  // pointer through to the page.
  for (QPushButton* b : shown) reach += QRect(b->mapTo(this, QPoint(0, 0)), b->size());
  // Setting an empty region removes the mask and would make the whole HUD catch the pointer, so
  // one pixel stands in for nothing.
  setMask(reach.isEmpty() ? QRegion(0, 0, 1, 1) : reach);
}

// --- The map layer ---

CaravanMinimap::CaravanMinimap(CaravanController& controller, std::function<void()> close, QWidget* parent)
    : QWidget(parent), c_(controller), close_(std::move(close)) {
  setObjectName(QStringLiteral("cvMinimap"));
}

void CaravanMinimap::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Last on purpose: nothing here touches the layer after the callback has run.
  if (close_) close_();
}

// Fits a 3:2 area into the page less a 24 pixel margin, by width first and by height if that is
// too tall. A 1000 by 600 page leaves 952 by 552; the width would need a height of 634, so the
// area becomes 828 by 552. Later shapes cover earlier ones, so the own position is drawn last.
void CaravanMinimap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor::fromRgba(0xCC0A0D14));
  const QRectF room = QRectF(rect()).adjusted(24, 24, -24, -24);
  double w = room.width();
  double h = w / 1.5;
  if (h > room.height()) {
    h = room.height();
    w = h * 1.5;
  }
  const QRectF area(room.center().x() - w / 2, room.center().y() - h / 2, w, h);
  // Map coordinates run over 2400 by 1600, the same 3:2 shape, so both axes scale alike and (1200,
  // 800) falls on the centre of the area.
  const auto at = [&](double x, double y) { return QPointF(area.left() + x * w / 2400, area.top() + y * h / 1600); };
  p.fillRect(area, QColor(0xFF1B1610));
  QFont f = p.font();
  f.setPixelSize(11);
  f.setWeight(QFont::ExtraBold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(f);
  for (const CvZone& z : campZones()) {
    const QRectF r(at(z.left, z.top), at(z.right, z.bottom));
    p.fillRect(r, QColor::fromRgba(z.tint));
    p.setPen(QColor::fromRgba(0x59FFE9C8));
    p.drawText(r, Qt::AlignCenter, z.label);
  }
  // Stays off for the dots as well; otherwise walls and dots would be outlined in the colour of
  // the zone labels.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF4E4030));
  for (const CvRect& wall : CaravanMap::walls()) p.drawRect(QRectF(at(wall.x, wall.y), at(wall.x + wall.w, wall.y + wall.h)));
  // The position is in map units, but the radius is in pixels, so dots keep their size however
  // small the map is drawn.
  const auto dot = [&](const CvVec& v, double r, QRgb colour) {
    p.setBrush(QColor::fromRgba(colour));
    p.drawEllipse(at(v.x, v.y), r, r);
  };
  dot({1200, 800}, 5, 0xFFFF8A3D);
  for (const CvStation& s : CaravanMap::stations()) {
    // For a traitor no station counts as an own task, so all of them get the small dim dot,
    // finished or not.
    const bool mine = !c_.amTraitor() && c_.myTasks().contains(s.id);
    const bool done = c_.doneLocal().contains(s.id);
    dot(s.pos, mine ? 6 : 3, mine ? (done ? 0xFF37C871 : 0xFFF2C14E) : 0x66FFFFFF);
  }
  for (const CvPanel& panel : CaravanMap::panels()) dot(panel.pos, 4, c_.view().sabotageActive() ? 0xFFE23B3B : 0x66B05CE6);
  dot(CaravanMap::emergencyButton(), 4, 0xFFE23B3B);
  dot(c_.myPos, 6, 0xFFFFFFFF);
}

}  // namespace tavrune
