#pragma once

#include "core/di/provider_container.h"
#include "features/games/daily_word/domain/entities/daily_word_status.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The signed-in user's day on the service: none for any failure.
class DailyWordController : public QObject {
  Q_OBJECT
 public:
  explicit DailyWordController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<std::optional<DailyWordStatus>> status();
  // The streak the service counts after the result.
  QCoro::Task<std::optional<int>> submit(int guesses, bool solved);

 private:
  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
