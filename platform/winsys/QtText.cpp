/*
 * Converts texts between GBK bytes and UTF-16 units, each way by a measuring call and then a
 * converting call. The Lines variants add the line-end change on the UTF-16 side, where CR and LF
 * are single units.
 */
#include "platform/winsys/QtText.h"

#include <vector>

#include "platform/codepage/CodePage.h"

QString GbkToQString(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int length = static_cast<int>(gbk.size());
    // With an explicit length no terminating zero is needed or counted; a result of 0 means
    // failure and gives an empty string.
    const int units = MultiByteToWideChar(CP_GBK, 0, gbk.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::vector<WCHAR> buffer(static_cast<std::size_t>(units));
    const int written = MultiByteToWideChar(CP_GBK, 0, gbk.data(), length, buffer.data(), units);
    return QString::fromUtf16(buffer.data(), written);
}

Text QStringToGbk(const QString& text) {
    if (text.isEmpty()) return {};
    const auto* units = reinterpret_cast<const WCHAR*>(text.utf16());
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_GBK, 0, units, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    Text out(static_cast<std::size_t>(bytes), '\0');
    const int written =
        WideCharToMultiByte(CP_GBK, 0, units, length, out.data(), bytes, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return out;
}

QString GbkLinesToQString(std::string_view gbk) {
    QString text = GbkToQString(gbk);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

Text QStringToGbkLines(const QString& text) {
    QString lines = text;
    // For example "a\nb", 3 units, becomes "a\r\nb", 4 bytes in GBK.
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return QStringToGbk(lines);
}
