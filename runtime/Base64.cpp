/*
 * Converts bytes to Base64 text and back with Qt's QByteArray; encoding can break the text into
 * lines of lineWrap characters joined by newlines.
 */
#include "runtime/Base64.h"

#include <QByteArray>

std::string EncodeBase64(std::string_view data, int lineWrap) {
  QByteArray encoded =
      QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())).toBase64();
  if (lineWrap <= 0)
    return encoded.toStdString();
  std::string text;
  text.reserve(encoded.size() + encoded.size() / lineWrap + 1);
  for (qsizetype start = 0; start < encoded.size(); start += lineWrap) {
    // Newlines only go between lines, never at the end: 100 encoded characters with lineWrap 76
    // give 76, a newline, then 24.
    if (start > 0)
      text += '\n';
    text.append(encoded.constData() + start, std::min<qsizetype>(lineWrap, encoded.size() - start));
  }
  return text;
}

std::string DecodeBase64(std::string_view text) {
  QByteArray decoded = QByteArray::fromBase64(
      QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
  return decoded.toStdString();
}
