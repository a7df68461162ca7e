#pragma once

#include "shared/screen_share_picker/capture_sources.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace tavrune {

// The source picker of the share dialog: screens and windows on two tabs,
// with thumbnails; "share" completes with the selected source.
class CaptureSourcePicker : public QWidget {
  Q_OBJECT
 public:
  struct Texts {
    QString title;
    QString screenTab;
    QString windowTab;
    QString cancel;
    QString share;
  };

  CaptureSourcePicker(CaptureSourceLister& lister, Texts texts, QWidget* parent = nullptr);

  const QList<CaptureSource>& sources() const { return sources_; }
  // Shows the screens (false) or the windows (true).
  void showWindows(bool windows);
  bool showingWindows() const { return windows_; }

 Q_SIGNALS:
  void chosen(const tavrune::CaptureSource& source);
  void cancelled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fill();
  void share();

  QList<CaptureSource> sources_;
  bool windows_ = false;
  QPushButton* screenTab_ = nullptr;
  QPushButton* windowTab_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* shareButton_ = nullptr;
};

}  // namespace tavrune
