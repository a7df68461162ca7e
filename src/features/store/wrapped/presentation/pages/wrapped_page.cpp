/*
 * Shows the state of its controller in a scrolling page: a spinner, an error line, or the card of
 * figures with a share button. The constructor builds the app bar and the scroll area once,
 * connects to the controller, starts the load and renders. Each later change makes render drop the
 * old content and build it anew, with card() and tile() making the panel. content_ and card_ point
 * into the current build, and resizeEvent uses card_ to fit the width without building again.
 */
#include "features/store/wrapped/presentation/pages/wrapped_page.h"

#include "core/app_kernel/l10n.h"
#include "features/store/wrapped/domain/entities/wrapped_card.h"
#include "features/store/wrapped/presentation/controllers/wrapped_card_controller.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kWrappedCardWidth = 460;
// Used both to fix the width of a tile and to measure its height in card(); the two must agree, or
// a caption could wrap differently from what was measured.
constexpr int kWrappedTileWidth = 128;
const QColor kWrappedGradientEnd(0xFF7C5CFF);

QLabel* wrappedText(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  f.setWeight(weight);
  label->setFont(f);
  return label;
}

}  // namespace

WrappedPage::WrappedPage(std::shared_ptr<WrappedCardController> controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
  setObjectName(QStringLiteral("wrapped_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(L10n::t(QStringLiteral("wrapped_title")), true, this, back));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("wrapped_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the inner widget grow to the viewport; without it the stretches that render adds would
  // have no spare height to share out.
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  body_ = new QVBoxLayout(inner);
  body_->setContentsMargins(16, 24, 16, 24);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
  // Connected before the load starts, so that no change is missed. The call to render below then
  // draws the present state even if no signal has come yet.
  connect(controller_.get(), &WrappedCardController::changed, this, &WrappedPage::render);
  controller_->ensureLoaded();
  render();
}

void WrappedPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // card_ is null while the spinner or the error is shown, and there is no width to keep then.
  if (card_) card_->setFixedWidth(panelWidth(this, kWrappedCardWidth));
}

void WrappedPage::render() {
  // deleteLater waits for the event loop, so the old content is hidden first; otherwise it could
  // be seen together with the new one.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // The card was a child of the old content. Clearing the pointer keeps a later resize from
  // reaching a widget that is about to be deleted.
  card_ = nullptr;
  while (body_->count() > 0) delete body_->takeAt(0);
  content_ = new QWidget(body_->parentWidget());
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const WrappedCardController::State& state = controller_->state();
  if (state.isLoading()) {
    column->addWidget(new Spinner(28, content_), 0, Qt::AlignHCenter);
  } else if (state.hasError()) {
    auto* failed = plainLabel(L10n::t(QStringLiteral("wrapped_failed")), content_);
    failed->setObjectName(QStringLiteral("wrapped_failed"));
    failed->setAlignment(Qt::AlignCenter);
    failed->setWordWrap(true);
    failed->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
    column->addWidget(failed);
  } else {
    // The value is read in this branch alone, after loading and failure have been ruled out.
    card_ = card(state.value());
    card_->setFixedWidth(panelWidth(this, kWrappedCardWidth));
    // Centred between stretches, not by alignment: an aligned item is asked
    // its height for the column's whole width, and the tiles that wrap at
    // the card's own width would be cut.
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(card_);
    row->addStretch(1);
    column->addLayout(row);
    auto* shareButton = new QPushButton(materialIcon(QStringLiteral("share"), currentTheme().onBrand, 18),
                                        L10n::t(QStringLiteral("wrapped_share")), content_);
    shareButton->setObjectName(QStringLiteral("wrapped_share"));
    setButtonVariant(shareButton, ButtonVariant::filled);
    // The text is made now and copied into the lambda, so a click shares the very figures on this
    // card and does not ask the controller again.
    const QString text = wrappedShareText(state.value());
    connect(shareButton, &QPushButton::clicked, this, [this, text] { share(text); });
    column->addWidget(shareButton, 0, Qt::AlignHCenter);
  }
  // A failure or the spinner sits in the middle of the page; the card
  // starts at the top and the page scrolls below it.
  if (!state.hasData()) body_->addStretch(1);
  body_->addWidget(content_);
  // Takes the spare height below the content. With the stretch above it, 600 spare pixels split
  // into 300 and 300 and the content is centred; alone, it takes all 600 and the card stays at the
  // top.
  body_->addStretch(1);
  content_->show();
}

// Builds the panel from the heading down to the tiles. content_ must already be the new widget,
// since it becomes the panel's parent, and the caller sets the panel's width.
QWidget* WrappedPage::card(const WrappedCard& figures) {
  auto* panel = new QWidget(content_);
  panel->setObjectName(QStringLiteral("wrapped_card"));
  panel->setAttribute(Qt::WA_StyledBackground);
  // The rules go by object name, so the boxes from tile() get their background here, and their
  // labels turn white as descendants of the panel. Renaming wrapped_card or wrapped_tile means
  // changing these selectors as well.
  panel->setStyleSheet(QStringLiteral("#wrapped_card{border-radius:20px;background:qlineargradient(x1:0,y1:0,x2:1,y2:1,"
                                      "stop:0 %1,stop:1 %2);}"
                                      "#wrapped_card QLabel{color:#FFFFFF;background:transparent;}"
                                      "#wrapped_tile{background:rgba(0,0,0,64);border-radius:14px;}")
                           .arg(kBrand().name(), kWrappedGradientEnd.name()));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(20, 24, 20, 24);
  column->setSpacing(6);
  auto* heading = wrappedText(L10n::t(QStringLiteral("wrapped_heading")), 26, QFont::Black, panel);
  heading->setObjectName(QStringLiteral("wrapped_heading"));
  column->addWidget(heading);
  auto* product = wrappedText(QStringLiteral("Tavrune"), 12, QFont::DemiBold, panel);
  QFont pf = product->font();
  pf.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  product->setFont(pf);
  // A style sheet on the label itself wins over the panel's QLabel rule, so this line can be
  // fainter than the other texts.
  product->setStyleSheet(QStringLiteral("color:rgba(255,255,255,190);"));
  column->addWidget(product);
  column->addSpacing(12);
  auto* tiles = new QWidget(panel);
  auto* flow = new CenteredFlowLayout(10, tiles);
  flow->setContentsMargins(0, 0, 0, 0);
  flow->addWidget(tile(QStringLiteral("cake"), figures.memberSinceDays, L10n::t(QStringLiteral("wrapped_days")), tiles));
  flow->addWidget(tile(QStringLiteral("dns"), figures.servers, L10n::t(QStringLiteral("wrapped_servers")), tiles));
  flow->addWidget(tile(QStringLiteral("toll"), figures.coinsEarned, L10n::t(QStringLiteral("wrapped_coins")), tiles));
  flow->addWidget(
      tile(QStringLiteral("local_fire_department"), figures.streak, L10n::t(QStringLiteral("wrapped_streak")), tiles));
  flow->addWidget(tile(QStringLiteral("group_add"), figures.referred, L10n::t(QStringLiteral("wrapped_referred")), tiles));
  // One height for every tile, so a label that takes two lines does not
  // leave its row ragged.
  int tallest = 0;
  // This must come after the last tile is added, since only the tiles found here take part in the
  // common height. The search goes by object name among the direct children.
  const QList<QWidget*> boxes = tiles->findChildren<QWidget*>(QStringLiteral("wrapped_tile"), Qt::FindDirectChildrenOnly);
  // A box answers with the height its wrapped texts need at the tile width. Heights of 90, 106 and
  // 90 would make all of these tiles 106 high.
  for (QWidget* box : boxes) tallest = std::max(tallest, box->heightForWidth(kWrappedTileWidth));
  for (QWidget* box : boxes) box->setFixedHeight(tallest);
  column->addWidget(tiles);
  return panel;
}

// Makes one box with the icon, the number and the caption below each other. Its object name ties
// it to the panel's style rule and to the height pass in card(), and its height is left open for
// that pass.
QWidget* WrappedPage::tile(const QString& icon, qint64 value, const QString& label, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("wrapped_tile"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setFixedWidth(kWrappedTileWidth);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(8, 12, 8, 12);
  column->setSpacing(4);
  column->addWidget(materialIconLabel(icon, 26, Qt::white, box), 0, Qt::AlignHCenter);
  auto* number = wrappedText(QString::number(value), 24, QFont::Black, box);
  number->setObjectName(QStringLiteral("wrapped_value"));
  column->addWidget(number);
  auto* caption = wrappedText(label, 12, QFont::Normal, box);
  caption->setObjectName(QStringLiteral("wrapped_label"));
  column->addWidget(caption);
  // The icon has no words, so the box is named by its figure and caption together, such as 12 and
  // the text for servers.
  box->setAccessibleName(QString::number(value) + QLatin1Char(' ') + label);
  return box;
}

// Replaces whatever the clipboard held; the notice is the visible sign that the click did
// something.
void WrappedPage::share(const QString& text) {
  QApplication::clipboard()->setText(text);
  showSnack(this, L10n::t(QStringLiteral("wrapped_copied")), std::nullopt, 2000);
}

}  // namespace tavrune
