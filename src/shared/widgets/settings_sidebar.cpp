/*
 * Turns a flat list of widgets into a sidebar of tiles and a stack of panes. A SettingsCat in the
 * list opens a category and the widgets after it become its content. rebuild() regroups the list,
 * and index i then means the same category in cats_, tiles_ and pages_, which select() relies on.
 * Width changes go through applyWidth, which resizes the sidebar and switches the tiles' form
 * without rebuilding anything.
 */
#include "shared/widgets/settings_sidebar.h"

#include "shared/widgets/settings_cat_tile.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>

namespace tavrune {

namespace {

void paintBackground(QWidget* w, const QColor& colour) {
  // The Window colour is painted only when auto-fill is on.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
}

}  // namespace

SettingsCat::SettingsCat(QIcon icon, QString label, bool fill)
    : icon_(std::move(icon)), label_(std::move(label)), fill_(fill) {
  setObjectName(QStringLiteral("settingsCat"));
  hide();
}

CategorizedSettings::CategorizedSettings(QList<QWidget*> views, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("categorizedSettings"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* sidebarScroll = new QScrollArea(this);
  sidebarScroll->setObjectName(QStringLiteral("settingsSidebar"));
  sidebarScroll->setFrameShape(QFrame::NoFrame);
  sidebarScroll->setWidgetResizable(true);
  sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  paintBackground(sidebarScroll, QColor(0x2B, 0x2D, 0x31));
  auto* tiles = new QWidget;
  paintBackground(tiles, QColor(0x2B, 0x2D, 0x31));
  tileColumn_ = new QVBoxLayout(tiles);
  tileColumn_->setContentsMargins(0, 8, 0, 8);
  tileColumn_->setSpacing(0);
  // Stays last in the column and keeps the tiles at the top; rebuild() inserts each tile at its
  // own index, ahead of it.
  tileColumn_->addStretch(1);
  sidebarScroll->setWidget(tiles);
  sidebar_ = sidebarScroll;
  row->addWidget(sidebar_);

  divider_ = new QFrame(this);
  divider_->setFixedWidth(1);
  paintBackground(divider_, QColor(0x20, 0x22, 0x25));
  row->addWidget(divider_);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("settingsPane"));
  row->addWidget(pages_, 1);

  // Has to come last: rebuild() uses the sidebar, divider, tile column and stack made above.
  setViews(std::move(views));
}

void CategorizedSettings::setViews(QList<QWidget*> views) {
  // A view that was in a category of the old list and is not in the new one still sits in its old
  // pane, and is deleted with that pane in rebuild().
  views_ = std::move(views);
  rebuild();
}

void CategorizedSettings::rebuild() {
  // Take every view back before the old panes go, so none is deleted with them.
  for (QWidget* v : views_) {
    v->setParent(this);
    v->hide();
  }
  // removeWidget only takes the page out of the stack, so it is deleted by hand. widget(0) is null
  // once the stack is empty, which ends the loop.
  while (QWidget* page = pages_->widget(0)) {
    pages_->removeWidget(page);
    delete page;
  }
  // A deleted tile drops out of its layout by itself, leaving only the stretch in the column.
  qDeleteAll(tiles_);
  tiles_.clear();
  cats_.clear();

  for (QWidget* v : views_) {
    // For heading A, v1, v2, heading B, v3 this gives A with v1 and v2, and B with v3. A heading
    // with nothing after it still gets a tile and an empty pane.
    if (auto* marker = qobject_cast<SettingsCat*>(v)) {
      cats_.append(Cat{marker, {}});
    } else if (!cats_.isEmpty()) {
      cats_.last().views.append(v);
    }  // views before the first heading belong to no category and are not shown
  }
  sidebar_->setVisible(!cats_.isEmpty());
  divider_->setVisible(!cats_.isEmpty());
  for (int i = 0; i < cats_.size(); ++i) {
    const Cat& cat = cats_[i];
    auto* tile = new SettingsCatTile(cat.marker->icon(), cat.marker->label(), tileColumn_->parentWidget());
    tile->setProperty("index", i);
    connect(tile, &SettingsCatTile::clicked, this, [this, i] { select(i); });
    tileColumn_->insertWidget(i, tile);
    tiles_.append(tile);
    pages_->addWidget(buildPane(cat));
  }
  pages_->setVisible(!cats_.isEmpty());
  // Selection 4 becomes 2 when only three categories remain. The empty case is handled apart
  // because the upper bound would be -1, below the lower one.
  selected_ = cats_.isEmpty() ? 0 : std::clamp(selected_, 0, int(cats_.size()) - 1);
  // Set directly, since select() returns early for the index already selected and the new tiles
  // all start unselected.
  for (int i = 0; i < tiles_.size(); ++i) tiles_[i]->setSelected(i == selected_);
  if (!cats_.isEmpty()) pages_->setCurrentIndex(selected_);
  // The new tiles have not been told the width yet, so it is applied here even when wide_ stays
  // the same.
  wide_ = width() >= kWideFrom;
  applyWidth();
}

// Returns a pane without a parent; the stack takes it over in rebuild(). The views become its
// children through the layout.
QWidget* CategorizedSettings::buildPane(const Cat& cat) {
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  if (cat.marker->fill()) {
    auto* pane = new QWidget;
    pane->setLayout(column);
    column->setContentsMargins(12, 12, 12, 12);
    // A single view gets the whole height. Several are stacked from the top, with the stretch
    // taking up the rest.
    if (cat.views.size() == 1) {
      column->addWidget(cat.views.first(), 1);
    } else {
      for (QWidget* v : cat.views) column->addWidget(v);
      column->addStretch(1);
    }
    // rebuild() hid each view explicitly, and such a widget stays hidden inside a shown parent
    // until show() is called.
    for (QWidget* v : cat.views) v->show();
    return pane;
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  body->setLayout(column);
  column->setContentsMargins(20, 20, 20, 20);
  for (QWidget* v : cat.views) {
    column->addWidget(v);
    v->show();
  }
  column->addStretch(1);
  scroll->setWidget(body);
  return scroll;
}

void CategorizedSettings::select(int index) {
  // Also ignores the current index, so clicking the selected tile changes nothing.
  if (index < 0 || index >= cats_.size() || index == selected_) return;
  selected_ = index;
  for (int i = 0; i < tiles_.size(); ++i) tiles_[i]->setSelected(i == selected_);
  pages_->setCurrentIndex(selected_);
}

void CategorizedSettings::applyWidth() {
  sidebar_->setFixedWidth(wide_ ? 220 : 60);
  for (SettingsCatTile* tile : tiles_) tile->setWide(wide_);
}

void CategorizedSettings::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = event->size().width() >= kWideFrom;
  // Only crossing kWideFrom matters; other steps of a drag leave the tiles alone.
  if (wide == wide_) return;
  wide_ = wide;
  applyWidth();
}

QWidget* embeddedSettingsBody(const QList<QWidget*>& actions, QWidget* content, QWidget* parent) {
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("embeddedSettingsBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (!actions.isEmpty()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The leading stretch pushes the actions to the trailing end of the row.
    row->addStretch(1);
    for (QWidget* a : actions) row->addWidget(a);
    column->addLayout(row);
  }
  // Null content is accepted and leaves only the actions, if there are any.
  if (content) column->addWidget(content, 1);
  return body;
}

}  // namespace tavrune
