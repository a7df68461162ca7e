#pragma once

#include "shared/screen_share_picker/capture_sources.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

class CaptureSourcePicker;
class ToggleSwitch;

// The user's choice: the capture source's id and whether it is a window.
struct ScreenShareChoice {
  QString sourceId;
  bool isWindow = false;
};

// The content of the share dialog: the 640 x 560 source picker and, under
// it, the switch that lets the remote-pointer overlay show other people's
// pointers. The switch takes effect at once, whether or not a share starts.
class ScreenSharePicker : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenSharePicker(CaptureSourceLister& lister, QWidget* parent = nullptr);

  CaptureSourcePicker* sourcePicker() const { return picker_; }
  ToggleSwitch* pointerSwitch() const { return pointerSwitch_; }
  // The chosen source once done() was emitted; none when cancelled.
  const std::optional<CaptureSource>& result() const { return result_; }

 Q_SIGNALS:
  void done();

 private:
  void setPointer(bool on);

  std::optional<CaptureSource> result_;
  CaptureSourcePicker* picker_ = nullptr;
  ToggleSwitch* pointerSwitch_ = nullptr;
};

// Asks which screen or window to share; none when the user cancelled.
// Starting the share is the caller's job.
QCoro::Task<std::optional<ScreenShareChoice>> pickScreenShare(QWidget* context);
QCoro::Task<std::optional<ScreenShareChoice>> pickScreenShare(QWidget* context, CaptureSourceLister& lister);

}  // namespace tavrune
