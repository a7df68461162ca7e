#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

namespace tavrune {

class BroadcastSession;

// The streamer's CDN output: off, a button that turns it on (with the
// choice to save it as a recording); on, the mark and the clip button.
// Each request runs alone: its button is disabled until the answer.
class CdnControl : public QWidget {
  Q_OBJECT
 public:
  CdnControl(BroadcastSession& session, bool premium, QWidget* parent = nullptr);

  // Rebuilds from the session; the save choice stays.
  void sync();

 Q_SIGNALS:
  void pushRequested(const QString& location);

 private:
  void enable();
  void clip();
  void upsell();

  BroadcastSession& session_;
  bool premium_;
  bool enabling_ = false;
  bool save_ = false;
  bool clipping_ = false;
  bool shownOn_ = false;
};

// Says a broadcast feature needs premium; "get_premium" asks for the
// premium page through `push`.
void showPremiumUpsell(QWidget* context, const QString& message, const std::function<void(const QString&)>& push);

}  // namespace tavrune
