/*
 * Converts Chinese text in two independent ways: OpenCC changes characters between Simplified and
 * Traditional, while iconv changes only the bytes that stand for them. The two meet in QString:
 * code-page bytes are decoded to it, mapped there if wanted, and encoded from it. The two OpenCC
 * converters are shared by all callers, but each decode or encode opens its own iconv descriptor
 * and closes it on return. Bytes or characters that cannot be converted become '?', while a
 * configuration or code page that cannot be opened throws std::runtime_error.
 */
#include "platform/text/chinese.h"

#include <QList>

#include <iconv.h>
#include <opencc.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace memberpos::text {

namespace {

// One OpenCC converter per direction, opened on first use and kept for the run. OpenCC's
// converters are not documented as safe for parallel use, so each call holds its lock.
class OpenccConverter {
public:
    explicit OpenccConverter(const char* config) : config_(config) {}
    ~OpenccConverter()
    {
        if (handle_ != nullptr)
            opencc_close(handle_);
    }
    OpenccConverter(const OpenccConverter&) = delete;
    OpenccConverter& operator=(const OpenccConverter&) = delete;

    QString convert(const QString& text)
    {
        if (text.isEmpty())
            return text;
        // Taken before the null test, so two threads making the first call cannot both open a
        // handle.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (handle_ == nullptr) {
            // handle_ is set only after the check, so a failed open leaves it null: the next call
            // tries again and the destructor has nothing to close.
            opencc_t opened = opencc_open(config_);
            // OpenCC answers (opencc_t)-1 when the configuration cannot be opened.
            if (reinterpret_cast<std::intptr_t>(opened) == -1)
                throw std::runtime_error(std::string("OpenCC cannot open ") + config_ + ": " +
                                         opencc_error());
            handle_ = opened;
        }
        const QByteArray utf8 = text.toUtf8();
        char* out = opencc_convert_utf8(handle_, utf8.constData(), std::size_t(utf8.size()));
        if (out == nullptr)
            return text;
        // The text has to be copied out before OpenCC's buffer is freed.
        QString result = QString::fromUtf8(out);
        opencc_convert_utf8_free(out);
        return result;
    }

private:
    const char* config_;
    opencc_t handle_ = nullptr;
    std::mutex mutex_;
};

OpenccConverter& t2s()
{
    static OpenccConverter c("tw2s.json");
    return c;
}

OpenccConverter& s2t()
{
    static OpenccConverter c("s2tw.json");
    return c;
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Iconv = std::unique_ptr<void, IconvCloser>;

Iconv openIconv(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (reinterpret_cast<std::intptr_t>(cd) == -1)
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    return Iconv(cd);
}

// Code-page bytes as Unicode: each byte that starts no character of the code page gives
// '?' and the reading goes on at the next byte.
QString decode(const char* codePage, const QByteArray& bytes)
{
    Iconv cd = openIconv("UTF-32LE", codePage);
    auto* h = static_cast<iconv_t>(cd.get());
    QString out;
    auto* in = const_cast<char*>(bytes.constData());
    auto inLeft = std::size_t(bytes.size());
    // A full buffer (E2BIG) is no error: iconv has moved in and inLeft past what it converted, so
    // 300 ASCII bytes come out as 256 characters and then 44.
    while (inLeft > 0) {
        char32_t buffer[256];
        char* outp = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(h, &in, &inLeft, &outp, &outLeft);
        const auto n = qsizetype((sizeof buffer - outLeft) / sizeof(char32_t));
        out += QString::fromUcs4(buffer, n);
        if (r == std::size_t(-1) && errno != E2BIG) {
            // A bad or cut-off sequence: one byte becomes '?'.
            out += u'?';
            ++in;
            --inLeft;
            // Puts the descriptor back in its initial state, so the failed sequence cannot affect
            // the bytes after it.
            iconv(h, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// Unicode as code-page bytes: a character the code page cannot hold becomes '?'.
QByteArray encode(const char* codePage, const QString& text)
{
    Iconv cd = openIconv(codePage, "UTF-32LE");
    auto* h = static_cast<iconv_t>(cd.get());
    QByteArray out;
    out.reserve(text.size() * 2);
    const QList<uint> codes = text.toUcs4();
    // One character per call keeps a failure to that character. toUcs4 has joined surrogate pairs,
    // so one outside the BMP gives a single '?', not two.
    for (const uint cp : codes) {
        char32_t one = cp;
        char* in = reinterpret_cast<char*>(&one);
        std::size_t inLeft = sizeof one;
        char buffer[8];
        char* outp = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(h, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(h, &in, &inLeft, &outp, &outLeft);
        if (r == std::size_t(-1) || inLeft != 0) {
            out += '?';
            continue;
        }
        out.append(buffer, qsizetype(outp - buffer));
    }
    return out;
}

} // namespace

QString toSimplified(const QString& text)
{
    return t2s().convert(text);
}

QString toTraditional(const QString& text)
{
    return s2t().convert(text);
}

QString fromCp936(const QByteArray& gbk)
{
    return decode("CP936", gbk);
}

QByteArray toCp936(const QString& text)
{
    return encode("CP936", text);
}

QByteArray cp950ToCp936(const QByteArray& big5)
{
    return encode("CP936", decode("CP950", big5));
}

QByteArray cp936ToCp950(const QByteArray& gbk)
{
    // No mapping here: a Simplified character that Big5 lacks becomes '?'.
    return encode("CP950", decode("CP936", gbk));
}

QByteArray big2gb(const QByteArray& big5, bool toSimplifiedChars)
{
    const QString text = decode("CP950", big5);
    return encode("CP936", toSimplifiedChars ? toSimplified(text) : text);
}

QByteArray gb2big(const QByteArray& gbk)
{
    // Mapping comes before encoding, because a Simplified character already turned into '?' could
    // not be mapped any more.
    return encode("CP950", toTraditional(decode("CP936", gbk)));
}

} // namespace memberpos::text
