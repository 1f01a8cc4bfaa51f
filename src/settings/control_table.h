#pragma once
// Settings controls as data, for a form whose tabs each own runs of positions of the
// settings strings: every control names its setting, its kind and how it is laid out,
// and every run of positions names the tab that writes it. Loading, OK and the tests all
// read these tables; the form itself never names a position. Nothing here knows a
// widget.
#include "core/central_settings.h"
#include "core/settings_catalogue.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

namespace memberpos::settingsforms {

enum class Kind {
    Option,    // one digit: the chosen option's index minus 1
    Check,     // '1' / '0'
    Spin,      // a spinner of 0..4, one digit
    Text,      // trimmed, cut to its width in Big5 bytes, blank-padded
    TypedText, // as typed (leading blanks kept), cut and padded
    Port,      // a serial-port list "1".."12": right-aligned in two, " 0" for none
    Format,    // the card machine's import format: a code shown by its name (formatShown)
    Secret,    // masked, shown empty; see SecretKind
    Counter,   // a counter field of seqno or mpseqno, written when the box is left
    Heading,   // a caption of its own
    Note,      // a line of plain words of its own
    Button,    // see Action
};

// Where a secret box keeps what is typed into it.
enum class SecretKind {
    None,
    LinkPassword, // encrypted in links.ini, '*' over the field of the string
    StringKey,    // in the string as typed (the settings file keeps it protected)
    QrKey,        // the global _xcpyaeskey; its old position is emptied
};

enum class Action {
    None,
    ChoosePrinter,
    EditLayouts,
    EditProgram,         // the program in prg
    EditSearchedProgram, // the program along the search path, prg first
    TestLink,
    TestReader,
    PickCardClass, // a card class in use into the box args[0]
};

struct ControlSpec {
    int tab;       // from 1
    QString name;  // the control's object name
    QString label; // the row's caption; empty: the control joins the row before
    Kind kind;
    core::MarkPos at{};    // the setting (none for headings, buttons and counters)
    QStringList options{}; // option captions
    QString text{};        // a check box's own caption, a button's, or words after a box
    bool hidden = false;   // kept on the form so OK writes back what it loaded
    SecretKind secret = SecretKind::None;
    const core::LinkBlock* link = nullptr; // a link password or a link test
    Action action = Action::None;
    // ChoosePrinter: the printer box and the port list it empties; EditLayouts: the
    // layouts in order; EditProgram, EditSearchedProgram: the program; PickCardClass: the
    // box; Counter: table, field, mode, prefix and, where there is one, the mode digit
    // whose numbers have a two-character head and seven digits.
    QStringList args{};
    QString before{}; // words in front of a control that joins a row
    int typed = 0;    // a box's typing limit in Big5 bytes where it differs from its width
};

// A run of positions of one set that OK writes from the controls of one tab.
struct MarkRun {
    char set;
    int first;
    int last;
    int tab;
};

// How OK rebuilds a set: positions 1..end from the runs, then (keepTail) the old
// characters after end; without the tail the string ends at end.
struct SetExtent {
    char set;
    int end;
    bool keepTail;
};

// The tabs of the advanced settings form, in order.
QStringList advmarkTabCaptions();
// True for a tab whose controls are built; the runs of the others are written back as
// they were loaded.
bool advmarkTabBuilt(int tab);
// Tabs whose text boxes keep leading blanks.
bool advmarkTabKeepsBlanks(int tab);
const std::vector<ControlSpec>& advmarkControls();
std::span<const MarkRun> advmarkRuns();
std::span<const SetExtent> advmarkSets();
// The control of a setting by name, nullptr when absent.
const ControlSpec* findAdvmarkControl(const QString& name);

// --- values ----------------------------------------------------------------------------

// The import-format combo: a stored code shown by its format name ('11'..'15' as "T1+",
// "T2+", "T3+", "T7+", "CSV"), any other text as stored; and back: a name (trimmed) to its
// code, any other text to its first `width` positions, blank-filled.
QString formatShown(const QString& stored);
QString formatToStored(const QString& shown, int width);
// The names the combo's list offers.
QStringList formatChoices();

// The text a control's value gives for its setting (not for secrets, counters, headings
// and buttons): `shown` is what the control holds (the option number, 1 or 0 for a check
// box, the spinner's value, the port chosen, a box's or the combo's text), `loaded` what
// it loaded. A hidden control gives back what it loaded, whatever it holds.
QString storedValue(const ControlSpec& c, const QString& shown, const QString& loaded);

// Rebuilds set `set` from `loaded` (the string as the form loaded it) and the new values
// of the controls of the built tabs (by index of advmarkControls(); an empty optional for
// controls that give none).
QString rebuildSet(char set, const QString& loaded,
                   const std::vector<std::optional<QString>>& values);

// True for a setting that holds nothing worth protecting: blanks or zeros only.
bool holdsNoSecret(const QString& stored);

} // namespace memberpos::settingsforms
