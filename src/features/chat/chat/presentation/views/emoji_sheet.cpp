#include "features/chat/chat/presentation/views/emoji_sheet.h"

#include "core/app_kernel/app_settings.h"
#include "core/di/provider_container.h"
#include "core/server/server_config.h"
#include "features/chat/chat/domain/entities/emoji_tables.h"
#include "shared/a11y/accessible_control.h"
#include "shared/pictures/picture_cache_provider.h"
#include "shared/theme/theme.h"
#include "shared/widgets/plain_tooltip.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kComposerSheetHeight = 240;
constexpr int kReactionGridHeight = 200;
constexpr int kEmojiCell = 34;

// The quick reactions, in the order the picker shows them.
const QStringList& quickReactions() {
  static const QStringList list{QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"),
                                QStringLiteral("😮"), QStringLiteral("😢"), QStringLiteral("🔥")};
  return list;
}

}  // namespace

EmojiSheet::EmojiSheet(Kind kind, std::shared_ptr<PictureCache> pictures, QWidget* parent)
    : QWidget(parent, Qt::Popup), pictures_(std::move(pictures)) {
  setObjectName(QStringLiteral("emojiSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setStyleSheet(QStringLiteral("#emojiSheet { background: %1; border: 1px solid %2; }")
                    .arg(currentTheme().surface.name(), currentTheme().outlineVariant.name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(4);
  if (kind == Kind::Reaction) {
    auto* quick = new QWidget(this);
    quick->setObjectName(QStringLiteral("quickReactions"));
    auto* row = new QHBoxLayout(quick);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const QString& e : quickReactions()) row->addWidget(emojiButton(e, 28, 44, quick));
    row->addStretch(1);
    column->addWidget(quick);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().outlineVariant.name()));
    column->addWidget(line);
  }
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("emojiGrid"));
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int cell = 0;
  auto place = [&](QWidget* w) {
    grid->addWidget(w, cell / kColumns, cell % kColumns);
    ++cell;
  };
  if (kind == Kind::Composer) {
    // The guild's own emoji first, in the order the guild lists them.
    for (const QString& name : AppSettings::customEmoji.keys()) {
      const QString shortcode = QLatin1Char(':') + name + QLatin1Char(':');
      auto* b = new QToolButton(body);
      b->setObjectName(QStringLiteral("customEmoji"));
      b->setAutoRaise(true);
      b->setFixedSize(kEmojiCell, kEmojiCell);
      setPlainToolTip(b, shortcode);
      b->setAccessibleName(shortcode);
      // Until the picture is there, the shortcode in tiny text.
      b->setText(shortcode);
      QFont f = b->font();
      f.setPixelSize(8);
      b->setFont(f);
      connect(b, &QToolButton::clicked, this, [this, shortcode] {
        emit picked(shortcode);
        close();
      });
      showCustomPicture(b, ServerConfig::fileUrl(AppSettings::customEmoji.value(name, QString())));
      place(b);
    }
  }
  for (const QString& e : chat::emojiGrid()) place(emojiButton(e, 20, kEmojiCell, body));
  scroll->setWidget(body);
  const int gridWidth = kColumns * (kEmojiCell + 2) + scroll->verticalScrollBar()->sizeHint().width();
  scroll->setFixedWidth(gridWidth);
  if (kind == Kind::Reaction) {
    scroll->setFixedHeight(kReactionGridHeight);
  } else {
    setFixedHeight(kComposerSheetHeight);
  }
  column->addWidget(scroll, 1);
}

QToolButton* EmojiSheet::emojiButton(const QString& emoji, int pixelSize, int cell, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QStringLiteral("emojiCell"));
  b->setText(emoji);
  b->setAutoRaise(true);
  QFont f = b->font();
  f.setPixelSize(pixelSize);
  b->setFont(f);
  b->setFixedSize(cell, cell);
  connect(b, &QToolButton::clicked, this, [this, emoji] {
    emit picked(emoji);
    close();
  });
  return b;
}

void EmojiSheet::showCustomPicture(QToolButton* cell, const QString& url) {
  if (!pictures_ || url.isEmpty()) return;
  auto apply = [cell](const QImage& image) {
    cell->setText(QString());
    cell->setIcon(QIcon(QPixmap::fromImage(image)));
    cell->setIconSize(QSize(24, 24));
  };
  const QImage now = pictures_->picture(url, PictureSource::Service);
  if (!now.isNull()) {
    apply(now);
    return;
  }
  connect(pictures_.get(), &PictureCache::settled, cell, [cache = pictures_.get(), url, apply](const QString& settled) {
    if (settled != url) return;
    const QImage image = cache->picture(url, PictureSource::Service);
    if (!image.isNull()) apply(image);
  });
}

EmojiSheet* EmojiSheet::popUp(Kind kind, QWidget* anchor, const QPoint& globalPos,
                              std::function<void(const QString&)> onPick) {
  std::shared_ptr<PictureCache> pictures = hasAppContainer() ? appContainer().read(pictureCacheProvider) : nullptr;
  auto* sheet = new EmojiSheet(kind, std::move(pictures), anchor);
  QObject::connect(sheet, &EmojiSheet::picked, anchor, [onPick](const QString& e) { onPick(e); });
  sheet->adjustSize();
  sheet->move(globalPos - QPoint(0, sheet->height()));
  setAccessibleRole(sheet, QAccessible::Dialog);
  sheet->show();
  // The keyboard goes on in the sheet, on its first emoji.
  if (auto* first = sheet->findChild<QToolButton*>()) first->setFocus(Qt::TabFocusReason);
  return sheet;
}

}  // namespace tavrune
