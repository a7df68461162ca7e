#pragma once

#include <QWidget>

#include <memory>

namespace tavrune {

class ReferralsController;

// The compact invitation card of the quests page: the reward text, the link
// with a copy button and the counts. Shows nothing until the info with a
// code is there.
class ReferralCard : public QWidget {
  Q_OBJECT
 public:
  explicit ReferralCard(std::shared_ptr<ReferralsController> controller, QWidget* parent = nullptr);

 private:
  void render();

  std::shared_ptr<ReferralsController> controller_;
  QWidget* content_ = nullptr;
};

}  // namespace tavrune
