/*
 * Fills a pop-up with one button per emoji and reports the chosen one through a signal. A click
 * emits the pick and then closes the sheet, and closing also deletes it, so a pointer from popUp()
 * must not be kept beyond that.
 */
#include "features/chat/presentation/views/emoji_sheet.h"

#include "features/chat/domain/entities/emoji_tables.h"
#include "shared/theme/theme.h"

#include <QGridLayout>
#include <QToolButton>

namespace tavrune {

namespace {
constexpr int kEmojiSheetColumns = 10;
}

EmojiSheet::EmojiSheet(QWidget* parent) : QWidget(parent, Qt::Popup) {
  setObjectName(QStringLiteral("emojiSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setStyleSheet(QStringLiteral("#emojiSheet { background: %1; border: 1px solid %2; }")
                    .arg(currentTheme().surface.name(), currentTheme().outlineVariant.name()));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setSpacing(2);
  const QStringList& emoji = chat::emojiGrid();
  for (int i = 0; i < emoji.size(); ++i) {
    auto* b = new QToolButton(this);
    b->setText(emoji[i]);
    b->setAutoRaise(true);
    QFont f = b->font();
    f.setPixelSize(20);
    b->setFont(f);
    b->setFixedSize(34, 34);
    connect(b, &QToolButton::clicked, this, [this, e = emoji[i]] {
      emit picked(e);
      close();
    });
    // Fills row by row: with 10 columns, index 23 lands in row 2, column 3.
    grid->addWidget(b, i / kEmojiSheetColumns, i % kEmojiSheetColumns);
  }
}

EmojiSheet* EmojiSheet::popUp(QWidget* anchor, const QPoint& globalPos, std::function<void(const QString&)> onPick) {
  auto* sheet = new EmojiSheet(anchor);
  // The anchor is the connection's context, so the callback can't run after the anchor is
  // destroyed.
  QObject::connect(sheet, &EmojiSheet::picked, anchor, [onPick](const QString& e) { onPick(e); });
  // The height must be settled before the move, which puts the sheet's bottom at the given point.
  sheet->adjustSize();
  sheet->move(globalPos - QPoint(0, sheet->height()));
  sheet->show();
  return sheet;
}

}  // namespace tavrune
