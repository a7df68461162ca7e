#include "features/voice/voice/presentation/views/voice_caption_strip.h"

#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/layout_aligned_text.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

VoiceCaptionStrip::VoiceCaptionStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("voiceCaptionStrip"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(12, 6, 12, 6);
  column_->setSpacing(2);
  hide();
}

void VoiceCaptionStrip::setLines(const QList<VoiceCaptions::Line>& lines) {
  clearListRows(column_);
  for (const VoiceCaptions::Line& line : lines) {
    // Rich text only for the two colours; both parts are escaped.
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("voiceCaptionLine"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(QStringLiteral("<span style=\"color:%1;font-weight:bold\">%2: </span>"
                                  "<span style=\"color:white\">%3</span>")
                       .arg(kBrand().name(), line.speaker.toHtmlEscaped(), line.text.toHtmlEscaped()));
    label->setAccessibleName(line.speaker + QStringLiteral(": ") + line.text);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 2);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Captions are mostly in another language than the page's: they still start at its reading side.
    alignWithLayout(label);
    column_->addWidget(label);
  }
  setVisible(!lines.isEmpty());
}

void VoiceCaptionStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black at 55 % over the dark page; the light page shows through that as a
  // mid grey the accent-coloured names do not read on, so it is darker there.
  p.fillRect(rect(), QColor(0, 0, 0, currentTheme().dark ? 140 : 200));
}

}  // namespace tavrune
