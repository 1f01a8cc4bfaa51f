#pragma once
// The controls of the general settings form as data: which setting or global each one
// edits, its kind, caption and options, and the blocks of the settings strings that OK
// rebuilds from them. Loading, OK and the tests all read these tables, so the form
// itself never names a position.
#include "core/messages.h"
#include "core/settings_catalogue.h"

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace memberpos::settingsforms {

enum class ControlKind {
    Option, // one digit: the chosen option's index minus 1
    Check,  // '1' / '0'
    Spin,   // decimal places 0..4, one digit
    Text,   // trimmed text, cut to its width in Big5 bytes, blank-padded
    Global, // a folder or drive global, shown in 30 characters
    Port,   // a serial-port list: the port right-aligned in two characters, " 0" for none
    Store,  // a field of the first store record, written when its box is left (not by OK)
};

enum class GlobalSlot { None, TempPath, BackupDisk, BackupDir };

// Pages of the form, numbered from 1 in their order.
enum SetmarkPage : int {
    kSystemPage = 1,
    kNumberingPage = 2,
    kPrintingPage = 3,
    kCounterPage = 4,
    kDevicesPage1 = 5,
    kDevicesPage2 = 6,
};

// What a button beside a control does.
enum class ActionKind {
    Printer,       // "...": fills the box with the printer chosen and clears `port`
    Probe,         // "偵測": the probe code of the printer on the port shown in `port`
    Layout,        // the layout `layout` in the editor
    InvoiceLayout, // by the stored `connect`: '0' the layout, otherwise the program
    Program,       // the program `program` in the editor, then its compile
    Address,       // the address builder, its text appended to the box
};

struct ControlAction {
    ActionKind kind;
    QString name; // the button's object name
    QString port{};
    QString layout{};
    QString program{};
    const core::Message* missing = nullptr; // a missing program's message
    core::MarkPos connect{};
};

struct SettingControl {
    int page;
    QString name;    // the control's object name
    QString caption; // as displayed
    ControlKind kind;
    core::MarkPos at{}; // the setting (not for globals)
    QStringList options{};
    bool hidden = false;
    GlobalSlot global = GlobalSlot::None;
    QString note{}; // a line shown beside the control
    // Laid out after the control before it, in the same row (its caption then shows just
    // before it; a check box's caption is its own text).
    bool joinsRow = false;
    QString text{};    // a check box's own text where the row's caption stands apart
    QString heading{}; // a line shown above the control's row
    // The object name of a grid of "欄位" and "長度" whose row the control is: its caption
    // in the first column, the box in the second, its note in the third.
    QString grid{};
    QString clears{};    // a check box that, ticked, clears this other one
    QString enables{};   // an option group whose first option enables this control
    QString inputMask{}; // what a text box admits while typing, as a regular expression
    std::vector<ControlAction> actions{}; // buttons after the control
    QString field{};                      // Store: the field of the store record
    int width = 0;                        // Store: its width in Big5 bytes
};

// A block of positions that OK rewrites from the controls of one page.
struct SettingsBlock {
    char set;
    int first;
    int last;
    int page;
};

inline constexpr int kGlobalWidth = 30;

// Captions of the pages, in order.
QStringList setmarkPageCaptions();
// Every settings control of the form, page by page, in the order they are laid out.
const std::vector<SettingControl>& setmarkControls();
// The blocks that OK rebuilds, with the page that owns each.
std::span<const SettingsBlock> setmarkBlocks();
// True when the page has controls (a page without them keeps its blocks as stored).
bool pageBuilt(int page);

// A counter field shown and written on the numbering page.
struct CounterBox {
    QString name;  // the box's object name
    QString table; // seqno or mpseqno
    QString field;
    core::MarkPos mode;   // the row's numbering mode (its option group)
    core::MarkPos prefix; // the row's start character
    bool hidden = false;
};
const std::vector<CounterBox>& numberingCounters();
// The caption of a numbering row, by its mode's position.
QString numberingCaption(core::MarkPos mode);

// --- the value conventions -----------------------------------------------------------
// The option (1-based) a stored character selects: its digit value + 1, a blank or any
// other character the first.
int optionFromStored(const QString& stored);
// The stored digit of option `value` (1-based); 0 (no option shown) keeps `loaded`.
QString optionToStored(int value, const QString& loaded);
bool checkFromStored(const QString& stored);
QString checkToStored(bool checked);
int spinFromStored(const QString& stored);
QString spinToStored(int value);
// A text of `width` positions: trimmed, cut on a character boundary to `width` Big5
// bytes, then padded with blanks to `width` characters (so the following positions of
// the string stay where they are).
QString textToStored(const QString& typed, int width);
// Cuts to `width` Big5 bytes without trimming (the longest a box may hold).
QString cutToBig5(const QString& text, int width);
// A serial-port list (2 positions): port n in 1..12, 0 for none; saved right-aligned.
int portFromStored(const QString& stored);
QString portToStored(int port);

// Rebuilds the blocks of the built pages from `values` (the new text of each control's
// setting, by control index of setmarkControls(); globals ignored). Every other position
// of the strings keeps its value.
void rebuildBlocks(const std::vector<QString>& values);

} // namespace memberpos::settingsforms
