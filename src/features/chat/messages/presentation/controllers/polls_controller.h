#pragma once

#include "core/di/provider_container.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// The four poll operations for the poll cards. Holds no state. Reads throw
// the Failure value; votes and closes answer the reply and its status (an
// empty reply with 0 for a failure without one).
class PollsController : public QObject {
  Q_OBJECT
 public:
  explicit PollsController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<QJsonObject> getPoll(qint64 pollId);
  QCoro::Task<PostJsonResult> votePoll(qint64 pollId, qint64 optionId);
  QCoro::Task<QStringList> pollVoters(qint64 pollId, qint64 optionId);
  QCoro::Task<PostJsonResult> closePoll(qint64 pollId);

 private:
  // Read on every call, so an override or a rebuilt chain applies.
  template <typename U>
  std::shared_ptr<U> useCase(const Provider<U>& provider) const {
    return container_->read(provider);
  }

  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
