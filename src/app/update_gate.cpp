/*
 * Covers the area it is given with a dark sheet while an update is being applied or when the
 * checker reports a forced one, and takes no area otherwise. Both sources signal into rebuild(),
 * which throws the old content away, picks the mode and builds the matching column of widgets. The
 * mode then drives layerRect() and paintEvent(). The blocked screen's button hands over to
 * applyUpdate(); nothing here changes either source directly.
 */
#include "app/update_gate.h"

#include "app/error_hooks.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/spinner.h"
#include "app/update_action.h"
#include "core/app_kernel/l10n.h"
#include "core/update/update_checker.h"
#include "core/update/update_state.h"
#include "shared/status/status_icons.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Plain text keeps markup in a translation from being interpreted. maxWidth becomes the label's
// exact width when above zero; zero or less leaves the width to the layout.
QLabel* centredText(const QString& text, int pixelSize, int weight, qreal alpha, int maxWidth, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // A wrapped label in a centred column shrinks to its narrowest; the
  // window is never narrower than these widths.
  if (maxWidth > 0) label->setFixedWidth(maxWidth);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  label->setFont(font);
  QColor colour(Qt::white);
  colour.setAlphaF(alpha);
  setTextColor(label, colour);
  return label;
}

}  // namespace

UpdateGate::UpdateGate(QWidget* parent, UpdateChecker* checker, ValueNotifier<bool>* applying)
    : WindowLayer(parent),
      checker_(checker ? checker : &UpdateChecker::instance()),
      applying_(applying ? applying : &updateApplying()) {
  setObjectName(QStringLiteral("update_gate"));
  connect(checker_, &UpdateChecker::infoChanged, this, &UpdateGate::rebuild);
  connect(applying_, &NotifierBase::changed, this, &UpdateGate::rebuild);
  // Shows a state that was set before this gate existed, for which no signal would come any more.
  rebuild();
}

void UpdateGate::rebuild() {
  delete content_;
  content_ = nullptr;
  // Applying is tested first, so a forced update that is already being installed shows the
  // progress cover and not the block screen.
  if (applying_->value()) {
    mode_ = QStringLiteral("applying");
    content_ = buildApplying();
  } else if (checker_ && checker_->info().status == UpdateStatus::Forced) {
    mode_ = QStringLiteral("blocked");
    content_ = buildBlocked();
  } else {
    mode_ = QStringLiteral("none");
  }
  if (content_) {
    // The layout outlives the content: a deleted child leaves it by itself, and a widget can hold
    // only one layout, so later passes reuse the first.
    auto* outer = layout() ? layout() : new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);
  }
  relayout();
  update();
}

QWidget* UpdateGate::buildApplying() {
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("update_applying"));
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(16);
  column->addWidget(new Spinner(40, box), 0, Qt::AlignHCenter);
  column->addWidget(centredText(t(QStringLiteral("update_applying_title")), 20, 700, 1.0, 360, box), 0,
                    Qt::AlignHCenter);
  column->addWidget(centredText(t(QStringLiteral("update_applying_msg")), 14, 400, 0.70, 360, box), 0,
                    Qt::AlignHCenter);
  return box;
}

QWidget* UpdateGate::buildBlocked() {
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("update_blocked"));
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(16);
  auto* icon = new QLabel(box);
  icon->setPixmap(statusIconPixmap(StatusIcon::systemUpdate, 56, kBrand()));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addWidget(centredText(t(QStringLiteral("update_required")), 20, 700, 1.0, 380, box), 0, Qt::AlignHCenter);
  column->addWidget(centredText(t(QStringLiteral("update_required_msg")), 14, 400, 0.70, 380, box), 0,
                    Qt::AlignHCenter);
  auto* button = new QPushButton(QIcon(statusIconPixmap(StatusIcon::download, 18, Qt::white)),
                                 t(QStringLiteral("update_download")), box);
  button->setObjectName(QStringLiteral("update_download"));
  button->setMinimumHeight(40);
  setButtonVariant(button, ButtonVariant::filled);
  // The address is read at the click, not when the button is built. checker_ is a QPointer, so it
  // turns null if the checker is destroyed first.
  connect(button, &QPushButton::clicked, this, [this] {
    if (checker_) runUnawaited(applyUpdate(checker_->info().installerUrl));
  });
  column->addSpacing(8);
  column->addWidget(button, 0, Qt::AlignHCenter);
  return box;
}

// The null rectangle in mode "none" leaves the layer no area over the pages.
QRect UpdateGate::layerRect(const QRect& area) const {
  return mode_ == QLatin1String("none") ? QRect() : area;
}

void UpdateGate::paintEvent(QPaintEvent*) {
  if (mode_ == QLatin1String("none")) return;
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(brand::kDarkPage));
}

}  // namespace tavrune
