/*
 * Converts between the program's byte strings and QString at the widget edge.
 */
#include "widgets/ui/qt_text.h"

#include <QStringDecoder>

namespace ui {

QString toQString(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A single invalid sequence sends the whole string to Latin-1, so no text mixes the two
    // decodings.
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString toDisplayText(const std::string& bytes) {
    QString text = toQString(bytes);
    // CR LF must be replaced first; replacing lone CR first would turn each CR LF into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

QString toWindowTitle(const std::string& bytes) {
    QString title = toQString(bytes);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

std::string fromQString(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace ui
