#include "features/chat/chat/presentation/views/gif_picker.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/chat/chat/presentation/views/picture_grid.h"
#include "features/chat/gif/gif_providers.h"
#include "features/chat/gif/presentation/controllers/gif_controller.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/completion_relay.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

GifPicker::GifPicker(GifPickerModel::Search search, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("gifPicker"));
  model_ = new GifPickerModel(std::move(search), this);
  const Theme& theme = currentTheme();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 8);
  column->setSpacing(8);

  query_ = new QLineEdit(this);
  query_->setObjectName(QStringLiteral("gifSearch"));
  query_->setPlaceholderText(L10n::t(QStringLiteral("gif_search_hint")));
  query_->addAction(materialIcon(QStringLiteral("search"), theme.inputIcon, 20), QLineEdit::LeadingPosition);
  query_->setClearButtonEnabled(true);
  column->addWidget(query_);
  connect(query_, &QLineEdit::textEdited, model_, &GifPickerModel::queryEdited);

  auto* body = new QWidget(this);
  stack_ = new QStackedLayout(body);
  QStackedLayout* stack = stack_;
  auto* spinnerBox = new QWidget(body);
  auto* spinnerLayout = new QVBoxLayout(spinnerBox);
  spinner_ = new Spinner(32, spinnerBox);
  spinner_->setObjectName(QStringLiteral("gifSpinner"));
  spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
  empty_ = new QLabel(L10n::t(QStringLiteral("no_results")), body);
  empty_->setObjectName(QStringLiteral("gifNoResults"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.onSurfaceVariant.name()));
  scroll_ = new QScrollArea(body);
  scroll_->setObjectName(QStringLiteral("gifScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The sheet's surface shows through, in either theme.
  scroll_->viewport()->setAutoFillBackground(false);
  grid_ = new PictureGrid;
  grid_->setObjectName(QStringLiteral("gifGrid"));
  grid_->setMaxCellWidth(140);
  scroll_->setWidget(grid_);
  grid_->setAutoFillBackground(false);  // setWidget() turned it on
  stack->addWidget(spinnerBox);
  stack->addWidget(empty_);
  stack->addWidget(scroll_);
  column->addWidget(body, 1);

  auto* footer = new QLabel(QStringLiteral("Powered by KLIPY"), this);
  footer->setObjectName(QStringLiteral("gifAttribution"));
  footer->setAlignment(Qt::AlignCenter);
  QColor faint = theme.onSurfaceVariant;
  faint.setAlpha(150);
  footer->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(faint.name(QColor::HexArgb)));
  column->addWidget(footer);

  connect(model_, &GifPickerModel::changed, this, &GifPicker::refresh);
  refresh();
  // The trending GIFs once the sheet is up, not while it is being built.
  QPointer<GifPicker> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->model_->start();
  });
}

void GifPicker::refresh() {
  if (model_->loading()) {
    stack_->setCurrentIndex(0);
    return;
  }
  const QList<GifPickerItem>& items = model_->results();
  if (items.isEmpty()) {
    stack_->setCurrentIndex(1);
    grid_->setCells({});
    return;
  }
  QList<PictureCell*> cells;
  for (int i = 0; i < items.size(); ++i) {
    auto* cell = new PictureCell(items[i].preview, true, PictureSource::Web);
    cell->setObjectName(QStringLiteral("gifCell"));
    cell->setAccessibleName(L10n::t(QStringLiteral("gif")) + QLatin1Char(' ') + QString::number(i + 1));
    connect(cell, &QAbstractButton::clicked, this, [this, full = items[i].full] { emit chosen(full); });
    cells.append(cell);
  }
  grid_->setCells(cells);
  stack_->setCurrentIndex(2);
}

QCoro::Task<std::optional<QString>> pickGif(QWidget* context) {
  if (!context || !context->window() || !hasAppContainer()) co_return std::nullopt;
  std::shared_ptr<GifController> gifs = appContainer().read(gifControllerProvider);
  auto* picker = new GifPicker([gifs](QString query) { return gifs->search(std::move(query)); });
  picker->setFixedHeight(std::max(240, context->window()->height() * 6 / 10));
  QPointer<BottomSheet> sheet = BottomSheet::open(context, picker);
  if (!sheet) co_return std::nullopt;
  auto answer = std::make_shared<std::optional<QString>>();
  QObject::connect(picker, &GifPicker::chosen, sheet.data(), [answer, sheet](const QString& full) {
    if (answer->has_value()) return;
    *answer = full;
    if (sheet) sheet->dismiss();
  });
  picker->searchField()->setFocus();
  // Through a relay: the sheet dies unclosed when its window goes.
  co_await CompletionRelay::waitFor(sheet.data(), &OverlayPanel::closed, 0);
  co_return *answer;
}

}  // namespace tavrune
