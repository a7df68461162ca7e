#include "features/games/contentpacks/presentation/content_packs_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "features/games/contentpacks/data/content_packs_repository.h"
#include "features/games/contentpacks/presentation/pack_delete_dialog.h"
#include "features/games/contentpacks/presentation/pack_editor_page.h"
#include "features/games/contentpacks/presentation/pack_kind_sheet.h"
#include "features/games/contentpacks/presentation/pack_texts.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/tap_row.h"
#include "shared/widgets/tone_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

ContentPacksRepository pagePacksRepo() { return ContentPacksRepository(appContainer().read(dioProvider)); }

}  // namespace

ContentPacksPage::ContentPacksPage(std::function<void()> back, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("content_packs_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(L10n::t(QStringLiteral("cp_title")), true, this, back));
  auto* body = new QWidget(this);
  stack_ = new QStackedLayout(body);
  auto* spinnerBox = new QWidget(body);
  auto* spinnerRow = new QVBoxLayout(spinnerBox);
  spinner_ = new Spinner(32, spinnerBox);
  spinnerRow->addWidget(spinner_, 0, Qt::AlignCenter);
  stack_->addWidget(spinnerBox);
  empty_ = new QLabel(L10n::t(QStringLiteral("cp_empty")), body);
  empty_->setObjectName(QStringLiteral("cp_empty"));
  empty_->setAlignment(Qt::AlignCenter);
  setTextColor(empty_, currentTheme().onSurfaceVariant);
  stack_->addWidget(empty_);
  auto* scroll = new QScrollArea(body);
  scroll_ = scroll;
  scroll->setObjectName(QStringLiteral("cp_list"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  listHost_ = new QWidget(scroll);
  list_ = new QVBoxLayout(listHost_);
  // 88 px free under the last tile, clear of the floating button.
  list_->setContentsMargins(16, 12, 16, 88);
  list_->setSpacing(8);
  list_->addStretch(1);
  scroll->setWidget(listHost_);
  stack_->addWidget(scroll);
  column->addWidget(body, 1);

  newButton_ = new QPushButton(materialIcon(QStringLiteral("add"), Qt::white, 20), L10n::t(QStringLiteral("cp_new")), this);
  newButton_->setObjectName(QStringLiteral("cp_new"));
  newButton_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:16px;"
                                           "padding:12px 20px;font-weight:bold;}")
                                .arg(currentTheme().brand.name()));
  connect(newButton_, &QPushButton::clicked, this, [this] { ignoreErrors(createFlow()); });
  newButton_->raise();
  ignoreErrors(load());
}

void ContentPacksPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeNewButton();
}

void ContentPacksPage::placeNewButton() {
  newButton_->adjustSize();
  const QSize size = newButton_->sizeHint();
  const int x = layoutDirection() == Qt::RightToLeft ? 16 : width() - size.width() - 16;
  newButton_->setGeometry(x, height() - size.height() - 16, size.width(), size.height());
  newButton_->raise();
}

void ContentPacksPage::toast(const QString& key) {
  if (isVisible()) showSnack(this, L10n::t(key));
}

QCoro::Task<> ContentPacksPage::load() {
  if (!hasAppContainer()) co_return;
  QPointer<ContentPacksPage> self(this);
  loading_ = true;
  showList();
  try {
    ContentPacksRepository repo = pagePacksRepo();
    QCoro::Task<QList<PackMeta>> listing = repo.list();
    QList<PackMeta> packs = co_await std::move(listing);
    if (!self) co_return;
    packs_ = std::move(packs);
  } catch (const ContentPackFailure&) {
    // The previous list stays; no message.
    if (!self) co_return;
  }
  loading_ = false;
  showList();
}

void ContentPacksPage::showList() {
  if (loading_) {
    stack_->setCurrentIndex(0);
    return;
  }
  clearListRows(list_, OldRows::goNextTurn);
  // Built as the view comes near them: a reply may list any number.
  auto* lazy = new LazyRowList(
      int(packs_.size()), [this, packs = packs_](int i, QWidget*) { return packTile(packs.at(i)); }, false, QMargins(), 8);
  list_->addWidget(lazy);
  list_->addStretch(1);
  lazy->attach(scroll_);
  stack_->setCurrentIndex(packs_.isEmpty() ? 1 : 2);
}

QWidget* ContentPacksPage::packTile(const PackMeta& pack) {
  const Theme& theme = currentTheme();
  QPointer<ContentPacksPage> self(this);
  auto* tile = new TapRow(
      [self, pack] {
        if (self && pack.mine) ignoreErrors(self->editFlow(pack));
      },
      listHost_);
  tile->setObjectName(QStringLiteral("cp_tile_%1").arg(pack.id));
  tile->setAutoFillBackground(true);
  QPalette pal = tile->palette();
  pal.setColor(QPalette::Window, theme.surface);
  tile->setPalette(pal);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(12, 10, 8, 10);
  row->setSpacing(12);
  auto* badge = new QLabel(tile);
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(materialPixmap(packKindIcon(pack), 22, theme.brand));
  QColor tint = theme.brand;
  tint.setAlpha(40);
  badge->setStyleSheet(QStringLiteral("background:%1;border-radius:20px;").arg(tint.name(QColor::HexArgb)));
  row->addWidget(badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(pack.title, tile);
  title->setObjectName(QStringLiteral("cp_tile_title"));
  title->setTextFormat(Qt::PlainText);
  QFont bold = theme.text.titleMedium;
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  auto* line = new QLabel(L10n::t(pack.isTrivia() ? QStringLiteral("cp_kind_trivia") : QStringLiteral("cp_kind_word")) +
                              QStringLiteral("  ·  ") + packCountLine(pack),
                          tile);
  line->setObjectName(QStringLiteral("cp_tile_line"));
  line->setTextFormat(Qt::PlainText);
  setTextColor(line, theme.onSurfaceVariant);
  texts->addWidget(line);
  row->addLayout(texts, 1);
  if (pack.mine) {
    auto* more = new QToolButton(tile);
    more->setObjectName(QStringLiteral("cp_tile_menu"));
    more->setIcon(materialIcon(QStringLiteral("more_vert"), theme.onSurfaceVariant, 20));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new ToneMenu(more);
    menu->setObjectName(QStringLiteral("cp_tile_menu_popup"));
    QAction* edit = menu->addAction(L10n::t(QStringLiteral("edit")));
    edit->setObjectName(QStringLiteral("cp_menu_edit"));
    connect(edit, &QAction::triggered, this, [this, pack] { ignoreErrors(editFlow(pack)); });
    QAction* remove = menu->addAction(materialIcon(QStringLiteral("delete"), toneColour(Tone::danger), 18), L10n::t(QStringLiteral("delete")));
    remove->setObjectName(QStringLiteral("cp_menu_delete"));
    ToneMenu::setTone(remove, Tone::danger);
    connect(remove, &QAction::triggered, this, [this, pack] { ignoreErrors(deleteFlow(pack)); });
    more->setMenu(menu);
    row->addWidget(more);
  } else {
    row->addWidget(materialIconLabel(QStringLiteral("group"), 20, theme.onSurfaceVariant, tile));
  }
  return tile;
}

QCoro::Task<> ContentPacksPage::createFlow() {
  QPointer<ContentPacksPage> self(this);
  QCoro::Task<std::optional<QString>> picking = pickPackKind(this);
  const std::optional<QString> kind = co_await std::move(picking);
  if (!self || !kind || !self->isVisible()) co_return;
  openEditor(*kind, std::nullopt);
}

QCoro::Task<> ContentPacksPage::editFlow(PackMeta meta) {
  QPointer<ContentPacksPage> self(this);
  std::optional<Pack> pack;
  try {
    ContentPacksRepository repo = pagePacksRepo();
    QCoro::Task<Pack> getting = repo.get(meta.id);
    pack = co_await std::move(getting);
  } catch (const ContentPackFailure&) {
  }
  if (!self) co_return;
  if (!pack) {
    toast(QStringLiteral("cp_load_failed"));
    co_return;
  }
  openEditor(pack->kind, pack);
}

void ContentPacksPage::openEditor(const QString& kind, std::optional<Pack> pack) {
  auto layer = std::make_shared<QPointer<FullScreenLayer>>();
  auto* editor = new PackEditorPage(kind, std::move(pack), [layer] {
    if (*layer) (*layer)->close();
  });
  QPointer<ContentPacksPage> self(this);
  connect(editor, &PackEditorPage::saved, this, [self, layer] {
    if (*layer) (*layer)->close();
    if (self) ignoreErrors(self->load());
  });
  *layer = FullScreenLayer::open(this, editor);
}

QCoro::Task<> ContentPacksPage::deleteFlow(PackMeta pack) {
  QPointer<ContentPacksPage> self(this);
  QCoro::Task<bool> asking = confirmPackDelete(this, pack.title);
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  bool done = false;
  try {
    ContentPacksRepository repo = pagePacksRepo();
    QCoro::Task<> removing = repo.remove(pack.id);
    co_await std::move(removing);
    done = true;
  } catch (const ContentPackFailure&) {
  }
  if (!self) co_return;
  if (!done) {
    toast(QStringLiteral("cp_delete_failed"));
    co_return;
  }
  ignoreErrors(load());
}

}  // namespace tavrune
