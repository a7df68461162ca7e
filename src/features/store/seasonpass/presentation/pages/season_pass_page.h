#pragma once

#include "features/store/seasonpass/domain/entities/season_pass.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ProviderContainer;

// The "/season" route: the season points and the ladder of tiers, each
// claimed once it is reached. The page asks the shared client itself, read
// from the container at each request. Whatever reply comes back is the
// page's data, an error body included; a first load that gets no reply shows
// zero points and no tiers.
class SeasonPassPage : public QWidget {
  Q_OBJECT
 public:
  SeasonPassPage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);
  ~SeasonPassPage() override;

  bool loading() const { return loading_; }
  bool claiming() const { return claiming_; }

 private:
  QCoro::Task<> load();
  QCoro::Task<> claim(qint64 tier);
  void rebuild();
  QWidget* ladderView(const SeasonPass& season, QWidget* parent);
  QWidget* headerCard(qint64 points, QWidget* parent);
  QWidget* tierRow(const SeasonTier& tier, qint64 points, QWidget* parent);

  QPointer<ProviderContainer> container_;
  std::function<void()> onBack_;
  std::optional<QJsonObject> data_;
  bool loading_ = true;
  bool claiming_ = false;
  QWidget* body_ = nullptr;
};

}  // namespace tavrune
