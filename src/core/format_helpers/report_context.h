#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// The text sent with a message report: the reported message and up to three
// before it, one "user: text" line each, the reported one marked ">> ".
// `reported` is found as an equal record, else by id, else the last message
// counts.
QString buildReportContext(const QList<QJsonObject>& messages, const QJsonObject& reported);

}  // namespace tavrune
