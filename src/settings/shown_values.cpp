/*
 * Sorts settings by name into document-number heads, numbers and plain text, and turns stored
 * characters into the text a box shows. storedFromBox() in the header uses the same functions on
 * the way back, so filing a name under another kind changes both what is shown and what is saved.
 */
#include "settings/shown_values.h"

#include "core/settings_values.h"

#include <QSet>

namespace memberpos::settingsforms {

namespace {

// A numeric setting left out of this set is handled as text, so its bare fill shows as an empty
// box.
const QSet<QString>& numberNames()
{
    // Text boxes whose settings the program reads as numbers.
    static const QSet<QString> names{
        // general settings
        QStringLiteral("redeem_points"), QStringLiteral("redeem_amount"),
        QStringLiteral("label_barcode_len"), QStringLiteral("label_name_len"),
        QStringLiteral("label_code_len"), QStringLiteral("tax_rate"), QStringLiteral("keypad_add1"),
        QStringLiteral("keypad_add2"), QStringLiteral("keypad_add3"), QStringLiteral("keypad_add4"),
        QStringLiteral("keypad_add5"), QStringLiteral("keypad_add6"),
        QStringLiteral("catalog_font_size"), QStringLiteral("cloud_timeout_secs"),
        QStringLiteral("inv_lines_per_page"), QStringLiteral("inv2_probe_code"),
        QStringLiteral("receipt1_copies"), QStringLiteral("receipt2_copies"),
        QStringLiteral("receipt3_copies"), QStringLiteral("receipt4_copies"),
        QStringLiteral("label_copies"),
        // advanced settings
        QStringLiteral("member_clear_secs"), QStringLiteral("point_receipt_copies"),
        QStringLiteral("cloud_deduct_threshold"), QStringLiteral("timed_points_std"),
        QStringLiteral("timed_points_peak"), QStringLiteral("timed_base_minutes"),
        QStringLiteral("timed_base_points"), QStringLiteral("visit_points"),
        QStringLiteral("visit_free_minutes"), QStringLiteral("gate_receive_secs"),
        QStringLiteral("no_exit_max_points"), QStringLiteral("topup_card_no_len"),
        QStringLiteral("class_hide_minutes"), QStringLiteral("class_overtime_minutes")};
    return names;
}

} // namespace

BoxValue boxValueOf(const QString& name)
{
    // Tested before the number list, so a name ending in _prefix is a head even if it is also
    // listed there.
    if (name.endsWith(QLatin1String("_prefix")) || name == u"prepaid_short_code")
        return BoxValue::Head;
    return numberNames().contains(name) ? BoxValue::Number : BoxValue::Text;
}

QString fillOf(core::MarkPos at)
{
    // A setting of length 3 in set '7' gives "000".
    return QString(at.len, core::markFill(at.set));
}

QString shownInBox(const QString& name, core::MarkPos at, const QString& stored)
{
    switch (boxValueOf(name)) {
    case BoxValue::Head:
        return stored;
    case BoxValue::Number: {
        // Stored "05" stays "05" when the number applied is 5, since the two compare equal as
        // numbers. Bare fill or blanks show the applied number instead.
        const text::Decimal applied = core::appliedNumber(at, stored);
        // The stored text where it is the number applied, else the number itself.
        if (!core::holdsOnlyFill(at.set, stored) && core::settingNumber(stored) == applied &&
            !stored.trimmed().isEmpty())
            return stored;
        return QString::fromStdString(applied.toString());
    }
    case BoxValue::Text:
        break;
    }
    // Outside set M, a text setting of "0" cannot be told from one never saved, so it shows as
    // empty.
    return core::holdsOnlyFill(at.set, stored) ? QString() : stored;
}

} // namespace memberpos::settingsforms
