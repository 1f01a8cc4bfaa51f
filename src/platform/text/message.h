#pragma once
// A message of the system, Chinese and English side by side. Every library keeps its
// messages in one table of these; the platform libraries, which do not know the language
// setting, are handed the language by the caller.
#include <QString>

namespace memberpos::text {

struct Message {
    const char* zh;
    const char* en;
};

// The text of `m` in English or in Chinese.
inline QString pick(const Message& m, bool english)
{
    return QString::fromUtf8(english ? m.en : m.zh);
}

} // namespace memberpos::text
