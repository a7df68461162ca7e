/*
 * Runs the share dialog from opening to result. pickScreenShare puts a ScreenSharePicker into a
 * frameless dialog and waits; the picker joins the source picker with a switch for the desktop
 * pointer. A choice or a cancel sets result_ and emits done, on which the dialog's handler copies
 * the result out and accepts. The coroutine then returns a ScreenShareChoice, or nullopt when
 * nothing was chosen.
 */
#include "shared/screen_share_picker/screen_share_picker.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/overlay/desktop_pointer_service.h"
#include "shared/desktop/window_blending.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/text_color.h"
#include "shared/widgets/line_icons.h"
#include "shared/screen_share_picker/capture_source_picker.h"
#include "shared/widgets/toggle_switch.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>



namespace tavrune {

namespace {

constexpr int kWidth = 640;

QLabel* stripText(const QString& text, qreal pixelSize, int weight, qreal alpha, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont f = label->font();
  // Pixel sizes of a font are whole numbers, so the fractional ones are rounded: 13.5 becomes 14
  // and 11.5 becomes 12.
  f.setPixelSize(qRound(pixelSize));
  f.setWeight(QFont::Weight(weight));
  label->setFont(f);
  setTextColor(label, QColor::fromRgbF(1, 1, 1, alpha));
  return label;
}

}  // namespace

ScreenSharePicker::ScreenSharePicker(CaptureSourceLister& lister, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("screenSharePicker"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Holds the widget at its layout's size hint, so the scroll area around it centres or scrolls it
  // and does not stretch it.
  column->setSizeConstraint(QLayout::SetFixedSize);

  picker_ = new CaptureSourcePicker(lister,
                                    {t(QStringLiteral("share_pick_title")), t(QStringLiteral("share_tab_screen")),
                                     t(QStringLiteral("share_tab_window")), t(QStringLiteral("cancel")),
                                     t(QStringLiteral("share_start"))},
                                    this);
  picker_->setFixedSize(kWidth, 560);
  column->addWidget(picker_);

  // A card of its own under the picker's, as dark: a white strip showed
  // under the dark card.
  column->addSpacing(8);
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("sharePointerStrip"));
  strip->setFixedWidth(kWidth);
  strip->setAttribute(Qt::WA_StyledBackground);
  // The selector names the strip itself, so the labels and the switch inside do not take on its
  // background and rounded corners.
  strip->setStyleSheet(QStringLiteral("#sharePointerStrip { background: #1e1f22; border-radius: 12px; }"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(14, 8, 8, 8);
  row->setSpacing(0);
  row->addWidget(glyphLabel(Glyph::clickTarget, 18, QColor::fromRgbF(1, 1, 1, 0.54), strip));
  row->addSpacing(10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* title = stripText(t(QStringLiteral("desktop_pointer")), 13.5, 600, 0.87, strip);
  title->setObjectName(QStringLiteral("sharePointerTitle"));
  auto* hint = stripText(t(QStringLiteral("share_pointer_hint")), 11.5, 400, 0.54, strip);
  hint->setObjectName(QStringLiteral("sharePointerHint"));
  texts->addWidget(title);
  texts->addWidget(hint);
  row->addLayout(texts, 1);
  row->addSpacing(8);
  pointerSwitch_ = new ToggleSwitch(strip);
  pointerSwitch_->setObjectName(QStringLiteral("sharePointerSwitch"));
  // Set before toggled is connected below, so showing the stored value does not run setPointer and
  // write it back.
  pointerSwitch_->setChecked(AppSettings::desktopPointer);
  row->addWidget(pointerSwitch_, 0, Qt::AlignVCenter);
  column->addWidget(strip);

  connect(pointerSwitch_, &ToggleSwitch::toggled, this, &ScreenSharePicker::setPointer);
  // In both handlers result_ is settled before done goes out, because the dialog reads it while
  // that signal is being delivered. After a cancel it is empty.
  connect(picker_, &CaptureSourcePicker::chosen, this, [this](const CaptureSource& source) {
    result_ = source;
    Q_EMIT done();
  });
  connect(picker_, &CaptureSourcePicker::cancelled, this, [this] {
    result_.reset();
    Q_EMIT done();
  });
}

// Runs as soon as the switch moves, so the change stays even if the share is then cancelled. The
// value in memory and the stored one are both updated before the service is told to apply the
// setting.
void ScreenSharePicker::setPointer(bool on) {
  AppSettings::desktopPointer = on;
  Prefs::setBool(QStringLiteral("desktopPointer"), on);
  DesktopPointerService::instance().applySetting();
}

// The lister lives in this coroutine's frame, and the other overload takes it by reference.
// Awaiting here keeps it alive until the dialog is finished; passing the inner task straight back
// would destroy it too early.
QCoro::Task<std::optional<ScreenShareChoice>> pickScreenShare(QWidget* context) {
  auto lister = platformCaptureSources();
  co_return co_await pickScreenShare(context, *lister);
}

QCoro::Task<std::optional<ScreenShareChoice>> pickScreenShare(QWidget* context, CaptureSourceLister& lister) {
  // Without a context no dialog opens, and the caller gets the same answer as for a cancel.
  if (!context) co_return std::nullopt;
  QPointer<QDialog> dialog = new QDialog(context->window(), Qt::FramelessWindowHint | Qt::Dialog);
  dialog->setObjectName(QStringLiteral("screenShareDialog"));
  makeTranslucentWhereWindowsBlend(dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  scroll->setAlignment(Qt::AlignCenter);
  auto* picker = new ScreenSharePicker(lister);
  // The picker was made without a parent; from here the scroll area owns it, and it goes away with
  // the dialog.
  scroll->setWidget(picker);
  layout->addWidget(scroll);
  // Slightly larger than the content, so nothing has to scroll at this size. In a smaller dialog
  // the scroll area takes over.
  dialog->resize(picker->sizeHint() + QSize(4, 4));
  // Kept outside the dialog, which is gone once the wait ends.
  auto chosen = std::make_shared<std::optional<CaptureSource>>();
  // The dialog is the context of this connection, so the handler no longer runs once it is
  // destroyed and the plain pointers are not used after that. The result is copied before accept
  // ends the wait.
  QObject::connect(picker, &ScreenSharePicker::done, dialog, [chosen, picker, d = dialog.data()] {
    *chosen = picker->result();
    d->accept();
  });
  co_await awaitDialog(dialog);
  // Closing the dialog some other way, such as with Escape, never runs the handler, so `chosen` is
  // still empty and this counts as a cancel too.
  if (!*chosen) co_return std::nullopt;
  co_return ScreenShareChoice{(*chosen)->id, (*chosen)->type == CaptureSource::Type::window};
}

}  // namespace tavrune
