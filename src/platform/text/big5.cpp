#include "platform/text/big5.h"

#include "platform/text/blanks.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace memberpos::text {

namespace {

constexpr char32_t kInvalid = 0xFFFD;

// One character of UTF-8 text starting at s[i]; advances i. A byte that does not
// begin a well-formed sequence is taken alone as U+FFFD.
char32_t nextChar(std::string_view s, std::size_t& i)
{
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kInvalid;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return kInvalid;
    }
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kInvalid;
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openIconv(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports a failure as the handle (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    return IconvHandle(cd);
}

// Code page 950 code of every character of the basic plane, built once: 0 for a
// character with no two-byte code (ASCII is handled before the table is asked).
class Big5Table {
public:
    Big5Table()
    {
        codes_.fill(0);
        IconvHandle cd = openIconv("CP950", "UTF-32LE");
        auto* h = static_cast<iconv_t>(cd.get());
        for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF), 0, 0};
            char out[8];
            char* inp = in;
            char* outp = out;
            std::size_t inLeft = sizeof in;
            std::size_t outLeft = sizeof out;
            iconv(h, nullptr, nullptr, nullptr, nullptr);
            std::size_t r = iconv(h, &inp, &inLeft, &outp, &outLeft);
            if (r == static_cast<std::size_t>(-1) || inLeft != 0)
                continue;
            if (outp - out == 2) {
                auto hi = static_cast<unsigned char>(out[0]);
                auto lo = static_cast<unsigned char>(out[1]);
                codes_[cp] = static_cast<std::uint16_t>(hi << 8 | lo);
            }
        }
    }
    std::uint16_t code(char32_t cp) const { return cp <= 0xFFFF ? codes_[cp] : 0; }

private:
    std::array<std::uint16_t, 0x10000> codes_;
};

const Big5Table& table()
{
    static const Big5Table t;
    return t;
}

std::size_t charWidth(char32_t cp)
{
    return cp < 0x80 ? 1 : 2;
}

// Sort weight of one character: its MACHINE key bytes left-aligned in 32 bits, so
// comparing weights character by character is comparing the keys byte by byte. A
// character with no Big5 code sorts after every Big5 character (lead byte 0xFF, which
// no Big5 code uses), among its kind by code point.
std::uint32_t weight(char32_t cp, const Big5Table& t)
{
    if (cp < 0x80)
        return cp << 24;
    std::uint16_t c = t.code(cp);
    if (c != 0)
        return std::uint32_t{c} << 16;
    return 0xFF000000u | cp;
}

void appendKey(std::string& out, char32_t cp, const Big5Table& t)
{
    std::uint32_t w = weight(cp, t);
    out.push_back(static_cast<char>(w >> 24));
    if (cp < 0x80)
        return;
    out.push_back(static_cast<char>((w >> 16) & 0xFF));
    if ((w >> 24) == 0xFF) {
        out.push_back(static_cast<char>((w >> 8) & 0xFF));
        out.push_back(static_cast<char>(w & 0xFF));
    }
}

// Start of the UTF-8 character that holds byte i (i < s.size()).
std::size_t charStart(std::string_view s, std::size_t i)
{
    std::size_t back = 0;
    while (i > 0 && back < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        --i;
        ++back;
    }
    return i;
}

} // namespace

std::size_t big5Width(std::string_view utf8)
{
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < utf8.size())
        width += charWidth(nextChar(utf8, i));
    return width;
}

std::string big5Cut(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t start = i;
        std::size_t w = charWidth(nextChar(utf8, i));
        if (width + w > maxBytes)
            return std::string(utf8.substr(0, start));
        width += w;
    }
    return std::string(utf8);
}

std::string fullWidth(std::string_view utf8)
{
    const auto put = [](std::string& out, char32_t cp) {
        // Every full-width form lies in the three-byte range of UTF-8.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    };
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            put(out, 0x3000);
        else if (c == '-')
            put(out, 0xFF0D);
        else if (c > 0x20 && c < 0x7F)
            put(out, char32_t(c - 0x21 + 0xFF01));
        else
            out += ch; // bytes of other characters pass unchanged, sequences stay whole
    }
    return out;
}

std::string big5Pad(std::string_view utf8, std::size_t bytes)
{
    std::string s = big5Cut(utf8, bytes);
    std::size_t w = big5Width(s);
    s.append(bytes - w, ' ');
    return s;
}

std::string toBig5(std::string_view utf8)
{
    const Big5Table& t = table();
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = nextChar(utf8, i);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        std::uint16_t c = t.code(cp);
        if (c == 0) {
            // Keeps the width the text was measured with.
            out.append("??");
        } else {
            out.push_back(static_cast<char>(c >> 8));
            out.push_back(static_cast<char>(c & 0xFF));
        }
    }
    return out;
}

std::string fromBig5(std::string_view big5)
{
    IconvHandle cd = openIconv("UTF-8", "CP950");
    auto* h = static_cast<iconv_t>(cd.get());
    std::string out;
    out.reserve(big5.size() * 3 / 2 + 8);
    std::string in(big5);
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char buf[1024];
    while (inLeft > 0) {
        char* outp = buf;
        std::size_t outLeft = sizeof buf;
        std::size_t r = iconv(h, &inp, &inLeft, &outp, &outLeft);
        out.append(buf, static_cast<std::size_t>(outp - buf));
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // A byte pair with no character (or a lead byte cut off at the end): one '?'
        // for the pair, then go on with the next character.
        auto lead = static_cast<unsigned char>(*inp);
        std::size_t skip = (lead >= 0x81 && lead <= 0xFE && inLeft >= 2) ? 2 : 1;
        out.push_back('?');
        inp += skip;
        inLeft -= skip;
        iconv(h, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

int machineCompare(std::string_view a, std::string_view b)
{
    // Every comparison of a MACHINE column and every step of a seek in its index comes
    // here: the trailing blanks are dropped in place rather than through the general trim.
    static_assert(kBlank == " ");
    while (!a.empty() && a.back() == ' ')
        a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);

    // Equal bytes are equal keys: skip the common prefix, then weigh characters from
    // the one in which the two first differ.
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t p = 0;
    while (p < n && a[p] == b[p])
        ++p;
    if (p == a.size() || p == b.size()) {
        if (a.size() == b.size())
            return 0;
        return a.size() < b.size() ? -1 : 1;
    }
    // Both differ at p; back up to the start of that character (the same in both,
    // since the bytes before p are equal).
    p = charStart(a, p);

    std::size_t i = p;
    std::size_t j = p;
    // Two ASCII bytes decide at once, without the table.
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80)
        return ca < cb ? -1 : 1;

    const Big5Table& t = table();
    while (i < a.size() && j < b.size()) {
        std::uint32_t wa = weight(nextChar(a, i), t);
        std::uint32_t wb = weight(nextChar(b, j), t);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (i == a.size() && j == b.size())
        return 0;
    return i == a.size() ? -1 : 1;
}

std::string machineKey(std::string_view utf8)
{
    utf8 = rightTrimmed(utf8);
    const Big5Table& t = table();
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
        appendKey(out, nextChar(utf8, i), t);
    return out;
}

} // namespace memberpos::text
