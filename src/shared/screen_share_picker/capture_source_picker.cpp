/*
 * Shows the shareable screens and windows as thumbnail tiles on two tabs and reports the user's
 * choice. The constructor asks the lister once and keeps the answer in sources_; changing tabs
 * only filters that list again through showWindows and fill. Each tile carries the id of its
 * source, which share looks up in sources_ before it emits chosen. The picker does not close
 * itself: its owner reacts to chosen or cancelled.
 */
#include "shared/screen_share_picker/capture_source_picker.h"

#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// Serves as the size asked of the lister, the size of the drawn tile and the list's icon size,
// which have to agree.
constexpr QSize kThumb(176, 99);
constexpr int kIdRole = Qt::UserRole + 1;

// Fits the thumbnail into a tile of fixed size without distorting it: a 100x99 picture gets bars
// of (176 - 100) / 2 = 38 px left and right. A null thumbnail gives a plain dark tile.
QPixmap tile(const QImage& thumbnail) {
  QPixmap out(kThumb);
  out.fill(QColor(0xFF111214));
  if (thumbnail.isNull()) return out;
  QPainter p(&out);
  const QImage scaled = thumbnail.scaled(kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  p.drawImage((kThumb.width() - scaled.width()) / 2, (kThumb.height() - scaled.height()) / 2, scaled);
  return out;
}

QString tabStyle() {
  return QStringLiteral(
             "QPushButton { background: transparent; color: rgba(255,255,255,150); border: none;"
             " border-bottom: 2px solid transparent; padding: 8px 14px; font-size: 13px; }"
             "QPushButton:checked { color: white; border-bottom: 2px solid %1; }"
             "QPushButton:disabled { color: rgba(255,255,255,60); }")
      .arg(kBrand().name());
}

}  // namespace

// The lister is used only for this one call, so it need not outlive the picker, and the thumbnails
// stay as they were when it opened.
CaptureSourcePicker::CaptureSourcePicker(CaptureSourceLister& lister, Texts texts, QWidget* parent)
    : QWidget(parent), sources_(lister.sources(kThumb)) {
  setObjectName(QStringLiteral("captureSourcePicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);

  auto* title = new QLabel(texts.title, this);
  title->setObjectName(QStringLiteral("shareTitle"));
  title->setTextFormat(Qt::PlainText);
  QFont tf = title->font();
  tf.setPixelSize(17);
  tf.setBold(true);
  title->setFont(tf);
  title->setStyleSheet(QStringLiteral("color: white;"));
  column->addWidget(title);

  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(4);
  screenTab_ = new QPushButton(texts.screenTab, this);
  screenTab_->setObjectName(QStringLiteral("shareTabScreen"));
  windowTab_ = new QPushButton(texts.windowTab, this);
  windowTab_->setObjectName(QStringLiteral("shareTabWindow"));
  const bool anyWindow = std::any_of(sources_.cbegin(), sources_.cend(),
                                     [](const CaptureSource& s) { return s.type == CaptureSource::Type::window; });
  // Where no windows are listed, the tab stays visible but cannot be clicked.
  windowTab_->setEnabled(anyWindow);
  for (QPushButton* tab : {screenTab_, windowTab_}) {
    tab->setCheckable(true);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setStyleSheet(tabStyle());
    tabs->addWidget(tab);
  }
  tabs->addStretch(1);
  column->addLayout(tabs);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("shareSources"));
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(kThumb);
  // The extra 20 px across and 44 px down leave room for padding and the name under the thumbnail,
  // in cells of 196x143.
  list_->setGridSize(QSize(kThumb.width() + 20, kThumb.height() + 44));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setWordWrap(true);
  list_->setUniformItemSizes(true);
  list_->setStyleSheet(QStringLiteral(
      "QListWidget { background: #111214; border: none; border-radius: 8px; color: rgba(255,255,255,220); }"
      "QListWidget::item { padding: 4px; border-radius: 6px; }"
      "QListWidget::item:selected { background: rgba(255,255,255,30); color: white; }"));
  column->addWidget(list_, 1);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(texts.cancel, this);
  cancel->setObjectName(QStringLiteral("shareCancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  shareButton_ = new QPushButton(texts.share, this);
  shareButton_->setObjectName(QStringLiteral("shareStart"));
  setButtonVariant(shareButton_, ButtonVariant::elevated);
  actions->addWidget(cancel);
  actions->addWidget(shareButton_);
  column->addLayout(actions);

  connect(screenTab_, &QPushButton::clicked, this, [this] { showWindows(false); });
  connect(windowTab_, &QPushButton::clicked, this, [this] { showWindows(true); });
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { shareButton_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &CaptureSourcePicker::share);
  connect(cancel, &QPushButton::clicked, this, &CaptureSourcePicker::cancelled);
  connect(shareButton_, &QPushButton::clicked, this, &CaptureSourcePicker::share);
  // Comes last because it uses both tabs, the list and the share button, which must all exist by
  // then.
  showWindows(false);
}

// A click on a checkable button flips it, so clicking the current tab would leave it unchecked.
// Setting both buttons here keeps exactly one of them checked.
void CaptureSourcePicker::showWindows(bool windows) {
  windows_ = windows;
  screenTab_->setChecked(!windows);
  windowTab_->setChecked(windows);
  fill();
}

void CaptureSourcePicker::fill() {
  list_->clear();
  const auto wanted = windows_ ? CaptureSource::Type::window : CaptureSource::Type::screen;
  for (const CaptureSource& source : sources_) {
    if (source.type != wanted) continue;
    // Window titles come from other programs: a list item shows them as plain text.
    auto* item = new QListWidgetItem(QIcon(tile(source.thumbnail)), source.name, list_);
    item->setData(kIdRole, source.id);
  }
  // The first tile is preselected, so the share button works without a click on a tile.
  if (list_->count() > 0) list_->setCurrentRow(0);
  // Set here as well as on selection changes: a list that is empty from the start sends no such
  // signal, and the button would keep its default enabled state.
  shareButton_->setEnabled(list_->currentItem() != nullptr);
}

// Runs for the share button and for a double click. It searches by id and stops at the first
// match, so ids must be unique within sources_; without a current item it does nothing.
void CaptureSourcePicker::share() {
  const QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  const QString id = item->data(kIdRole).toString();
  for (const CaptureSource& source : sources_) {
    if (source.id == id) {
      // The reference points into sources_, so a receiver that keeps the source has to copy it.
      Q_EMIT chosen(source);
      return;
    }
  }
}

void CaptureSourcePicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF1E1F22));
  p.drawRoundedRect(rect(), 12, 12);
}

}  // namespace tavrune
