#pragma once

#include <QWidget>

class QPushButton;

namespace tavrune {

class RegionPingController;

// The settings page's region list: every region with its measured grade and
// a button to measure again. The page puts it under its "server_section"
// heading and the "server_region_desc" hint.
class ServerRegionSection : public QWidget {
  Q_OBJECT
 public:
  explicit ServerRegionSection(QWidget* parent = nullptr);

  RegionPingController* controller() const { return controller_; }

 private:
  void refresh();

  RegionPingController* controller_ = nullptr;
  QString selectedId_;
  QPushButton* remeasure_ = nullptr;
};

}  // namespace tavrune
