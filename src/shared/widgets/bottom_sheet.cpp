/*
 * Shows content in a panel that rises from the bottom edge of a window, and lets a coroutine wait
 * until it closes. Opening creates the sheet, ties it to the context and then starts it; the
 * geometry follows from how far it is shown.
 */
#include "shared/widgets/bottom_sheet.h"

#include "shared/widgets/completion_relay.h"

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kSheetMaxWidth = 640;

}  // namespace

BottomSheet::BottomSheet(QWidget* window, QWidget* content) : OverlayPanel(window, content, "bottomSheet") {}

BottomSheet* BottomSheet::open(QWidget* context, QWidget* content) {
  if (!context || !context->window()) {
    // The content is taken over even when no sheet can open, so the caller must not use it
    // afterwards.
    delete content;
    return nullptr;
  }
  auto* sheet = new BottomSheet(context->window(), content);
  sheet->followContext(context);
  sheet->start();
  return sheet;
}

// `shown` runs from 0, just below the area, to 1, fully risen. In a 1000 × 800 area at the origin,
// content wanting 900 pixels gets 640 × 720 at left 180; half shown, its top is at 800 − 360 =
// 440.
QRect BottomSheet::panelGeometry(const QRect& area, qreal shown) const {
  const int width = std::min(area.width(), kSheetMaxWidth);
  const int wanted = panel()->sizeHint().height();
  const int height = std::min(wanted, area.height() * 9 / 10);
  const int top = area.bottom() + 1 - qRound(height * shown);
  return QRect(area.left() + (area.width() - width) / 2, top, width, height);
}

QCoro::Task<> showBottomSheet(QWidget* context, QWidget* content, QPointer<BottomSheet>* opened) {
  BottomSheet* sheet = BottomSheet::open(context, content);
  if (!sheet) co_return;
  // Filled in before the wait, so the caller can reach the sheet while it is open; left untouched
  // when none opened.
  if (opened) *opened = sheet;
  co_await CompletionRelay::waitFor(sheet, &OverlayPanel::closed, 0);
}

}  // namespace tavrune
