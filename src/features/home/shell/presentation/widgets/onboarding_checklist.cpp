/*
 * Shows new users a card of first steps with a progress bar, and a sheet that tours the features.
 * The dismissed, toured and played marks live behind the onboarding functions rather than in the
 * widget, so skip and showTour first set their mark and then call rebuild, which reads the marks
 * again and replaces the whole card. Steps with a route leave as goRequested; the one without a
 * route opens the tour. Once dismissed, the widget stays but is empty.
 */
#include "features/home/shell/presentation/widgets/onboarding_checklist.h"

#include "core/app_kernel/l10n.h"
#include "features/home/shell/domain/onboarding.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/store/billing/presentation/pages/premium_compare_page.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Marks what is done: the progress bar, the check icons and the closing button.
const QColor kOnboardingGreen(0xFF3BA55D);

// Builds the tour as a sheet without a parent; the caller hands it on to BottomSheet. The handle
// stays fixed at the top while the heading, the items and the premium table scroll beneath it.
QWidget* tourSheet(int height) {
  const Theme& theme = currentTheme();
  auto* sheet = new QWidget();
  sheet->setObjectName(QStringLiteral("onboarding_tour"));
  sheet->setMinimumHeight(height);
  auto* outer = new QVBoxLayout(sheet);
  outer->setContentsMargins(0, 8, 0, 0);
  auto* handle = new QWidget(sheet);
  handle->setFixedSize(36, 4);
  handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(theme.outlineVariant.name()));
  outer->addWidget(handle, 0, Qt::AlignHCenter);
  auto* list = new QWidget();
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(16, 8, 16, 16);
  column->setSpacing(4);
  auto* heading = plainLabel(L10n::t(QStringLiteral("onb_tour_heading")), list);
  QFont f = heading->font();
  f.setPixelSize(18);
  f.setBold(true);
  heading->setFont(f);
  column->addWidget(heading);
  for (const onboarding::TourItem& item : onboarding::tourItems()) {
    auto* row = new QHBoxLayout();
    row->setSpacing(14);
    row->addWidget(materialIconLabel(item.glyph, 24, kBrand(), list), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(plainLabel(L10n::t(item.titleKey), list));
    auto* sub = plainLabel(L10n::t(item.subtitleKey), list);
    // The subtitles wrap, which is why each icon is aligned to the top of its row and not to the
    // middle.
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    column->addLayout(row);
  }
  auto* divider = new QFrame(list);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme.outlineVariant.name()));
  column->addWidget(divider);
  // What premium adds, as the premium page's own table.
  column->addWidget(new PremiumComparePage(true, list));
  // Keeps the content together at the top when the sheet is taller than the list.
  column->addStretch(1);
  outer->addWidget(paneListScroll(QStringLiteral("onboarding_tour_scroll"), list, sheet), 1);
  return sheet;
}

}  // namespace

// The guild and friend flags are taken once and reused by each rebuild, so a change in either
// needs a new checklist.
OnboardingChecklist::OnboardingChecklist(bool hasGuilds, bool hasFriends, std::function<void()> onDismissed,
                                         QWidget* parent)
    : QWidget(parent), hasGuilds_(hasGuilds), hasFriends_(hasFriends), onDismissed_(std::move(onDismissed)) {
  setObjectName(QStringLiteral("onboarding_checklist"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void OnboardingChecklist::skip() {
  // Has to come before rebuild, which reads this mark and then leaves the widget empty.
  onboarding::dismiss();
  rebuild();
  // Called last, since the owner may remove the checklist in response. An empty callback is
  // allowed.
  if (onDismissed_) onDismissed_();
}

void OnboardingChecklist::showTour() {
  // Marked on opening, not on closing, so the step already shows as done behind the sheet.
  onboarding::markToured();
  rebuild();
  // Four fifths of the window's height: a 900-pixel window gives a sheet of at least 720.
  const int height = window() ? window()->height() * 8 / 10 : 400;
  BottomSheet::open(this, tourSheet(height));
}

// Throws the old card away and builds a new one from the current marks. Call it after changing a
// mark; nothing here watches them.
void OnboardingChecklist::rebuild() {
  delete content_;
  // Cleared because the early return below would otherwise leave a pointer to the deleted card.
  content_ = nullptr;
  if (onboarding::dismissed()) return;
  const Theme& theme = currentTheme();
  QList<onboarding::Step> steps = onboarding::steps(hasGuilds_, hasFriends_);
  // A step whose page is still to come is not shown (nor counted).
  steps.removeIf([](const onboarding::Step& s) { return !s.route.isEmpty() && !routeOffered(appShellPorts(), s.route); });
  const int done = onboarding::doneCount(steps);
  const int total = static_cast<int>(steps.size());
  // Switches the title, subtitle and closing button to their finished form.
  const bool allDone = done == total;

  auto* list = new QWidget();
  auto* middle = new QVBoxLayout(list);
  middle->setContentsMargins(16, 16, 16, 16);
  auto* centre = new QHBoxLayout();
  middle->addStretch(1);
  middle->addLayout(centre);
  middle->addStretch(1);
  auto* card = new QFrame(list);
  card->setObjectName(QStringLiteral("onboarding_card"));
  card->setMaximumWidth(460);
  card->setStyleSheet(QStringLiteral("QFrame#onboarding_card{background:%1;border-radius:16px;}")
                          .arg((theme.dark ? QColor(0xFF232428) : QColor(0xFFFFFFFF)).name()));
  centre->addStretch(1);
  // The large stretch gives the card nearly all the width until it reaches its maximum of 460; the
  // side stretches then share the rest. In a list 1000 pixels wide, 968 remain inside the margins
  // and about 254 are left on either side.
  centre->addWidget(card, 100);
  centre->addStretch(1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 20, 20, 16);
  column->setSpacing(10);

  auto* title = plainLabel((allDone ? QStringLiteral("🎉 ") + L10n::t(QStringLiteral("onb_done_title"))
                                    : QStringLiteral("👋 ") + L10n::t(QStringLiteral("onb_welcome_title"))),
                           card);
  title->setObjectName(QStringLiteral("onboarding_title"));
  title->setAlignment(Qt::AlignCenter);
  QFont big = title->font();
  big.setPixelSize(20);
  big.setBold(true);
  title->setFont(big);
  column->addWidget(title);
  auto* sub = plainLabel(L10n::t(allDone ? QStringLiteral("onb_done_sub") : QStringLiteral("onb_welcome_sub")), card);
  sub->setObjectName(QStringLiteral("onboarding_subtitle"));
  sub->setAlignment(Qt::AlignCenter);
  sub->setWordWrap(true);
  sub->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
  column->addWidget(sub);

  auto* progress = new QProgressBar(card);
  progress->setObjectName(QStringLiteral("onboarding_progress"));
  // The bar counts whole steps, so two done out of three fill two thirds of it.
  progress->setRange(0, total);
  progress->setValue(done);
  progress->setTextVisible(false);
  progress->setFixedHeight(6);
  progress->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:3px;}"
                                         "QProgressBar::chunk{background:%2;border-radius:3px;}")
                              .arg(theme.outlineVariant.name(), kOnboardingGreen.name()));
  column->addWidget(progress);
  auto* counter = plainLabel(onboarding::counterText(done, total), card);
  counter->setObjectName(QStringLiteral("onboarding_counter"));
  // Qt would mirror a plain right alignment by itself in right-to-left layouts. The absolute flag
  // turns that off, so the side is chosen by hand here and on the next line.
  counter->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  if (layoutDirection() == Qt::RightToLeft) counter->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  column->addWidget(counter);

  QPointer<OnboardingChecklist> self(this);
  for (int i = 0; i < steps.size(); ++i) {
    // A copy, because the list of steps is gone when the row is tapped later.
    const onboarding::Step step = steps[i];
    std::function<void()> action = [self, step] {
      if (!self) return;
      // An empty route marks the tour step, which opens a sheet here instead of leaving for a
      // page.
      if (step.route.isEmpty()) {
        self->showTour();
        return;
      }
      // Recorded before the frame moves on. The card is not rebuilt here, so the tick appears the
      // next time it is built.
      if (step.marksPlayed) onboarding::markPlayed();
      Q_EMIT self->goRequested(step.route);
    };
    // A done step no longer reacts.
    auto* row = new TapRow(card);
    if (!step.done) row->setOnTap(action);
    // Numbered from 1 among the steps shown, so the numbers shift when a step is left out. The
    // style sheet below selects by this name, so it must be set first.
    row->setObjectName(QStringLiteral("onboarding_step_%1").arg(i + 1));
    // Without this attribute a custom widget does not paint the background its style sheet asks
    // for.
    row->setAttribute(Qt::WA_StyledBackground);
    // A done row carries a faint tint, the same green as the check icon at an alpha of 40 out of
    // 255.
    const QColor surface = step.done ? QColor(59, 165, 93, 40) : (theme.dark ? QColor(0xFF2B2D31) : QColor(0xFFF2F3F5));
    row->setStyleSheet(QStringLiteral("QWidget#%1{background:%2;border-radius:10px;}")
                           .arg(row->objectName(), surface.name(QColor::HexArgb)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(step.done ? materialIconLabel(QStringLiteral("check_circle"), 22, kOnboardingGreen, row)
                              : materialIconLabel(step.glyph, 22, theme.onSurfaceVariant, row),
                    0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    auto* head = plainLabel(L10n::t(step.titleKey), row);
    head->setObjectName(QStringLiteral("onboarding_step_title"));
    QFont hf = head->font();
    hf.setBold(true);
    hf.setStrikeOut(step.done);
    head->setFont(hf);
    texts->addWidget(head);
    auto* detail = plainLabel(L10n::t(step.subtitleKey), row);
    detail->setWordWrap(true);
    detail->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    // The chevron promises a page or sheet behind the row, so a done step, which has no tap
    // action, goes without it.
    if (!step.done) {
      line->addWidget(materialIconLabel(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                              : QStringLiteral("chevron_right"),
                                        20, theme.onSurfaceVariant, row),
                      0, Qt::AlignVCenter);
    }
    column->addWidget(row);
  }

  // Skipping early and finishing are the same action: both wordings of the button lead to skip,
  // which dismisses the checklist.
  auto* finish = new QPushButton(L10n::t(allDone ? QStringLiteral("onb_done_cta") : QStringLiteral("onb_skip")), card);
  finish->setObjectName(QStringLiteral("onboarding_finish"));
  if (allDone) {
    finish->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;"
                                         "padding:8px 18px;font-weight:600;}")
                              .arg(kOnboardingGreen.name()));
  } else {
    setButtonVariant(finish, ButtonVariant::text);
    finish->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(theme.onSurfaceVariant.name()));
  }
  connect(finish, &QPushButton::clicked, this, &OnboardingChecklist::skip);
  column->addWidget(finish, 0, Qt::AlignHCenter);

  // The scroll area holds the whole card, so keeping this one pointer is enough for rebuild to
  // replace everything.
  content_ = paneListScroll(QStringLiteral("onboarding_scroll"), list, this);
  layout()->addWidget(content_);
}

}  // namespace tavrune
