/*
 * Builds the hub page: section titles, each over a grid of tiles the page paints and places
 * itself. The HubPage constructor passes every catalogue item through hubItemOffered, makes a
 * HubTile for each one that passes and hands it to the section's HubTileGrid. hubOffersEntries
 * applies the same test, so a caller can learn beforehand whether the page would have any tile. A
 * click either runs the guest-game callback or leaves as pushRequested. The offers are evaluated
 * once, while the page is constructed.
 */
#include "features/home/shell/presentation/pages/hub_page.h"

#include "core/app_kernel/l10n.h"
#include "features/home/shell/domain/hub_sections.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kHubTileMaxWidth = 150;
constexpr int kHubTileHeight = 104;
constexpr int kHubTileGap = 10;

// Shared by labelLines and paintEvent, so the widths used for breaking the label are those of the
// text that gets drawn.
QFont hubTileFont() {
  QFont f;
  f.setPixelSize(12);
  f.setWeight(QFont::DemiBold);
  return f;
}

// The tile colours by label; the accent stands in for the ones without a
// colour of their own and is read once, when the table is first used.
QColor hubTileColour(const QString& labelKey) {
  static const QColor accent = kBrand();
  static const QHash<QString, QColor> colours{
      {QStringLiteral("hub_online"), QColor(0xFF3BA55D)},   {QStringLiteral("gg_menu"), QColor(0xFF00B0F4)},
      {QStringLiteral("pty_title"), QColor(0xFFEB459E)},    {QStringLiteral("live_title"), QColor(0xFFED4245)},
      {QStringLiteral("solo_title"), QColor(0xFF9B84EE)},   {QStringLiteral("daily_word_title"), QColor(0xFF57F287)},
      {QStringLiteral("puzzle_title"), QColor(0xFFFEE75C)}, {QStringLiteral("cp_title"), QColor(0xFFF47B67)},
      {QStringLiteral("lg_title"), QColor(0xFFFFA726)},     {QStringLiteral("gw_title"), QColor(0xFF26A69A)},
      {QStringLiteral("leaderboard_title"), QColor(0xFF42A5F5)}, {QStringLiteral("achievements_title"), QColor(0xFFFFCA28)},
      {QStringLiteral("wheel_title"), QColor(0xFFAB47BC)},  {QStringLiteral("quests_title"), QColor(0xFF66BB6A)},
      {QStringLiteral("season_title"), QColor(0xFFFF7043)}, {QStringLiteral("store_title"), QColor(0xFF29B6F6)},
      {QStringLiteral("gift_title"), QColor(0xFFEC407A)},   {QStringLiteral("hub_premium"), QColor(0xFFFFC107)},
      {QStringLiteral("invite_title"), QColor(0xFF26C6DA)}, {QStringLiteral("wrapped_title"), QColor(0xFFD4E157)},
  };
  return colours.value(labelKey, accent);
}

// Lays its tiles out in as many columns as fit with a tile at most
// kHubTileMaxWidth wide; its height follows its width.
class HubTileGrid : public QWidget {
 public:
  explicit HubTileGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the enclosing layout to ask heightForWidth, since the number of rows depends on the
    // width given to the grid.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // Only records the tile, which must already be a child of the grid. Its geometry is set in the
  // next resizeEvent, so tiles are added before the grid gets its size.
  void addTile(QWidget* tile) { tiles_.append(tile); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const int cols = columnsFor(width);
    // Rounds the row count up. Seven tiles at width 600 make 4 columns and (7 + 3) / 4 = 2 rows,
    // so the height is 2 * 104 + 10 = 218. No tiles give 0 rather than a negative gap.
    const int rows = (static_cast<int>(tiles_.size()) + cols - 1) / cols;
    return rows == 0 ? 0 : rows * kHubTileHeight + (rows - 1) * kHubTileGap;
  }
  QSize sizeHint() const override { return QSize(4 * kHubTileMaxWidth, heightForWidth(4 * kHubTileMaxWidth)); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int cols = columnsFor(width());
    // The gaps are taken off before the width is shared out: 600 wide with 4 columns gives (600 -
    // 30) / 4 = 142 per tile. Pixels lost in the division stay free at the end of the row.
    const int tileW = (width() - (cols - 1) * kHubTileGap) / cols;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < tiles_.size(); ++i) {
      const int col = i % cols;
      const int row = i / cols;
      int x = col * (tileW + kHubTileGap);
      // Mirrors the column for right-to-left layouts. At width 600 the second column starts at
      // 152, which becomes 600 - 152 - 142 = 306.
      if (rtl) x = width() - x - tileW;
      tiles_[i]->setGeometry(x, row * (kHubTileHeight + kHubTileGap), tileW, kHubTileHeight);
    }
  }

 private:
  static int columnsFor(int width) {
    // Divides the width by 160, a tile plus its gap, and rounds up: 160 gives 319 / 160 = 1
    // column, 161 gives 320 / 160 = 2. The lower bound of 1 matters at width 0, because both
    // callers divide by the result.
    return std::max(1, (width + kHubTileGap + kHubTileMaxWidth - 1) / (kHubTileMaxWidth + kHubTileGap));
  }
  QList<QWidget*> tiles_;
};

}  // namespace

HubTile::HubTile(const HubItem& item, const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), glyph_(item.glyph), colour_(colour) {
  // The translated label is kept as the button text, which labelLines and the accessible name read
  // back. The object name uses the untranslated key, so it is the same in every language.
  setText(L10n::t(item.labelKey));
  setAccessibleName(text());
  setCursor(Qt::PointingHandCursor);
  setObjectName(QStringLiteral("hub_tile_") + item.labelKey);
}

QSize HubTile::sizeHint() const { return QSize(kHubTileMaxWidth, kHubTileHeight); }

// Lets QTextLayout find the first break, then treats everything after it as the second line.
// Returns an empty list when the layout yields no line at all.
QStringList HubTile::labelLines(int width) const {
  const QFont font = hubTileFont();
  QTextLayout layout(text(), font);
  // Long compound words (German) break inside the word rather than overflow.
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  QTextLine first = layout.createLine();
  if (!first.isValid()) {
    layout.endLayout();
    return lines;
  }
  first.setLineWidth(width);
  lines << text().mid(first.textStart(), first.textLength()).trimmed();
  // Needed only for the position where the rest of the text starts; its own width is never set.
  QTextLine second = layout.createLine();
  layout.endLayout();
  if (second.isValid()) {
    const QFontMetrics metrics(font);
    // Takes the text up to its end, not just what would fit on the second line, so a label needing
    // three lines ends in an ellipsis. Text that fits comes back unchanged.
    lines << metrics.elidedText(text().mid(second.textStart()).trimmed(), Qt::ElideRight, width);
  }
  return lines;
}

void HubTile::paintEvent(QPaintEvent*) {
  const Theme& theme = currentTheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor surface = theme.dark ? QColor(0xFF2B2D31) : QColor(0xFFF2F3F5);
  // A factor below 100 makes lighter() darken, so hovering brightens the tile in the dark theme
  // and darkens it slightly in the light one.
  if (underMouse()) surface = surface.lighter(theme.dark ? 125 : 97);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  p.fillPath(outline, surface);
  // The tile paints itself without the style, so keyboard focus would be invisible without this
  // ring.
  if (hasFocus()) {
    p.setPen(QPen(kBrand(), 2));
    p.drawPath(outline);
  }
  const int boxTop = 14;
  // Centres the 42-pixel square: a tile 142 wide puts it at x = 50.
  const QRectF box((width() - 42) / 2.0, boxTop, 42, 42);
  QColor fill = colour_;
  fill.setAlphaF(0.16);
  QPainterPath square;
  square.addRoundedRect(box, 12, 12);
  p.fillPath(square, fill);
  const QPixmap icon = materialPixmap(glyph_, 23, colour_, devicePixelRatioF());
  // 11.5 is half of the 23-pixel icon, which centres it in the square.
  p.drawPixmap(QPointF(box.center().x() - 11.5, box.center().y() - 11.5), icon);
  p.setFont(hubTileFont());
  p.setPen(theme.onSurface);
  const QFontMetrics metrics(hubTileFont());
  // Leaves 6 pixels on both sides. The same width must go to labelLines and drawText, or lines
  // broken for one would not fit the other.
  const int textW = width() - 12;
  // The label starts at 14 + 42 + 6 = 62, leaving 42 of the tile's 104 pixels for its two lines.
  int y = boxTop + 42 + 6;
  for (const QString& line : labelLines(textW)) {
    p.drawText(QRect(6, y, textW, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
    y += metrics.height();
  }
}

bool hubItemOffered(const HubItem& item, const std::function<void(QWidget*)>& startGuestGame) {
  // The guest game has no page to look up; it counts as offered when the callback holds a
  // function.
  if (item.action == QLatin1String("guestgame")) return static_cast<bool>(startGuestGame);
  return routeOffered(appShellPorts(), item.route);
}

// Stops at the first offered item. With the same callback and ports it is true exactly when
// HubPage would show at least one section.
bool hubOffersEntries(const std::function<void(QWidget*)>& startGuestGame) {
  for (const HubSection& section : hubSections()) {
    for (const HubItem& item : section.items) {
      if (hubItemOffered(item, startGuestGame)) return true;
    }
  }
  return false;
}

HubPage::HubPage(std::function<void(QWidget*)> startGuestGame, QWidget* parent)
    : QWidget(parent), startGuestGame_(std::move(startGuestGame)) {
  setObjectName(QStringLiteral("hub_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(L10n::t(QStringLiteral("hub_title")), this, [this] { Q_EMIT backRequested(); }));

  auto* list = new QWidget();
  list->setObjectName(QStringLiteral("hub_sections"));
  auto* sections = new QVBoxLayout(list);
  sections->setContentsMargins(16, 12, 16, 24);
  sections->setSpacing(10);
  for (const HubSection& section : hubSections()) {
    QList<HubItem> offered;
    for (const HubItem& item : section.items) {
      // Reads the member, not the constructor's parameter, which has been moved from by now.
      if (hubItemOffered(item, startGuestGame_)) offered.append(item);
    }
    // A section whose pages are all still to come is left out with its title.
    if (offered.isEmpty()) continue;
    auto* title = plainLabel(L10n::t(section.titleKey), list);
    title->setObjectName(QStringLiteral("hub_section_") + section.titleKey);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::Black);
    title->setFont(f);
    title->setContentsMargins(0, 8, 0, 0);
    sections->addWidget(title);
    auto* grid = new HubTileGrid(list);
    for (const HubItem& item : offered) {
      auto* tile = new HubTile(item, hubTileColour(item.labelKey), grid);
      // Copied for the click handler, which runs long after this loop's list of items is gone.
      const QString route = item.route;
      const QString action = item.action;
      connect(tile, &QAbstractButton::clicked, this, [this, route, action] {
        // The action is tested before the route, so a guest-game tile never pushes a page. A tile
        // with neither does nothing when clicked.
        if (action == QLatin1String("guestgame")) {
          if (startGuestGame_) startGuestGame_(this);
        } else if (!route.isEmpty()) {
          Q_EMIT pushRequested(route);
        }
      });
      grid->addTile(tile);
    }
    sections->addWidget(grid);
  }
  // Takes the spare height, so short content stays at the top.
  sections->addStretch(1);
  column->addWidget(paneListScroll(QStringLiteral("hub_scroll"), list, this), 1);
}

}  // namespace tavrune
