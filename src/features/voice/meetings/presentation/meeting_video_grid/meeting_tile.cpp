/*
 * Shows one stream as a rounded tile: a child video view when the stream has a track, otherwise a
 * painted circle with the initial and a name chip. New data enters through setStream, which
 * replaces the stored stream and pin flag, makes, updates or deletes the video view, and then
 * refreshes badge, spoken description and geometry. Clicks leave as signals carrying the stream
 * key or the participant's identity; the tile does not change its own pin. Between those calls a
 * change in MeetingAudio refreshes the badge.
 */
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/a11y/voice_presence_words.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tavrune {

namespace {

constexpr int kInset = 6;
constexpr int kButton = 26;

QToolButton* roundButton(QWidget* parent, const QString& name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setFixedSize(kButton, kButton);
  b->setIconSize(QSize(15, 15));
  b->setCursor(Qt::PointingHandCursor);
  b->setAutoRaise(true);
  return b;
}

// The radius is half the button's side, 13 of 26, so the fill is a circle; alpha is passed on
// QColor's 0 to 255 scale.
void tintRound(QToolButton* b, const QColor& fill) {
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:%1px;background:rgba(%2,%3,%4,%5);}")
                       .arg(kButton / 2)
                       .arg(fill.red())
                       .arg(fill.green())
                       .arg(fill.blue())
                       .arg(fill.alpha()));
}

}  // namespace

MeetingTile::MeetingTile(MediaRoomClient* room, MeetingStream stream, QWidget* parent)
    : QWidget(parent), room_(room), stream_(std::move(stream)) {
  setObjectName(QStringLiteral("meeting_tile"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  pin_ = roundButton(this, QStringLiteral("meeting_tile_pin"));
  pin_->setAccessibleName(L10n::t(QStringLiteral("toggle_pin")));
  setPlainToolTip(pin_, pin_->accessibleName());
  connect(pin_, &QToolButton::clicked, this, [this] { Q_EMIT pinToggled(stream_.key); });
  badge_ = roundButton(this, QStringLiteral("meeting_tile_volume"));
  badge_->setAccessibleName(L10n::t(QStringLiteral("volume")));
  setPlainToolTip(badge_, badge_->accessibleName());
  connect(badge_, &QToolButton::clicked, this, [this] { Q_EMIT volumeRequested(stream_.participant.identity); });
  connect(&MeetingAudio::instance(), &MeetingAudio::changed, this, &MeetingTile::refreshBadge);
  // Both buttons must exist by now, since setStream styles and places them. It gets the tile's own
  // stream back, so the assignment inside is a self-assignment.
  setStream(stream_, false);
}

QString MeetingTile::label() const {
  QString text = displayNameOf(stream_.participant);
  if (stream_.share) text += QStringLiteral(" · ") + L10n::t(QStringLiteral("screen_share"));
  return text;
}

void MeetingTile::setStream(const MeetingStream& stream, bool pinned) {
  stream_ = stream;
  pinned_ = pinned;
  if (stream_.track) {
    VoiceTile tile{label(), stream_.track->sid, stream_.participant.speaking, stream_.local,
                   mirroredInView(*stream_.track, stream_.local)};
    // An existing view is kept and only given the new tile data, so a speaking or pin change does
    // not rebuild the picture.
    if (!video_) {
      video_ = new VideoTileView(tile, room_, this);
      // Clicks on the picture fall through to the tile, whose mouseReleaseEvent asks for the
      // volume sheet.
      video_->setAttribute(Qt::WA_TransparentForMouseEvents);
      video_->lower();
    } else {
      video_->setTile(tile);
    }
  } else if (video_) {
    // The null pointer is also what tells paintEvent to draw the initial and the name chip
    // instead.
    delete video_;
    video_ = nullptr;
  }
  pin_->setIcon(materialIcon(QStringLiteral("push_pin"), pinned_ ? QColor(Qt::white) : QColor(255, 255, 255, 150), 15));
  tintRound(pin_, pinned_ ? kBrand() : QColor(0, 0, 0, 115));
  pin_->setProperty("pinned", pinned_);
  badge_->setVisible(!stream_.local);
  setCursor(stream_.local ? Qt::ArrowCursor : Qt::PointingHandCursor);
  refreshBadge();
  // refreshBadge describes the tile too, but returns early for the local stream, so the words are
  // renewed here for both cases.
  describe();
  place();
  update();
}

// Muted wins the red crossed speaker, a lowered volume the small speaker, and an untouched one the
// plain tuning icon on a fainter disc. Runs on each MeetingAudio change, whichever participant it
// concerned.
void MeetingTile::refreshBadge() {
  if (stream_.local) return;
  const MeetingAudio& audio = MeetingAudio::instance();
  const QString& id = stream_.participant.identity;
  const MeetingVolumeBadge look = meetingVolumeBadge(audio.isMuted(id), audio.volumeOf(id));
  const QString glyph = look == MeetingVolumeBadge::Muted     ? QStringLiteral("volume_off")
                        : look == MeetingVolumeBadge::Lowered ? QStringLiteral("volume_down")
                                                              : QStringLiteral("tune");
  badge_->setIcon(materialIcon(glyph, look == MeetingVolumeBadge::Muted ? QColor(0xED, 0x42, 0x45) : QColor(Qt::white),
                               15));
  tintRound(badge_, QColor(0, 0, 0, look == MeetingVolumeBadge::Normal ? 97 : 138));
  badge_->setProperty("look", int(look));
  describe();
}

void MeetingTile::describe() {
  // What the talking ring and the badges show, for a reader.
  VoicePresence presence;
  presence.speaking = stream_.participant.speaking;
  for (const TrackPublication& track : stream_.participant.tracks) {
    // Only the microphone counts, so a muted track of another source does not read as a muted
    // person. With several microphone tracks the last one decides.
    if (track.kind == TrackKind::Audio && track.source == TrackSource::Microphone) presence.muted = track.muted;
  }
  presence.mutedForYou = !stream_.local && MeetingAudio::instance().isMuted(stream_.participant.identity);
  setAccessibleName(label());
  setAccessibleDescription(voicePresenceWords(presence));
}

void MeetingTile::place() {
  // The pinned tile's accent border stays clear of the picture.
  if (video_) video_->setGeometry(pinned_ ? rect().adjusted(2, 2, -2, -2) : rect());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // In a tile 320 wide the pin stands at x 6 and the badge at 320 - 6 - 26 = 288; right to left
  // they trade places.
  pin_->move(rtl ? width() - kInset - kButton : kInset, kInset);
  badge_->move(rtl ? kInset : width() - kInset - kButton, kInset);
  pin_->raise();
  badge_->raise();
}

void MeetingTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void MeetingTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), 10, 10);
  p.fillPath(clip, QColor(0x11, 0x12, 0x14));
  if (pinned_) {
    p.setPen(QPen(kBrand(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
  }
  if (!video_) {
    const QPointF centre = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x58, 0x65, 0xF2));
    p.drawEllipse(centre, 28, 28);
    QFont f = font();
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(centre.x() - 28, centre.y() - 28, 56, 56), Qt::AlignCenter,
               meetingInitial(displayNameOf(stream_.participant)));
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    const QFontMetrics fm(small);
    // The 24 pixels are the chip's 12 of padding plus the 6 pixel inset on both sides. In a tile
    // 200 wide the text gets at most 176, the chip 188, and it ends at 194.
    const QString text = fm.elidedText(label(), Qt::ElideRight, width() - 24);
    const int w = fm.horizontalAdvance(text) + 12;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect chip(rtl ? width() - kInset - w : kInset, height() - kInset - 20, w, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 138));
    p.drawRoundedRect(chip, 6, 6);
    p.setPen(Qt::white);
    p.drawText(chip, Qt::AlignCenter, text);
  }
}


void MeetingTile::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the tile does nothing, so a press can be called off by dragging away. The
  // local stream has no volume to choose.
  if (event->button() == Qt::LeftButton && !stream_.local && rect().contains(event->position().toPoint())) {
    Q_EMIT volumeRequested(stream_.participant.identity);
  }
}

}  // namespace tavrune
