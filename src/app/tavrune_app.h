#pragma once

#include "shared/status/page_layer_host.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrune {

class PageRegistry;
class Router;
class RouterView;
class ServiceStatusBanner;
class UpdateGate;

// The root view: applies the theme, language and text scale from the
// settings, shows the routed pages and stacks the global overlays above
// them (voice window, incoming call, meeting pill, update gate, service
// status; the service strip pushes the pages down rather than covering
// them). A language, text-scale or accent change rebuilds all of it; the
// router keeps its place.
class TavruneApp : public QWidget, public PageLayerHost {
  Q_OBJECT
 public:
  TavruneApp(Router& router, const PageRegistry& registry, QWidget* parent = nullptr);

  QRect pageArea() const override;
  void stackPageLayer(QWidget* layer) override;

  RouterView* routerView() const { return routerView_; }
  ServiceStatusBanner* statusBanner() const { return banner_; }
  UpdateGate* updateGate() const { return gate_; }
  int buildCount() const { return builds_; }

  // Theme, locale, reading direction and text scale from the settings.
  static void applyAppSettings();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Tab goes round the controls laid out on screen only (SafeFocusTraversal).
  bool focusNextPrevChild(bool next) override;

 private:
  // Builds the frame again after the current event (queued).
  void rebuild();
  void build();
  void placePages();

  QPointer<Router> router_;
  const PageRegistry& registry_;
  RouterView* routerView_ = nullptr;
  ServiceStatusBanner* banner_ = nullptr;
  UpdateGate* gate_ = nullptr;
  QList<QWidget*> layers_;
  // Where the user dragged the voice window; kept across rebuilds.
  std::optional<QPoint> pipPlace_;
  int builds_ = 0;
  bool rebuildQueued_ = false;
};

}  // namespace tavrune
