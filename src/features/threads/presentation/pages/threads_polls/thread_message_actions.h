#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

class ThreadViewPage;

// The six quick reactions of the action sheet, in order.
const QStringList& threadQuickReactions();

// The action sheet of one message: quick reactions, then edit and delete
// for one's own message, reply, copy, and report for another's.
void openThreadMessageSheet(ThreadViewPage* page, const QJsonObject& message, bool own);

// "edit": the text in a field; the typed text when saved, none otherwise.
QCoro::Task<std::optional<QString>> askEditedText(QWidget* context, QString text);

// The message and up to three before it, one line each.
QString threadReportContext(const QList<QJsonObject>& messages, const QJsonObject& reported);

}  // namespace tavrune
