#pragma once

#include "core/di/loaded_value.h"
#include "features/store/wrapped/domain/entities/wrapped_card.h"

#include <QPointer>

namespace tavrune {

// The summary card of one opening of its page: released with the page, so
// the next opening asks the service again. A failure holds an error.
class WrappedCardController : public LoadedValue<WrappedCard> {
  Q_OBJECT
 public:
  explicit WrappedCardController(ProviderContainer& container, QObject* parent = nullptr);

 protected:
  QCoro::Task<Result<WrappedCard>> fetch() override;

 private:
  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
