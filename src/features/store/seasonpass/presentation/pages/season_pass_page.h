#pragma once

#include "features/store/seasonpass/domain/entities/season_pass.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace tavrune {

class SeasonPassController;

// The "/season" route: the season points and the ladder of tiers, each
// claimed once it is reached. A failed load shows the retry view.
class SeasonPassPage : public QWidget {
  Q_OBJECT
 public:
  SeasonPassPage(std::shared_ptr<SeasonPassController> controller, std::function<void()> onBack, QWidget* parent = nullptr);
  ~SeasonPassPage() override;

 private:
  void rebuild();
  QWidget* ladderView(const SeasonPass& season, QWidget* parent);
  QWidget* headerCard(qint64 points, QWidget* parent);
  QWidget* tierRow(const SeasonTier& tier, qint64 points, QWidget* parent);
  void claim(qint64 tier);

  std::shared_ptr<SeasonPassController> controller_;
  std::function<void()> onBack_;
  QWidget* body_ = nullptr;
};

}  // namespace tavrune
