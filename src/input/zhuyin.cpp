/*
 * Keeps the Zhuyin symbols being typed, finds the words they match and spells toned pinyin in the
 * same symbols. The composition fills its slots from the left; lookupWords compares slot n,
 * counted from 0, with column s(n+1) of wordset, and layOutRows cuts the words found into rows for
 * a grid. pinyinToZhuyin works apart from these: it takes off the tone digit, splits the syllable
 * into initial and final, writes the final out in full and looks both up in fixed tables.
 */
#include "input/zhuyin.h"

#include "platform/db/connection.h"

#include <QHash>

namespace memberpos::input {

// --- the composition -----------------------------------------------------------------------

void ZhuyinComposition::add(const QString& symbol)
{
    // The text is extended first because the loop below returns at the first free slot.
    text_ += symbol;
    for (QString& slot : slots_) {
        if (slot.isEmpty()) {
            slot = symbol;
            return;
        }
    }
    // All four slots are taken: the symbol only lengthens the composition box.
}

void ZhuyinComposition::clear()
{
    text_.clear();
    for (QString& slot : slots_)
        slot.clear();
}

bool ZhuyinComposition::isEmpty() const
{
    // The slots alone decide, not the text.
    for (const QString& slot : slots_) {
        if (!slot.isEmpty())
            return false;
    }
    return true;
}

// --- the look-up -----------------------------------------------------------------------------

QStringList lookupWords(db::Connection& connection, const ZhuyinSlots& typed, int limit)
{
    // Each filled slot adds one condition: ㄓ and ㄨ in the first two give "WHERE substr(s1, 1, 1) =
    // ? AND substr(s2, 1, 1) = ?". With no slot filled there is no WHERE, and the whole table is
    // listed up to the limit.
    std::string sql = "SELECT wdname FROM wordset";
    std::vector<db::Value> params;
    const char* joint = " WHERE ";
    for (int n = 0; n < kZhuyinSlots; ++n) {
        const QString& symbol = typed[std::size_t(n)];
        if (symbol.isEmpty())
            continue;
        // The length is ours (the slot's), so it goes into the text; the symbol is bound.
        sql += joint;
        sql +=
            "substr(s" + std::to_string(n + 1) + ", 1, " + std::to_string(symbol.size()) + ") = ?";
        params.emplace_back(symbol.toStdString());
        joint = " AND ";
    }
    // A word of several matching readings (中 of ㄓㄨㄥ and ㄓㄨㄥˋ) is one candidate.
    sql += " GROUP BY wdname ORDER BY " + connection.dialect().machineOrder("wdname");
    // A limit of zero or less means no limit.
    if (limit > 0)
        sql += " LIMIT " + std::to_string(limit);
    QStringList words;
    auto cursor = connection.query(sql, params);
    while (cursor->next())
        words.append(QString::fromStdString(db::asText(cursor->value(0))).trimmed());
    return words;
}

std::vector<QStringList> layOutRows(const QStringList& words, int columns)
{
    std::vector<QStringList> rows;
    if (columns <= 0)
        return rows;
    for (qsizetype n = 0; n < words.size(); ++n) {
        // A new row starts with all its cells empty, so the last one keeps full width: five words
        // in three columns give two rows of three, the final cell empty.
        if (n % columns == 0)
            rows.emplace_back(QStringList(columns, QString()));
        rows.back()[n % columns] = words[n];
    }
    return rows;
}

// --- pinyin spelled in Zhuyin ------------------------------------------------------------------

namespace {

const QHash<QString, QString>& initials()
{
    static const QHash<QString, QString> table{
        {"b", "ㄅ"}, {"p", "ㄆ"}, {"m", "ㄇ"},  {"f", "ㄈ"},  {"d", "ㄉ"},  {"t", "ㄊ"},
        {"n", "ㄋ"}, {"l", "ㄌ"}, {"g", "ㄍ"},  {"k", "ㄎ"},  {"h", "ㄏ"},  {"j", "ㄐ"},
        {"q", "ㄑ"}, {"x", "ㄒ"}, {"zh", "ㄓ"}, {"ch", "ㄔ"}, {"sh", "ㄕ"}, {"r", "ㄖ"},
        {"z", "ㄗ"}, {"c", "ㄘ"}, {"s", "ㄙ"},
    };
    return table;
}

// Finals in their written-out form (medial i, u or v for ü, then the rime).
const QHash<QString, QString>& finals()
{
    // The keys hold no contracted spelling such as "iu" or "un"; pinyinToZhuyin must write those
    // out before it looks here, or the syllable is refused.
    static const QHash<QString, QString> table{
        {"a", "ㄚ"},      {"o", "ㄛ"},     {"e", "ㄜ"},     {"eh", "ㄝ"},     {"ai", "ㄞ"},
        {"ei", "ㄟ"},     {"ao", "ㄠ"},    {"ou", "ㄡ"},    {"an", "ㄢ"},     {"en", "ㄣ"},
        {"ang", "ㄤ"},    {"eng", "ㄥ"},   {"er", "ㄦ"},    {"ong", "ㄨㄥ"},  {"i", "ㄧ"},
        {"ia", "ㄧㄚ"},   {"io", "ㄧㄛ"},  {"ie", "ㄧㄝ"},  {"iai", "ㄧㄞ"},  {"iao", "ㄧㄠ"},
        {"iou", "ㄧㄡ"},  {"ian", "ㄧㄢ"}, {"in", "ㄧㄣ"},  {"iang", "ㄧㄤ"}, {"ing", "ㄧㄥ"},
        {"iong", "ㄩㄥ"}, {"u", "ㄨ"},     {"ua", "ㄨㄚ"},  {"uo", "ㄨㄛ"},   {"uai", "ㄨㄞ"},
        {"uei", "ㄨㄟ"},  {"uan", "ㄨㄢ"}, {"uen", "ㄨㄣ"}, {"uang", "ㄨㄤ"}, {"ueng", "ㄨㄥ"},
        {"v", "ㄩ"},      {"ve", "ㄩㄝ"},  {"van", "ㄩㄢ"}, {"vn", "ㄩㄣ"},
    };
    return table;
}

// The syllables spelled with y or w stand for a final without initial.
QString withoutGlide(const QString& s)
{
    static const QHash<QString, QString> y{
        {"yi", "i"},     {"yin", "in"}, {"ying", "ing"},  {"yu", "v"},    {"yue", "ve"},
        {"yuan", "van"}, {"yun", "vn"}, {"yong", "iong"}, {"you", "iou"},
    };
    static const QHash<QString, QString> w{
        {"wu", "u"},
        {"wong", "ueng"},
        {"wei", "uei"},
        {"wen", "uen"},
    };
    // The general rule swaps the glide for its vowel, so "yan" becomes "ian" and "wan" becomes
    // "uan". The tables come first for spellings it would get wrong: "yi" would turn into "ii".
    if (s.startsWith(QLatin1Char('y')))
        return y.value(s, QStringLiteral("i") + s.mid(1));
    if (s.startsWith(QLatin1Char('w')))
        return w.value(s, QStringLiteral("u") + s.mid(1));
    return s;
}

QString toneMark(QChar digit)
{
    switch (digit.unicode()) {
    case '2':
        return kToneRising;
    case '3':
        return kToneDipping;
    case '4':
        return kToneFalling;
    case '5':
        return kToneLight;
    default:
        return {};
    }
}

} // namespace

std::optional<QString> pinyinToZhuyin(QStringView syllable)
{
    QString s = syllable.trimmed().toString().toLower();
    s.replace(QStringLiteral("ü"), QStringLiteral("v"));
    s.replace(QStringLiteral("u:"), QStringLiteral("v"));
    s.replace(QStringLiteral("ê"), QStringLiteral("eh"));
    QString tone;
    // A syllable without a digit gets no tone mark, the same as tone 1. The digits 0 and 6 to 9
    // refuse the whole syllable, and a digit standing alone leaves nothing and is refused below.
    if (!s.isEmpty() && s.back().isDigit()) {
        const QChar digit = s.back();
        if (digit < QLatin1Char('1') || digit > QLatin1Char('5'))
            return std::nullopt;
        tone = toneMark(digit);
        s.chop(1);
    }
    if (s.isEmpty())
        return std::nullopt;
    // The retroflex suffix written alone (兒 in its light tone).
    if (s == QLatin1String("r"))
        return QStringLiteral("ㄦ") + tone;

    QString initial;
    // The two-letter initials are tried first; otherwise "zhong" would be cut into "z" and "hong",
    // which is no final.
    for (const char* two : {"zh", "ch", "sh"}) {
        if (s.startsWith(QLatin1String(two))) {
            initial = QLatin1String(two);
            break;
        }
    }
    // y and w are not in the table, so "yuan" keeps an empty initial and goes to withoutGlide.
    if (initial.isEmpty() && initials().contains(s.left(1)))
        initial = s.left(1);
    QString final = s.mid(initial.size());
    if (initial.isEmpty()) {
        final = withoutGlide(s);
    } else {
        // zhi, chi, shi, ri, zi, ci, si: the initial alone.
        static const QString buzzing = QStringLiteral("zh ch sh r z c s");
        // The final must be exactly "i": "shi4" ends here as ㄕˋ, while "shai4" goes on to the
        // table of finals.
        if (final == QLatin1String("i") && buzzing.split(' ').contains(initial))
            return initials().value(initial) + tone;
        // After j, q and x a written u is ü.
        if ((initial == QLatin1String("j") || initial == QLatin1String("q") ||
             initial == QLatin1String("x")) &&
            final.startsWith(QLatin1Char('u')))
            final = QStringLiteral("v") + final.mid(1);
    }
    // The contracted spellings iu, ui, un, and ue for üe.
    if (final == QLatin1String("iu"))
        final = QStringLiteral("iou");
    else if (final == QLatin1String("ui"))
        final = QStringLiteral("uei");
    else if (final == QLatin1String("un"))
        final = QStringLiteral("uen");
    else if (final == QLatin1String("ue"))
        final = QStringLiteral("ve");
    // The order of the steps above matters: "dun" arrives as "uen", but "jun" was turned into "vn"
    // before the "un" rule could match it. A final still unknown here means the text is no
    // syllable.
    const auto found = finals().constFind(final);
    if (found == finals().constEnd())
        return std::nullopt;
    // Without an initial, value() gives an empty string, so "yuan2" is the final ㄩㄢ and its tone
    // mark, while "lüe4" becomes ㄌㄩㄝˋ.
    return initials().value(initial) + *found + tone;
}

} // namespace memberpos::input
