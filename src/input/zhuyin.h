#pragma once
// Zhuyin (bopomofo) phonetic input of the on-screen keyboard: the symbols typed for the
// word being looked up, the look-up of words by the symbols of their reading in the word
// table `wordset`, and the spelling of a toned pinyin syllable in Zhuyin symbols (used
// to fill the word table from a phonetic dictionary).
//
// A reading is stored one symbol per field from `s1` on, in typing order; a tone mark
// is a symbol of its own, typed after the syllable (the first tone has no mark).
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace memberpos::input {

// The tone marks of the second to the fifth (light) tone.
inline const QString kToneRising = QStringLiteral("ˊ");
inline const QString kToneDipping = QStringLiteral("ˇ");
inline const QString kToneFalling = QStringLiteral("ˋ");
inline const QString kToneLight = QStringLiteral("˙");

// Slots of the composition that take part in the look-up.
inline constexpr int kZhuyinSlots = 4;
using ZhuyinSlots = std::array<QString, kZhuyinSlots>;

// The symbols typed for one word: the first four fill the slots of the look-up; every
// symbol, the later ones too, is shown in the composition box.
class ZhuyinComposition {
public:
    void add(const QString& symbol);
    void clear();
    const QString& text() const { return text_; }
    const ZhuyinSlots& lookupSlots() const { return slots_; }
    // True when no slot holds a symbol.
    bool isEmpty() const;

private:
    QString text_;
    ZhuyinSlots slots_;
};

// The words of `wordset` whose field s<n> begins with the symbol of slot n for every
// filled slot (empty slots impose nothing), in MACHINE order of `wdname`, trimmed; a word
// with several matching readings is listed once. `limit` 0 lists them all.
// Throws db::DbError when the table cannot be read.
QStringList lookupWords(db::Connection& connection, const ZhuyinSlots& typed, int limit = 0);

// Words laid out in rows of `columns`: word n goes to column (n - 1) mod columns of row
// (n - 1) / columns; the remaining cells of the last row stay empty.
std::vector<QStringList> layOutRows(const QStringList& words, int columns = 8);

// The Zhuyin symbols of one pinyin syllable with its tone digit ("ma3" -> "ㄇㄚˇ",
// "lv4" -> "ㄌㄩˋ", "de5" -> "ㄉㄜ˙"); a syllable without digit gets no tone mark.
// "v" and "ü" both stand for ü. nullopt for text that is no syllable of Mandarin.
std::optional<QString> pinyinToZhuyin(QStringView syllable);

} // namespace memberpos::input
