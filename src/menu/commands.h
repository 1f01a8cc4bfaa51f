#pragma once
// What the back-office menu's tiles do, as data: a command is a small record (open a form,
// open it with its rights numbers, show a message, close the menu, or nothing), and the
// main page, the user page and the two sub-page builders are tables walked by one rule.
// Nothing here touches a widget, so the tables are tested as they stand.
#include "core/settings_catalogue.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <span>

namespace memberpos::menu {

struct MenuCommand {
    enum class Kind {
        Empty,      // no function: the tile is hidden
        Open,       // open `form` without arguments
        OpenRights, // open `form` with `row` and 1
        Message,    // show `text` through msgbox
        Close,      // close the menu
    };
    Kind kind = Kind::Empty;
    QString form;
    int row = 0;
    QString text;

    static MenuCommand open(const QString& form) { return {Kind::Open, form, 0, {}}; }
    static MenuCommand openRights(const QString& form, int row)
    {
        return {Kind::OpenRights, form, row, {}};
    }
    static MenuCommand message(const QString& text) { return {Kind::Message, {}, 0, text}; }
    static MenuCommand close() { return {Kind::Close, {}, 0, {}}; }

    bool empty() const
    {
        return kind == Kind::Empty || (kind == Kind::Message && text.trimmed().isEmpty());
    }
    // The arguments the opened form gets.
    QVariantList arguments() const
    {
        return kind == Kind::OpenRights ? QVariantList{row, 1} : QVariantList{};
    }
    bool operator==(const MenuCommand&) const = default;
};

// The per-function rights mode is on unless rights_by_function holds '0'.
bool rightsPerFunction();
// The first character of the rights string of function `row` is '1'. A row the login left
// without a rights string is refused.
bool mayOpen(int row);

// The rights rule of a menu function: in the standard mode the form opens without
// numbers; in the per-function mode it opens with `numbers` (0: without) when `row` may
// be opened, and otherwise the command is the rights refusal.
MenuCommand rightsCommand(const QString& form, int row, int numbers);

// The message that asks to switch the named module on.
QString switchOnMessage(const char* module);

// --- gates ---------------------------------------------------------------------------

enum class GateKind {
    None,
    Module, // off only when '0': the tile stays and asks to switch the module on
    Hiding, // on only when '1': otherwise the slot is left empty
    Cloud,  // cloud points other than '0' refuse the function
    Chip,   // chip cards '1': the tile is hidden and a tap does nothing
};
struct Gate {
    GateKind kind = GateKind::None;
    core::MarkPos at{};
    const char* module = nullptr; // the module's name in the switch-on message
};

// How a tile picks between two forms.
enum class FormChoice {
    None,
    BalanceBy,      // point_balance_by '0': the first form, else the second
    EinvoiceUpload, // einvoice_upload_wizard '1': the first form, else the second
};

// How a tile opens once its gates let it.
enum class OpenRule {
    Rights,      // the rights rule with its row, the numbers row and 1
    Plain,       // without numbers in both modes, no rights test
    Close,       // closes the menu
    CourseClass, // the rights rule, then the course-class setting
    Counter,     // the front counter: screen width and height, no rights test
    Member,      // the member form: 1, 2 / 2, 1 and the member number
    Procedure,   // the rights rule, but never with numbers (the backup)
};

struct TileSpec {
    int cell; // row * 10 + column (main page and user page) or the slot number
    const char* caption;
    const char* picture;
    const char* form;
    const char* otherForm;
    FormChoice choice;
    OpenRule rule;
    int row;     // the rights row tested
    int numbers; // the row passed to the form (0: none)
    std::array<Gate, 2> gates;
};

// The 23 tiles of the main page, rows 1 to 4.
std::span<const TileSpec> mainTiles();
// The fixed tiles of the user page.
std::span<const TileSpec> userTiles();

struct GroupSpec {
    int cell;
    const char* caption;
    const char* picture;
};
// The group tiles of the function page (groups 1 to 9) and the module page (1 and 2).
std::span<const GroupSpec> functionGroups();
std::span<const GroupSpec> moduleGroups();

// The funtiles of a group of the function page (`setfmodule`) or the module page
// (`setfmodule2`), in slot order.
std::span<const TileSpec> functionSlots(int group);
std::span<const TileSpec> moduleSlots(int group);

// The slots of a sub-page, in the order they are filled and shown.
inline constexpr std::array<int, 15> kSlots{22, 23, 24, 25, 26, 32, 33, 34,
                                            35, 36, 42, 43, 44, 45, 46};

// The command of a tile, from the settings and the rights of this moment. Counter and
// member tiles give an open command of their form (the menu adds their arguments); a
// tile behind a hiding or chip gate gives the empty command.
MenuCommand tileCommand(const TileSpec& tile);

// What a builder writes into one slot.
struct SlotFill {
    int slot = 0;
    MenuCommand command;
    QString picture;
    QString caption;
};
struct PageBuild {
    std::array<SlotFill, 15> fills;
    bool requestsCarryForward = false; // the carry-forward tile was placed
};
// `setfmodule` and `setfmodule2`: all fifteen slots of the group; a slot the group does not
// fill, or a hidden one, is empty with no picture and no caption.
PageBuild setfmodule(int group);
PageBuild setfmodule2(int group);

} // namespace memberpos::menu
