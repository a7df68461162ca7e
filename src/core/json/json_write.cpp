#include "core/json/json_write.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune::json {

namespace {

// A lone value through the document writer: "[v]" without its brackets, so
// texts and numbers are escaped and formatted as everywhere else.
QByteArray valueText(const QJsonValue& value) {
  const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return list.mid(1, list.size() - 2);
}

}  // namespace

QByteArray orderedObject(const Fields& fields) {
  QByteArray out("{");
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) out.append(',');
    out.append(valueText(fields.at(i).first));
    out.append(':');
    out.append(valueText(fields.at(i).second));
  }
  out.append('}');
  return out;
}

}  // namespace tavrune::json
