#pragma once
// Traditional and Simplified Chinese: the characters mapped with OpenCC's tables and the
// bytes moved between code pages 950 (Big5) and 936 (GBK) with iconv, for files and peers
// that speak one of the two code pages. Text inside the program stays UTF-8.
#include <QByteArray>
#include <QString>

namespace memberpos::text {

// The characters mapped to Simplified or to Traditional forms as Taiwan writes them
// (OpenCC's tw2s and s2tw tables); what has no other form stays as it is.
QString toSimplified(const QString& text);
QString toTraditional(const QString& text);

// Bytes of one code page in another, through Unicode: a byte sequence that is no
// character of the source, and a character the target cannot hold, become '?'.
QByteArray cp950ToCp936(const QByteArray& big5);
QByteArray cp936ToCp950(const QByteArray& gbk);
QString fromCp936(const QByteArray& gbk);
QByteArray toCp936(const QString& text);

// `big2gb`: Big5 bytes as GBK bytes, the characters mapped to Simplified when asked.
QByteArray big2gb(const QByteArray& big5, bool toSimplifiedChars);
// `gb2big`: GBK bytes as Big5 bytes with Traditional characters.
QByteArray gb2big(const QByteArray& gbk);

} // namespace memberpos::text
