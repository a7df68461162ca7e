#pragma once

#include "features/chat/assistant/domain/entities/channel_assistant.h"
#include "features/chat/chat/presentation/controllers/channel_tools.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QDialog;
class QWidget;

namespace tavrune {

// The sheets and dialogs of the chat page's header tools. They only show and
// ask; the requests are ChannelTools'. Texts from the service are plain text.

// The pinned messages: a row tap jumps, the pin button unpins. Either closes
// the sheet first.
void showPinsSheet(QWidget* context, const QList<QJsonObject>& pins, std::function<void(qint64 id)> onJump,
                   std::function<void(qint64 id)> onUnpin);

// The query, trimmed; none when cancelled. Enter in the field does not submit.
QCoro::Task<std::optional<QString>> askSearchQuery(QWidget* context);
void showSearchResults(QWidget* context, const QString& query, const QList<QJsonObject>& found);

// A centred progress indicator that only its owner closes.
QDialog* openWaitingDialog(QWidget* context);
void closeWaitingDialog(QDialog* dialog);
void showCatchUpSheet(QWidget* context, const CatchUpSummary& result);

// How the assistant should work in a voice channel's chat: (scope, speech);
// none when the dialog was closed without a choice.
QCoro::Task<std::optional<std::pair<QString, bool>>> askSummonChoice(QWidget* context, bool speechPreset);
// The active assistant; `onDismiss` runs after the sheet has closed.
void showAssistantInfo(QWidget* context, const ChannelAssistant& assistant, std::function<void()> onDismiss);

// "delete the last 100 messages?"; true only for the red delete button.
QCoro::Task<bool> confirmPurge(QWidget* context);

}  // namespace tavrune
