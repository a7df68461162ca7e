/*
 * Lets the listener set one participant's voice and screen-share volume, and mute them, in a
 * bottom sheet. The controls write to the shared MeetingAudio and keep no values of their own: its
 * changed() signal leads to refresh(), which reads the choices back into the sliders, percentages
 * and mute button. The two functions at the end open the sheet, one for a known participant and
 * one that first looks an identity up in the room.
 */
#include "features/voice/meetings/presentation/meeting_audio/meeting_audio_sheet.h"

#include "core/app_kernel/l10n.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

// Sliders count in whole numbers while volumes run from 0.0 to 1.0, so one step is one percent:
// position 37 is stored as 0.37.
constexpr int kSteps = 100;

QSlider* volumeSlider(const QString& name, QWidget* parent) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setRange(0, kSteps);
  return s;
}

QLabel* percentLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  // The width is fixed so that the slider beside it does not change length, and move under the
  // pointer, as the text goes from 5% to 100%.
  l->setFixedWidth(42);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setStyleSheet(QStringLiteral("color:rgba(255,255,255,0.7);font-size:12px;"));
  return l;
}

}  // namespace

// Rounds instead of cutting off, because many volumes have no exact binary form: 0.29 * 100 comes
// out just below 29 and would otherwise read 28%.
QString meetingVolumePercent(double volume) { return QString::number(std::lround(volume * 100)) + QLatin1Char('%'); }

MeetingAudioSheet::MeetingAudioSheet(MediaRoomClient* room, ParticipantInfo participant, QWidget* parent)
    : QWidget(parent), room_(room), participant_(std::move(participant)) {
  setObjectName(QStringLiteral("meeting_audio_sheet"));
  // Its texts are white: the sheet paints its own dark ground in either theme.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#meeting_audio_sheet{background:#1B2029;}"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 18);
  column->setSpacing(0);
  // A long name ends in "…" rather than widening the sheet past its window.
  auto* name = new ElidedLabel(displayNameOf(participant_), this);
  name->setObjectName(QStringLiteral("meeting_audio_name"));
  name->setStyleSheet(QStringLiteral("color:white;font-size:16px;font-weight:700;"));
  column->addWidget(name);
  column->addSpacing(12);

  auto* voiceRow = new QHBoxLayout;
  mute_ = new QToolButton(this);
  mute_->setObjectName(QStringLiteral("meeting_audio_mute"));
  mute_->setAutoRaise(true);
  voiceRow->addWidget(mute_);
  voice_ = volumeSlider(QStringLiteral("meeting_audio_voice"), this);
  voiceRow->addWidget(voice_, 1);
  voicePercent_ = percentLabel(this);
  voiceRow->addWidget(voicePercent_);
  column->addLayout(voiceRow);
  const QString id = participant_.identity;
  connect(mute_, &QToolButton::clicked, this, [this, id] {
    // The mute state is read at the click, so the button flips the choice as it is now, even if it
    // was changed elsewhere since the sheet opened.
    MeetingAudio::instance().setMuted(room_, id, !MeetingAudio::instance().isMuted(id));
  });
  connect(voice_, &QSlider::valueChanged, this,
          [this, id](int v) { MeetingAudio::instance().setVolume(room_, id, double(v) / kSteps); });

  // Decided once, when the sheet is built: without screen audio there is no second row and screen_
  // stays unset, which refresh() checks. A share that starts later shows up when the sheet is
  // opened again.
  if (MeetingAudio::hasScreenAudio(room, id)) {
    column->addSpacing(2);
    auto* screenRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(materialIcon(QStringLiteral("screen_share"), QColor(255, 255, 255, 180), 20).pixmap(20, 20));
    icon->setToolTip(L10n::t(QStringLiteral("screen_audio")));
    icon->setContentsMargins(4, 0, 4, 0);
    screenRow->addWidget(icon);
    screen_ = volumeSlider(QStringLiteral("meeting_audio_screen"), this);
    screenRow->addWidget(screen_, 1);
    screenPercent_ = percentLabel(this);
    screenRow->addWidget(screenPercent_);
    column->addLayout(screenRow);
    connect(screen_, &QSlider::valueChanged, this,
            [this, id](int v) { MeetingAudio::instance().setScreenVolume(room_, id, double(v) / kSteps); });
  }
  column->addSpacing(4);
  auto* note = new QLabel(L10n::t(QStringLiteral("meet_audio_local_only")), this);
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color:rgba(255,255,255,0.45);font-size:11px;"));
  column->addWidget(note);
  // MeetingAudio is shared and outlives the sheet; with the sheet as receiver, Qt drops the
  // connection when the sheet is destroyed.
  connect(&MeetingAudio::instance(), &MeetingAudio::changed, this, &MeetingAudioSheet::refresh);
  // Sets the sliders from the stored choices. They start at 0, while a participant without a
  // choice has volume 1.0, so this first call moves them to 100.
  refresh();
}

void MeetingAudioSheet::refresh() {
  const MeetingAudio& audio = MeetingAudio::instance();
  const QString& id = participant_.identity;
  const bool muted = audio.isMuted(id);
  mute_->setIcon(materialIcon(muted ? QStringLiteral("volume_off") : QStringLiteral("volume_up"),
                              muted ? QColor(0xED, 0x42, 0x45) : QColor(255, 255, 255, 180), 22));
  mute_->setToolTip(L10n::t(muted ? QStringLiteral("meet_unmute_them") : QStringLiteral("meet_mute_them")));
  mute_->setAccessibleName(mute_->toolTip());
  {
    // Blocks valueChanged while the slider is set from the stored volume. Otherwise this update
    // would be taken for a drag and written back as a choice, even on opening the sheet.
    const QSignalBlocker block(voice_);
    voice_->setValue(int(std::lround(audio.volumeOf(id) * kSteps)));
  }
  // A mute only disables the slider. Its position and percentage still show the stored volume,
  // which is separate from the mute.
  voice_->setEnabled(!muted);
  voicePercent_->setText(meetingVolumePercent(audio.volumeOf(id)));
  if (screen_) {
    const QSignalBlocker block(screen_);
    screen_->setValue(int(std::lround(audio.screenVolumeOf(id) * kSteps)));
    screenPercent_->setText(meetingVolumePercent(audio.screenVolumeOf(id)));
  }
}

void showMeetingAudioSheet(QWidget* context, MediaRoomClient* room, const ParticipantInfo& participant) {
  BottomSheet::open(context, new MeetingAudioSheet(room, participant));
}

// Opens nothing when there is no room or when the identity is not among its remote participants,
// for example because that person left just before the click.
void showMeetingAudioSheetFor(QWidget* context, MediaRoomClient* room, const QString& identity) {
  if (!room) return;
  for (const ParticipantInfo& p : room->remoteParticipants()) {
    if (p.identity == identity) {
      showMeetingAudioSheet(context, room, p);
      return;
    }
  }
}

}  // namespace tavrune
