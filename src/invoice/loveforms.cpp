/*
 * Implements the entry window for a sale's carrier and donation code, the search behind it, the
 * import of the code list and the registration of these forms by name. Control passes through the
 * form registry: Loveadd::search opens `lovecodesfmt`, which puts its hits in a temporary cursor
 * and opens `looklovecode` over it; the picked code travels back as each form's result. Blank
 * means that nothing was picked, so the callers trim an answer before using it. Loveadd changes
 * the sale only in confirm(), after checkCarrierAndCode has answered Ok. Loveimport stands apart
 * and passes a file through the decoding, parsing and replacing functions.
 */
#include "invoice/loveforms.h"

#include "core/accounts.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "input/keyboard.h"
#include "invoice/form_helpers.h"
#include "invoice/lovecode.h"
#include "invoice/messages.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace memberpos::invoice {

namespace {

constexpr int kImportRightsRow = 39;
// Shared by the code fields, the picker's result width and its blank answers, which therefore
// change together.
constexpr int kCodeWidth = 10;
constexpr int kTypedPathLength = 20;

// Unlike forms::picture, this leaves the focus policy alone, so these buttons can be reached with
// the Tab key. Auto-default is off so that Enter in a field does not press one of them.
QPushButton* commandButton(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(88, 44);
    b->setAutoDefault(false);
    return b;
}

// The keyboard key at the left and OK and cancel at the right, under the fields.
struct CommandRow {
    QPushButton* keys;
    QPushButton* ok;
    QPushButton* cancel;
};
CommandRow commandRow(QVBoxLayout* outer, QWidget* parent)
{
    auto* buttons = new QHBoxLayout;
    QPushButton* keys = commandButton("keyboardbtn", msg::loveKeyboard, parent);
    // The keyboard types into the field last typed in, so it must not take the focus.
    keys->setFocusPolicy(Qt::NoFocus);
    QPushButton* ok = commandButton("okbtn", msg::ok, parent);
    QPushButton* cancel = commandButton("cancelbtn", msg::cancel, parent);
    buttons->addWidget(keys);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    // The order must match CommandRow, because the constructors unpack the result by position as
    // keys, ok, cancel.
    return {keys, ok, cancel};
}

framework::Getkey* field(const char* name, const core::Message& caption, int maxLength,
                         QWidget* parent)
{
    auto* g = new framework::Getkey(parent);
    g->setObjectName(QLatin1String(name));
    g->setCaption(core::text(caption));
    g->setLabelWidth(120);
    // A `maxLength` of 0 leaves the line edit's own limit in place; the import path uses this and
    // relies on a validator instead.
    if (maxLength > 0)
        g->text1()->setMaxLength(maxLength);
    g->text1()->setMinimumHeight(36);
    return g;
}

// The typed length stays within `limit` characters, or within what the program put
// there itself (a chosen path may be longer).
class TypedLengthValidator : public QValidator {
public:
    // Only the pointer is kept, so the form can raise the limit later without a new validator. The
    // int must stay alive as long as the validator is in use.
    TypedLengthValidator(const int* longestSet, int limit, QObject* parent)
        : QValidator(parent), longestSet_(longestSet), limit_(limit)
    {
    }
    State validate(QString& input, int&) const override
    {
        // With a limit of 20 and a longest set text of 35, up to 35 characters pass; with 5 the
        // limit of 20 holds. Invalid makes the line edit refuse the keystroke.
        return input.size() <= std::max(limit_, *longestSet_) ? Acceptable : Invalid;
    }

private:
    const int* longestSet_;
    int limit_;
};

} // namespace

// ---------------------------------------------------------------- Loveadd

Loveadd::Loveadd(db::View* sale, QWidget* parent, const QVariantList&)
    : Stdforms(QStringLiteral("loveadd"), parent), sale_(sale)
{
    QVBoxLayout* outer = forms::titledLayout(this, msg::loveaddTitle, {16, 10, 16, 12});
    carrier_ = field("carryid", msg::loveCarrier, kCodeWidth, this);
    code_ = field("loveid", msg::loveCode, kCodeWidth, this);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(code_, 1);
    QPushButton* find = commandButton("searchbtn", msg::loveSearch, this);
    codeRow->addWidget(find);
    outer->addWidget(carrier_);
    outer->addLayout(codeRow);
    outer->addStretch(1);
    const auto [keys, ok, cancel] = commandRow(outer, this);
    // The filter goes on the inner line edits, since they are what receives the focus and what
    // noteFocusIn can cast to QLineEdit.
    for (framework::Getkey* g : {carrier_, code_})
        g->text1()->installEventFilter(this);

    // Without a sale, or with a view that has no row, both fields start empty.
    if (sale_ && sale_->hasRow()) {
        carrier_->setText(QString::fromStdString(sale_->text("carryid")).trimmed());
        code_->setText(QString::fromStdString(sale_->text("loveid")).trimmed());
    }
    connect(find, &QPushButton::clicked, this, &Loveadd::search);
    connect(ok, &QPushButton::clicked, this, &Loveadd::confirm);
    connect(cancel, &QPushButton::clicked, this, &Loveadd::reject);
    // Until one of the fields has had the focus, `lastField_` is null and the keyboard types into
    // the carrier field.
    connect(keys, &QPushButton::clicked, this,
            [this] { input::keyboardInto(lastField_ ? lastField_ : carrier_->text1()); });
    resize(520, 240);
    start();
    carrier_->text1()->setFocus();
}

QLineEdit* Loveadd::carrierField() const
{
    return carrier_->text1();
}

QLineEdit* Loveadd::codeField() const
{
    return code_->text1();
}

QPushButton* Loveadd::button(const char* objectName) const
{
    return forms::namedButton(this, objectName);
}

bool Loveadd::eventFilter(QObject* watched, QEvent* e)
{
    // This only notes the field; the event goes on to the base class, whose answer decides whether
    // it is consumed.
    forms::noteFocusIn(watched, e, lastField_);
    return Stdforms::eventFilter(watched, e);
}

// Opens the code search and takes over its answer. An empty answer leaves both the code field and
// the earlier `picked_` as they were and returns the focus to the field.
void Loveadd::search()
{
    const QString answer =
        framework::openForm(QStringLiteral("lovecodesfmt"), {}, this).value_or(QString()).trimmed();
    if (!answer.isEmpty()) {
        code_->setText(answer);
        // Remembered so that confirm() can tell a picked code from a typed one. After picking 919
        // and changing it to 920, the two differ and the code counts as typed.
        picked_ = answer;
    } else {
        code_->text1()->setFocus();
    }
}

// Normalises both fields, checks them, and only then writes to the sale and closes. On a failed
// check the window stays open with the faulty field selected, and neither the sale nor the result
// is touched.
void Loveadd::confirm()
{
    // isMobileBarcode accepts capitals only, so "/abc+123" has to become "/ABC+123" before the
    // check.
    const QString carrier = carrier_->text().trimmed().toUpper();
    const QString code = code_->text().trimmed();
    // The normalised texts go back into the fields, so the user sees exactly what is checked and
    // stored.
    carrier_->setText(carrier);
    code_->setText(code);
    // With a sale the list is read over the sale's own connection, otherwise over this form's
    // session.
    db::Connection& c = sale_ ? sale_->connection() : session().connection();
    const LoveCheck check = checkCarrierAndCode(c, carrier, code);
    if (check != LoveCheck::Ok) {
        // These starting values are the answer for Both, which has no case of its own below and
        // ends in `default`.
        const core::Message* text = &msg::loveBoth;
        QLineEdit* focus = code_->text1();
        switch (check) {
        case LoveCheck::BadCarrier:
            text = &msg::loveBadCarrier;
            focus = carrier_->text1();
            break;
        case LoveCheck::BadCode:
            text = &msg::loveBadCode;
            break;
        case LoveCheck::UnknownCode:
            text = &msg::loveUnknownCode;
            break;
        default:
            break;
        }
        core::msgbox(core::text(*text));
        focus->setFocus();
        focus->selectAll();
        return;
    }
    carryid_ = carrier;
    loveid_ = code;
    // The test for an empty code is needed because `picked_` is empty too while nothing has been
    // picked; two blanks would otherwise count as a pick.
    const bool pickedCode = !code.isEmpty() && code == picked_;
    if (sale_ && sale_->hasRow()) {
        // Empty texts are written as well, so clearing a field and pressing OK clears the sale's
        // value.
        sale_->setValue("carryid", carrier.toStdString());
        sale_->setValue("loveid", code.toStdString());
        if (pickedCode)
            sale_->setValue("donamark", std::int64_t(1));
    }
    // A typed code is not returned here, although it is in `loveid_` and, when there is a sale
    // row, in the sale.
    pkeyvalue = pickedCode ? code : QString();
    accept();
}

// ---------------------------------------------------------------- Lovecodesfmt

Lovecodesfmt::Lovecodesfmt(QWidget* parent, const QVariantList&)
    : Stdforms(QStringLiteral("lovecodesfmt"), parent)
{
    QVBoxLayout* outer = forms::titledLayout(this, msg::lovecodesfmtTitle, {16, 10, 16, 12});
    code_ = field("loveid", msg::loveCode, kCodeWidth, this);
    name_ = field("lovename", msg::loveName, 50, this);
    outer->addWidget(code_);
    outer->addWidget(name_);
    outer->addStretch(1);
    const auto [keys, ok, cancel] = commandRow(outer, this);
    for (framework::Getkey* g : {code_, name_})
        g->text1()->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &Lovecodesfmt::search);
    connect(cancel, &QPushButton::clicked, this, &Lovecodesfmt::reject);
    connect(keys, &QPushButton::clicked, this,
            [this] { input::keyboardInto(lastField_ ? lastField_ : code_->text1()); });
    resize(560, 240);
    start();
    code_->text1()->setFocus();
}

QLineEdit* Lovecodesfmt::codeField() const
{
    return code_->text1();
}

QLineEdit* Lovecodesfmt::nameField() const
{
    return name_->text1();
}

QPushButton* Lovecodesfmt::button(const char* objectName) const
{
    return forms::namedButton(this, objectName);
}

bool Lovecodesfmt::eventFilter(QObject* watched, QEvent* e)
{
    forms::noteFocusIn(watched, e, lastField_);
    return Stdforms::eventFilter(watched, e);
}

// Runs the search, lets the user pick from the hits and closes with the pick. The window also
// closes through accept() when nothing was picked; the caller sees that from the blank result.
void Lovecodesfmt::search()
{
    // The texts go in untrimmed because searchLoveCodes trims them itself. Two blank fields list
    // every code.
    const std::string hits = searchLoveCodes(session(), code_->text(), name_->text());
    const QString answer =
        framework::openForm(QStringLiteral("looklovecode"), {QString::fromStdString(hits)}, this)
            .value_or(QString());
    // The pick list works on this cursor, so it may be closed only after openForm has returned.
    session().close(hits);
    // A cancelled pick list answers ten blanks, which trimming turns into an empty result.
    pkeyvalue = answer.trimmed();
    accept();
}

// ---------------------------------------------------------------- Loveimport

Loveimport::Loveimport(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("loveimport"), parent)
{
    QVBoxLayout* outer = forms::titledLayout(this, msg::loveimportTitle, {16, 10, 16, 12});
    auto* pathRow = new QHBoxLayout;
    path_ = field("filename", msg::loveImportPath, 0, this);
    path_->setLabelWidth(0);
    // The validator reads `longestSet_` through the pointer at each check and belongs to the line
    // edit, which deletes it.
    path_->text1()->setValidator(
        new TypedLengthValidator(&longestSet_, kTypedPathLength, path_->text1()));
    path_->text1()->setMinimumWidth(300);
    QPushButton* browse = commandButton("browsebtn", msg::loveBrowse, this);
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse);
    outer->addLayout(pathRow);
    for (const core::Message* note :
         {&msg::loveNotes, &msg::loveNote1, &msg::loveNote2, &msg::loveNote3}) {
        auto* l = new QLabel(core::text(*note), this);
        outer->addWidget(l);
    }
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    QPushButton* run = commandButton("importbtn", msg::loveImportRun, this);
    QPushButton* end = commandButton("endbtn", msg::loveImportEnd, this);
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(end);
    outer->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, &Loveimport::browse);
    connect(run, &QPushButton::clicked, this, &Loveimport::importFile);
    connect(end, &QPushButton::clicked, this, &Loveimport::reject);
    // The temporary folder, which names no file: the user completes it or browses.
    const QString start = QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator();
    // Set before the text, so that the validator already accepts a temporary path longer than 20
    // characters when setText runs.
    longestSet_ = int(start.size());
    path_->setText(start);
    resize(620, 320);
    // The qualification is needed because the local string `start` hides the method of that name.
    Stdforms::start();
    // The second value only tells whether at least two arguments were passed; what they contain is
    // not read here.
    pUserright = core::formOwnRights({kImportRightsRow, args.size() >= 2, true});
    applyRights();
}

QLineEdit* Loveimport::pathField() const
{
    return path_->text1();
}

QPushButton* Loveimport::button(const char* objectName) const
{
    return forms::namedButton(this, objectName);
}

// Lets the user choose an existing file and puts its path into the field, starting from the folder
// of the path already there. A cancelled dialog leaves `chosen` empty, which clears the field.
void Loveimport::browse()
{
    QFileDialog dialog(this, core::text(msg::loveChooseFile));
    dialog.setObjectName(QStringLiteral("importdialog"));
    // Qt asks for this option to be set before the dialog's other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::loveOpen));
    // "/tmp/list.csv" gives "/tmp", and so does "/tmp/". If the folder does not exist, the dialog
    // starts in its own default.
    const QString folder = QFileInfo(path_->text().trimmed()).absolutePath();
    if (QDir(folder).exists())
        dialog.setDirectory(folder);
    QString chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    // Raised before setText so that the validator accepts the chosen path. It never shrinks: after
    // a path of 60 characters, 60 may still be typed when a shorter one follows.
    longestSet_ = std::max(longestSet_, int(chosen.size()));
    path_->setText(chosen);
}

// Reads the whole file and parses it before the table is touched. Each outcome handled here ends
// in a message and leaves the window open, so the user can correct the path or run the import
// again.
void Loveimport::importFile()
{
    // Taken as typed: file names on this system tell letter cases apart.
    const QString path = path_->text().trimmed();
    const QFileInfo info(path);
    // isFile() is false for a folder, so the temporary folder shown at the start is answered with
    // the message until a file name is added.
    if (path.isEmpty() || !info.isFile()) {
        core::msgbox(core::text(msg::loveNoFile));
        return;
    }
    QFile file(path);
    // A file that exists but cannot be opened, for instance for lack of read permission, gets the
    // same message.
    if (!file.open(QIODevice::ReadOnly)) {
        core::msgbox(core::text(msg::loveNoFile));
        return;
    }
    const std::vector<LoveCodeRow> rows = parseLoveCsv(decodeLoveFile(file.readAll()));
    try {
        replaceLoveCodes(session().connection(), rows);
    } catch (const db::DbError&) {
        core::msgbox(core::text(msg::loveSaveFailed));
        return;
    }
    core::msgbox(core::text(msg::loveImported));
}

// ---------------------------------------------------------------- looklovecode

framework::PickerSpec looklovecodeSpec()
{
    using framework::PickerChoice;
    using framework::PickerFamily;
    const QString title = core::text(msg::looklovecodeTitle);
    framework::PickerSpec s = framework::pickerSpec(QStringLiteral("looklovecode"), title, title,
                                                    PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {{QStringLiteral("loveid"), QStringLiteral("愛心碼"), 120},
                 {QStringLiteral("lovename"), QStringLiteral("社福團體名稱"), 420}};
    s.resultWidth = kCodeWidth;
    // Both ways to cancel and an empty result answer the same ten blanks, so a caller has to trim
    // before testing for empty.
    const QString blank(kCodeWidth, u' ');
    s.imageCancelValue = blank;
    s.buttonCancelValue = blank;
    s.emptyResult = blank;
    s.moveButtons = true;
    s.size = QSize(640, 480);
    return s;
}

void registerLoveForms()
{
    framework::registerForm(
        QStringLiteral("loveadd"), [](QWidget* parent, const QVariantList& args) {
            // The open sale comes as the third argument (the payment dialog's), else it
            // is the opening form's own buffer.
            db::View* sale = args.size() >= 3 ? args[2].value<db::View*>() : nullptr;
            if (!sale) {
                auto* owner = qobject_cast<framework::Stdforms*>(parent);
                // The parent may be a control inside a form rather than the form itself; formOf is
                // then asked for its form.
                if (!owner && parent)
                    owner = framework::formOf(parent);
                // hasSession() is tested before session() is used. If no view is found, `sale`
                // stays null and Loveadd only returns its result.
                if (owner && owner->hasSession())
                    sale = owner->session().get<db::View>("outp_v");
            }
            return new Loveadd(sale, parent, args);
        });
    framework::registerFormClass<Lovecodesfmt>(QStringLiteral("lovecodesfmt"));
    framework::registerFormClass<Loveimport>(QStringLiteral("loveimport"));
    framework::registerPickerForm(looklovecodeSpec());
}

} // namespace memberpos::invoice
