/*
 * Reports which characters of the settings strings differ from an earlier copy. An INIT call has
 * to come first, as it fills the snapshots that COMP compares against; COMP leaves them untouched,
 * so repeated comparisons all measure from the same INIT. One table of string and snapshot pairs
 * drives both modes, and each set that differs adds its label and its list of differences to the
 * report.
 */
#include "core/chksysmark.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"

namespace memberpos::core {

namespace {

struct Pair {
    char set;
    QString Globals::*current;
    QString Globals::*snapshot;
};

// The order here is also the order of the sets in the report.
const Pair kPairs[] = {
    {'M', &Globals::_xsysmark, &Globals::_ysysmark},
    {'2', &Globals::_xsysmark2, &Globals::_ysysmark2},
    {'3', &Globals::_xsysmark3, &Globals::_ysysmark3},
    {'4', &Globals::_xsysmark4, &Globals::_ysysmark4},
    {'5', &Globals::_xsysmark5, &Globals::_ysysmark5},
    {'6', &Globals::_xsysmark6, &Globals::_ysysmark6},
    {'7', &Globals::_xsysmark7, &Globals::_ysysmark7},
    {'8', &Globals::_xsysmark8, &Globals::_ysysmark8},
    {'9', &Globals::_xsysmark9, &Globals::_ysysmark9},
    {'0', &Globals::_xsysmark0, &Globals::_ysysmark0},
};

QString label(char set, bool english)
{
    if (set == 'M')
        return QStringLiteral("<參 >");
    // Sets 2 and 3 keep the Chinese label in both languages.
    if (english && set != '2' && set != '3')
        return QStringLiteral("<Parameter%1>").arg(QLatin1Char(set));
    return QStringLiteral("<參%1>").arg(QLatin1Char(set));
}

QString segment(const QString& was, const QString& now)
{
    QString out;
    if (was.size() != now.size())
        out += text(msg::originalLength) + QString::number(was.size()) + text(msg::newLength) +
               QString::number(now.size()) + u',';
    const qsizetype longer = std::max(was.size(), now.size());
    for (qsizetype i = 0; i < longer; ++i) {
        // '^' stands for a position past the end of the shorter text. From "0!0" to "0!10" the
        // entries are "   3:0/1," and "   4:^/0,", after the note on the lengths 3 and 4.
        const QChar a = i < was.size() ? was.at(i) : QLatin1Char('^');
        const QChar b = i < now.size() ? now.at(i) : QLatin1Char('^');
        if (a != b)
            out += QStringLiteral("%1:%2/%3,").arg(i + 1, 4).arg(a).arg(b);
    }
    return out;
}

} // namespace

QString chksysMark(const QString& mode)
{
    Globals& g = globals();
    if (mode == QLatin1String("INIT")) {
        for (const auto& p : kPairs)
            g.*p.snapshot = g.*p.current;
        return mode;
    }
    if (mode != QLatin1String("COMP"))
        return QStringLiteral("INIT");

    const bool english = englishUi();
    QString report;
    for (const auto& p : kPairs) {
        const QString s = segment(g.*p.snapshot, g.*p.current);
        if (!s.isEmpty())
            report += label(p.set, english) + s;
    }
    if (markChar(marks::show_setting_changes) == QLatin1Char('!')) {
        if (report.isEmpty())
            report = text(msg::noSettingChange);
        // The leading 'S' is added for the box only; the returned report does not carry it.
        msgbox(QLatin1Char('S') + report);
    }
    return report;
}

} // namespace memberpos::core
