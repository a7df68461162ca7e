#pragma once

#include "shared/status/window_layer.h"

#include <QPointer>

class QLabel;

namespace tavrune {

class ServiceStatus;
enum class ServiceState;

// The service's health over every page: nothing while fine, a thin strip
// at the top for unreachable, busy, unavailable and maintenance, and a full
// cover for blocking maintenance. Rebuilds on every change of the status.
// The strip lies over no page: the root view moves the pages below it.
class ServiceStatusBanner : public WindowLayer {
  Q_OBJECT
 public:
  // `status` null: the instance of serviceStatusProvider.
  explicit ServiceStatusBanner(QWidget* parent, ServiceStatus* status = nullptr);

  // What is showing: "none", "strip" or "cover".
  QString mode() const { return mode_; }
  // The height of the strip while one shows, else 0: the root view keeps
  // the pages below it so that nothing of theirs lies under the strip.
  int stripHeight() const;

 Q_SIGNALS:
  // What shows changed (after the layer was placed again).
  void shownChanged();

 protected:
  QRect layerRect(const QRect& area) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void buildStrip(quint32 colour, int icon, const QString& text);
  void buildCover(const QString& text);
  void clearContent();

  QPointer<ServiceStatus> status_;
  QString mode_ = QStringLiteral("none");
  QColor fill_;
  QWidget* content_ = nullptr;
};

}  // namespace tavrune
