/*
 * Builds the table that sets free accounts against premium ones. rows() supplies the text,
 * content() lays it out in a four-column grid (icon, label, free, premium), and the constructor
 * either shows that table bare or puts it under an app bar in a scroll area. Texts and colours are
 * read once while building, so a change of language or theme shows only in a newly built page.
 */
#include "features/store/billing/presentation/pages/premium_compare_page.h"

#include "core/app_kernel/l10n.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Shared by headings and values, so both value columns keep one width whatever their text.
constexpr int kCompareValueWidth = 96;

// One centred cell of the two value columns. The colour is written as #AARRGGBB so that its alpha
// reaches the style sheet.
QLabel* compareCell(const QString& text, const QColor& colour, bool bold, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedWidth(kCompareValueWidth);
  // The dim colours carry their transparency.
  label->setStyleSheet(
      QStringLiteral("color:%1;%2").arg(colour.name(QColor::HexArgb), bold ? QStringLiteral("font-weight:bold;") : QString()));
  return label;
}

}  // namespace

// Built anew on each call, so the texts follow the language of that moment. Numbers and units are
// joined here, for example "40 " and the word for minutes; only the words are translated.
QList<PremiumComparePage::Row> PremiumComparePage::rows() {
  const auto tr = [](const char* key) { return L10n::t(QString::fromLatin1(key)); };
  const QString no = tr("pc_no");
  const QString yes = tr("pc_yes");
  return {
      {QStringLiteral("public"), tr("pc_servers"), QStringLiteral("10"), tr("pc_unlimited")},
      {QStringLiteral("screen_share"), tr("pc_share"), QStringLiteral("720p"), QStringLiteral("1080p")},
      {QStringLiteral("equalizer"), tr("pc_audio"), QStringLiteral("48 kbps"), QStringLiteral("96 kbps")},
      {QStringLiteral("groups"), tr("pc_meet_people"), QStringLiteral("8"), QStringLiteral("50")},
      {QStringLiteral("timer"), tr("pc_meet_time"), QStringLiteral("40 ") + tr("pc_min"), QStringLiteral("12 ") + tr("pc_hour")},
      {QStringLiteral("attach_file"), tr("pc_upload"), QStringLiteral("10 MB"), QStringLiteral("100 MB")},
      {QStringLiteral("podcasts"), tr("pc_broadcast"), QStringLiteral("4 ") + tr("pc_hour") + tr("pc_per_day"), tr("pc_unlimited")},
      {QStringLiteral("movie"), tr("pc_clips"), no, yes},
      {QStringLiteral("rocket_launch"), tr("pc_boost"), no, yes},
      {QStringLiteral("emoji_events"), tr("pc_quests"), QStringLiteral("×1"), QStringLiteral("×1.5")},
      {QStringLiteral("workspace_premium"), tr("pc_cosmetics"), no, yes},
  };
}

PremiumComparePage::PremiumComparePage(bool embedded, QWidget* parent) : QWidget(parent) {
  setObjectName(embedded ? QStringLiteral("premium_compare_embedded") : QStringLiteral("premium_compare_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Embedded, the page adds neither bar nor scroll area, so scrolling is up to the widget that
  // holds it.
  if (embedded) {
    column->addWidget(content());
    return;
  }
  QPointer<PremiumComparePage> self(this);
  column->addWidget(appBar(L10n::t(QStringLiteral("pc_title")), true, this, [self] {
    if (!self) return;
    // Outside a layer there is nothing to close and the arrow does nothing.
    if (FullScreenLayer* layer = FullScreenLayer::holding(self)) layer->close();
  }));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("premium_compare_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The inner widget follows the viewport's width, which lets the labels wrap instead of scrolling
  // sideways.
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  auto* centred = new QVBoxLayout(inner);
  centred->setContentsMargins(16, 16, 16, 16);
  QWidget* table = content();
  // On wide windows the table stops at 560 pixels and is centred; the stretch below keeps it at
  // the top.
  table->setMaximumWidth(560);
  centred->addWidget(table, 0, Qt::AlignHCenter);
  centred->addStretch(1);
  scroll->setWidget(inner);
  column->addWidget(scroll, 1);
}

// Makes a new table under this widget and returns it without placing it; the constructor adds it
// to a layout.
QWidget* PremiumComparePage::content() {
  const Theme& theme = currentTheme();
  auto* holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("premium_compare_table"));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(8);
  auto* intro = plainLabel(L10n::t(QStringLiteral("pc_everything_free")), holder);
  intro->setWordWrap(true);
  column->addWidget(intro);
  // Created without a parent; column adopts it at the end through addLayout, while the cells
  // already belong to holder.
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(10);
  // The label column takes all the spare width, which keeps the value columns at the right edge.
  grid->setColumnStretch(1, 1);
  grid->addWidget(compareCell(L10n::t(QStringLiteral("pc_free")), theme.onSurfaceVariant, true, holder), 0, 2);
  grid->addWidget(compareCell(L10n::t(QStringLiteral("pc_premium")), kBrand(), true, holder), 0, 3);
  auto* divider = new QFrame(holder);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme.outlineVariant.name()));
  // Grid row 1, spanning all four columns.
  grid->addWidget(divider, 1, 0, 1, 4);
  // Rows 0 and 1 hold the headings and the divider, so the eleven entries fill rows 2 to 12.
  int line = 2;
  for (const Row& row : rows()) {
    grid->addWidget(materialIconLabel(row.glyph, 20, theme.onSurfaceVariant, holder), line, 0);
    auto* label = plainLabel(row.label, holder);
    label->setObjectName(QStringLiteral("pc_row_label"));
    label->setWordWrap(true);
    grid->addWidget(label, line, 1);
    QLabel* free = compareCell(row.free, theme.onSurfaceVariant, false, holder);
    // Every row uses the same object names, so a lookup by name finds a list in row order.
    free->setObjectName(QStringLiteral("pc_free_value"));
    grid->addWidget(free, line, 2);
    grid->addWidget(compareCell(row.premium, kBrand(), true, holder), line, 3);
    ++line;
  }
  column->addLayout(grid);
  auto* foot = plainLabel(L10n::t(QStringLiteral("pc_footnote")), holder);
  foot->setWordWrap(true);
  foot->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(theme.onSurfaceVariant.name(QColor::HexArgb)));
  column->addWidget(foot);
  return holder;
}

}  // namespace tavrune
