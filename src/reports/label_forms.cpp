/*
 * Builds three label dialogs, collects their filters and hands them to the print runs, which
 * select and print. The two barcode forms share a base that owns the copies field, the picture
 * buttons, the rights and the layout and program editing; each adds its fields and its own
 * print(). The mailing form stands on Stdforms directly, so it repeats the keyboard and rights
 * handling and prints through its toolbar's report routine. The constructors keep one order:
 * create the fields, place them, apply start values, connect, watch the inputs, start, then apply
 * the rights.
 */
#include "reports/label_forms.h"

#include "core/accounts.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "platform/report/layout.h"
#include "platform/script/scripthost.h"
#include "platform/text/rocdate.h"
#include "reports/distinct_pick.h"
#include "reports/label_grids.h"
#include "reports/label_programs.h"
#include "reports/label_runs.h"
#include "reports/label_services.h"
#include "reports/labels_messages.h"
#include "reports/settings_positions.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_dialog.h"
#include "touchkit/touchform.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace memberpos::reports {

namespace marks = core::marks;

namespace {

// Each width limits what can be typed into both ends of a code range, and is the number of blanks
// handed to that range's picker.
constexpr int kMemberWidth = 10;
constexpr int kSalesWidth = 10;
constexpr int kGoodsWidth = 20;

QPushButton* textButton(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a dialog Qt makes push buttons auto-default, so Enter in a field could press one;
    // this switches that off.
    b->setAutoDefault(false);
    b->setMinimumSize(120, 44);
    return b;
}

QLabel* caption(QWidget* parent, const core::Message& text)
{
    auto* l = new QLabel(core::text(text), parent);
    l->setMinimumHeight(44);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setMinimumHeight(44);
    return e;
}

// Builds a from/to code range bound to a lookup table and its picker form. The from and to numbers
// are only stored here; the constructors call applyStartValues() later, after the range has its
// place on the form.
framework::Pchoice_w* codeRange(QWidget* parent, const char* name, const core::Message& text,
                                const char* table, const char* key, const char* tag,
                                const char* picker, int from, int to, int width)
{
    auto* r = new framework::Pchoice_w(parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setCaption(core::text(text));
    r->setLookup(QLatin1String(table), QLatin1String(key), QLatin1String(tag),
                 QLatin1String(picker));
    r->xbeginno()->pdispvalue = from;
    r->xendno()->pdispvalue = to;
    for (framework::Bgetkey* f : {r->xbeginno(), r->xendno()}) {
        f->setMaxLength(width);
        // The form sees focus changes of both ends and so knows where the on-screen keyboard
        // should write. watchInputs() installs the same filter again, which Qt treats as a move
        // and not as a second filter.
        f->installEventFilter(parent);
    }
    return r;
}

// A picker closed without a choice leaves its field as it was.
void pickInto(QWidget* owner, QLineEdit* field, const char* picker, int keyWidth)
{
    const QString answer = framework::answerOf(
        framework::openForm(QLatin1String(picker), {QString(keyWidth, QLatin1Char(' '))}, owner));
    if (!answer.trimmed().isEmpty())
        field->setText(answer.trimmed());
    field->setFocus(Qt::OtherFocusReason);
}

// The lambdas copy the pointers, not the texts, so the end of the range is looked up at the click.
// picker must point to text that lives as long as the form; the callers pass string literals.
void connectRangePickers(QWidget* owner, framework::Pchoice_w* range, input::PictureButton* from,
                         input::PictureButton* to, const char* picker, int keyWidth)
{
    QObject::connect(from, &QToolButton::clicked, owner,
                     [=] { pickInto(owner, range->xbeginno(), picker, keyWidth); });
    QObject::connect(to, &QToolButton::clicked, owner,
                     [=] { pickInto(owner, range->xendno(), picker, keyWidth); });
}

// Reads a shown date in the format set by the date_type mark. Text that cannot be read as a date
// gives an invalid QDate, which the filters and the calendar receive as it is.
QDate dateOf(const QString& shown)
{
    const auto d = text::parseDate(shown.trimmed(), core::markChar(marks::date_type));
    return d ? *d : QDate();
}

// Takes the program's own current day when it is set, and the system date otherwise, written in
// the format dateOf() reads back.
QString today()
{
    const QDate t =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    return text::formatDate(t, core::markChar(marks::date_type));
}

// Opens a file in the plain editor, then checks the program it holds.
void editAndCompile(const QString& path, QWidget* owner)
{
    framework::openForm(QStringLiteral("editfile"), {path}, owner);
    core::msgbox(core::text(labelmsg::compileNow));
    // Reads the file again from disk after the editor call, so the check covers the saved text and
    // not what was typed and dropped. An unreadable file ends the check silently, and a program
    // without errors brings no further message.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const script::ScriptResult r = script::checkSyntax(QString::fromUtf8(f.readAll()));
    if (!r.ok)
        core::msgbox(
            core::text(labelmsg::programSyntax).arg(QDir::toNativeSeparators(path), r.error));
}

} // namespace

// --- the barcode-label forms' common part ---------------------------------------------------

BarcodeLabelForm::BarcodeLabelForm(const QString& name, const QString& program,
                                   const QString& layout, const QString& caption, QWidget* parent)
    : Stdforms(name, parent), program_(program), layout_(layout), caption_(caption)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    copies = new QSpinBox(this);
    copies->setObjectName(QStringLiteral("copies"));
    // The count starts at 1 and may be set to 0; the value goes to the print run unchanged.
    copies->setRange(0, 9999);
    copies->setValue(1);
    copies->setMinimumHeight(44);
    printImage = touchkit::image(this, "printimage", "printbtn.jpg", labelmsg::printPicture);
    quitImage = touchkit::image(this, "quitimage", "exitbtn.jpg", labelmsg::quitPicture);
    adjustImage = touchkit::image(this, "adjustimage", "adjbtn.jpg", labelmsg::adjustPicture);
    helpImage = touchkit::image(this, "helpimage", "helpbtn.jpg", labelmsg::helpPicture);
    keyboardImage =
        touchkit::image(this, "keyboardimage", "keyboardbtn.jpg", labelmsg::keyboardPicture);
    layoutButton = textButton(this, "layoutbtn", labelmsg::layoutButton);
    // The field with the focus may hold a code that has not been looked up yet. print() of the
    // derived form runs only if that check passes.
    connect(printImage, &QToolButton::clicked, this, [this] {
        if (framework::checkFocusedLookup())
            print();
    });
    connect(quitImage, &QToolButton::clicked, this, &QDialog::reject);
    connect(layoutButton, &QPushButton::clicked, this, &BarcodeLabelForm::editLayout);
    connect(adjustImage, &QToolButton::clicked, this, &BarcodeLabelForm::editProgram);
    connect(helpImage, &QToolButton::clicked, this,
            [this] { framework::openForm(QStringLiteral("ebook"), {caption_}, this); });
    connect(keyboardImage, &QToolButton::clicked, this, &BarcodeLabelForm::keyboard);
}

void BarcodeLabelForm::watchInputs()
{
    // Finds the fields that exist at this moment, at any depth, so it must run after the last one
    // is created. The line edits inside the ranges and inside the copies spin box are found too.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
}

int BarcodeLabelForm::placePictures(int x, int y, std::initializer_list<QWidget*> extra)
{
    // The five pictures step by 78 from x: with x 16 they stand at 16, 94, 172, 250 and 328, and
    // the first text button at 406. Three extra buttons take 406, 544 and 682, which puts the
    // layout button at 820, ending at 952. That is why the goods form is 980 wide.
    int at = x;
    for (QWidget* w : {static_cast<QWidget*>(printImage), static_cast<QWidget*>(quitImage),
                       static_cast<QWidget*>(adjustImage), static_cast<QWidget*>(helpImage),
                       static_cast<QWidget*>(keyboardImage)}) {
        w->setGeometry(at, y, 72, 56);
        at += 78;
    }
    for (QWidget* w : extra) {
        w->setGeometry(at, y + 6, 132, 44);
        at += 138;
    }
    layoutButton->setGeometry(at, y + 6, 132, 44);
    // The next free height: 56 for the pictures and a gap of 8. The text buttons are 44 high and
    // start 6 lower, so they are centred on the pictures.
    return y + 64;
}

void BarcodeLabelForm::applyLabelRights(int rightsRow, const QVariantList& args,
                                        std::initializer_list<QWidget*> printControls,
                                        std::initializer_list<QWidget*> adjustControls)
{
    // The rights text is fetched first because applyRights() and both checks below read it. With
    // the text 1111101 place 6 is 0 and place 7 is 1: the print controls disappear and the
    // adjusting ones stay.
    pUserright = core::formOwnRights({rightsRow, args.size() >= 2, true});
    applyRights();
    // Place 6 of the form's rights refuses printing, place 7 the adjustments.
    if (pUserright.mid(5, 1) == u"0")
        for (QWidget* w : printControls)
            w->setVisible(false);
    if (pUserright.mid(6, 1) == u"0")
        for (QWidget* w : adjustControls)
            w->setVisible(false);
}

// Remembers the last line edit that got the focus, since a click on the keyboard picture happens
// after the user has left typing. The event is only observed: the base class decides whether it
// goes on.
bool BarcodeLabelForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QLineEdit*>(watched))
            lastInput_ = w;
    return Stdforms::eventFilter(watched, e);
}

void BarcodeLabelForm::editLayout()
{
    // The layout is used only when the label_driver mark is 0; with another value there is nothing
    // to edit here, and the user is told so.
    if (core::markChar(marks::label_driver) != QLatin1Char('0')) {
        core::msgbox(core::text(labelmsg::layoutOnlyForFont));
        return;
    }
    core::msgbox(core::text(labelmsg::fontNotice));
    const QString folder = framework::reportFolder();
    // Runs before the editor opens, with the same folder and layout name that make up the path.
    report::installShippedLayout(folder, layout_);
    framework::openForm(QStringLiteral("editfile"), {report::layoutPath(folder, layout_)}, this);
}

void BarcodeLabelForm::editProgram()
{
    // Two conditions come before the editor: the label_prog_source mark must be 1, and the program
    // file must already exist. This form does not create it.
    if (core::markChar(marks::label_prog_source) != QLatin1Char('1')) {
        core::msgbox(core::text(labelmsg::programNotAdjustable));
        return;
    }
    const QString path = labelProgramPath(program_);
    if (!QFile::exists(path)) {
        core::msgbox(core::text(labelmsg::programNotFound));
        return;
    }
    editAndCompile(path, this);
}

void BarcodeLabelForm::keyboard()
{
    // Until a field has had the focus there is nowhere to write, and the button does nothing.
    if (!lastInput_)
        return;
    // The keyboard starts with the trimmed text of the field. Closed without an answer, it leaves
    // the field as it was.
    if (const auto answer = input::kvkeyboard(lastInput_->text().trimmed(), false, this))
        lastInput_->setText(answer->toString());
}

// --- member barcode labels ------------------------------------------------------------------

Plabelctm::Plabelctm(QWidget* parent, const QVariantList& args)
    : BarcodeLabelForm(QStringLiteral("plabelctm"), QStringLiteral("plabelsetc"),
                       labelLayoutName(LabelKind::Member), core::text(labelmsg::plabelctmTitle),
                       parent)
{
    // Fields are created first and placed afterwards, with y carried down from row to row. The
    // height of the window follows from the last y, so a new row needs only its own step.
    constexpr int width = 900;
    touchkit::touchDialogTitle(this, core::text(labelmsg::plabelctmTitle), width - 32);
    members = codeRange(this, "pchoice_w1", labelmsg::ctmRange, "ctm", "ctmno", "ctmn", "seekctm",
                        1, 2, kMemberWidth);
    sales = codeRange(this, "pchoice_w2", labelmsg::salesRange, "sales", "salesno", "salesn",
                      "seeksales", 0, 2, kSalesWidth);
    dates = new framework::Pchoice_x(this);
    dates->setObjectName(QStringLiteral("pchoice_x1"));
    dates->setCaption(core::text(labelmsg::dateRange));
    auto* ctmFrom = touchkit::image(this, "ctmfrom", "search2.png", labelmsg::searchPicture);
    auto* ctmTo = touchkit::image(this, "ctmto", "search2.png", labelmsg::searchPicture);
    auto* salesFrom = touchkit::image(this, "salesfrom", "search2.png", labelmsg::searchPicture);
    auto* salesTo = touchkit::image(this, "salesto", "search2.png", labelmsg::searchPicture);
    auto* dateFrom = touchkit::image(this, "datefrom", "calendar.png", labelmsg::calendarPicture);
    auto* dateTo = touchkit::image(this, "dateto", "calendar.png", labelmsg::calendarPicture);
    kindPick = touchkit::image(this, "kindpick", "search2.png", labelmsg::searchPicture);
    auto* kindLabel = caption(this, labelmsg::ctmKind);
    ctmkname = textBox(this, "ctmkname", 20);
    auto* regionLabel = caption(this, labelmsg::region);
    crareano = textBox(this, "crareano", 10);
    auto* copiesLabel = caption(this, labelmsg::copies);

    constexpr int x = 16;
    int y = 64;
    y = touchkit::placeRangeRows(
        {{members, ctmFrom, ctmTo}, {sales, salesFrom, salesTo}, {dates, dateFrom, dateTo}}, x, y,
        width);
    kindLabel->setGeometry(x, y, 116, 44);
    ctmkname->setGeometry(x + 120, y, 240, 44);
    kindPick->setGeometry(x + 366, y, 64, 44);
    regionLabel->setGeometry(x + 450, y, 96, 44);
    crareano->setGeometry(x + 550, y, 200, 44);
    y += 56;
    copiesLabel->setGeometry(x, y, 116, 44);
    copies->setGeometry(x + 120, y, 140, 44);
    y += 60;
    y = placePictures(x, y);
    setFixedSize(width, y + 8);

    // The ranges have just received their size. activate() settles their inner layouts at once,
    // not at the next pass of the event loop, before the start values go in.
    for (framework::Pchoice_w* r : {members, sales}) {
        if (r->layout())
            r->layout()->activate();
        r->applyStartValues();
    }
    // The first date starts empty, which print() passes on as an invalid date; the last date
    // starts as today.
    dates->xbeginno()->setText(QString());
    dates->xendno()->setText(today());
    // From the member form: that member alone, by the number as stored (a generated one
    // keeps its blank head).
    if (args.size() >= 3 && !args.at(2).toString().trimmed().isEmpty()) {
        // The trimmed text serves only the test for blank; the stored form goes into the fields.
        // This stands after applyStartValues(), so the start values cannot replace it. Both ends
        // get the same number, and the range then holds that one member.
        const QString member = core::storedNumber(args.at(2).toString());
        members->xbeginno()->setText(member);
        members->xendno()->setText(member);
    }
    connectRangePickers(this, members, ctmFrom, ctmTo, "seekctm", kMemberWidth);
    connectRangePickers(this, sales, salesFrom, salesTo, "seeksales", kSalesWidth);
    // Opens the calendar on the date in the field. A calendar closed without a choice returns an
    // invalid date, and the text stays. The connections below copy this lambda, because the local
    // one ends with the constructor.
    const auto calendar = [this](QLineEdit* field) {
        const QDate d = input::pickDate(dateOf(field->text()), this);
        if (d.isValid())
            field->setText(text::formatDate(d, core::markChar(marks::date_type)));
    };
    connect(dateFrom, &QToolButton::clicked, this, [=, this] { calendar(dates->xbeginno()); });
    connect(dateTo, &QToolButton::clicked, this, [=, this] { calendar(dates->xendno()); });
    connect(kindPick, &QToolButton::clicked, this, [this] {
        pickDistinctInto(this, ctmkname, QStringLiteral("ctm"), QStringLiteral("ctmkname"),
                         QStringLiteral("lookctmkname"));
    });
    watchInputs();
    start(args);
    // Row 10 holds this form's rights. Both ways of adjusting, the program picture and the layout
    // button, go together.
    applyLabelRights(10, args, {printImage}, {adjustImage, layoutButton});
}

// Copies the fields into the filter as they stand. The member numbers are not trimmed, because a
// generated number carries blanks at its head that belong to it; the dates go through dateOf().
void Plabelctm::print()
{
    MemberLabelFilters f;
    f.ctmFrom = members->xbeginno()->text();
    f.ctmTo = members->xendno()->text();
    f.salesFrom = sales->xbeginno()->text();
    f.salesTo = sales->xendno()->text();
    f.dateFrom = dateOf(dates->xbeginno()->text());
    f.dateTo = dateOf(dates->xendno()->text());
    f.kind = ctmkname->text();
    f.region = crareano->text();
    f.copies = copies->value();
    runMemberLabels(session(), f, this);
}

// --- goods barcode labels -------------------------------------------------------------------

Plabelg2::Plabelg2(QWidget* parent, const QVariantList& args)
    : BarcodeLabelForm(QStringLiteral("plabelg2"), QStringLiteral("plabelset"),
                       labelLayoutName(LabelKind::Goods), core::text(labelmsg::plabelg2Title),
                       parent)
{
    // Same order of steps as in the member form, with a goods range in place of the three ranges
    // and three text buttons beside the pictures.
    constexpr int width = 980;
    touchkit::touchDialogTitle(this, core::text(labelmsg::plabelg2Title), width - 32);
    goods = codeRange(this, "pchoice_w1", labelmsg::goodsRange, "goods", "goodno", "goodn",
                      "seekgood", 1, 2, kGoodsWidth);
    auto* goodsFrom = touchkit::image(this, "goodsfrom", "search2.png", labelmsg::searchPicture);
    auto* goodsTo = touchkit::image(this, "goodsto", "search2.png", labelmsg::searchPicture);
    kindPick = touchkit::image(this, "kindpick", "search2.png", labelmsg::searchPicture);
    auto* kindLabel = caption(this, labelmsg::goodsKind);
    kindno = textBox(this, "kindno", 20);
    auto* copiesLabel = caption(this, labelmsg::copies);
    printButton = textButton(this, "printbtn", labelmsg::printButton);
    quitButton = textButton(this, "quitbtn", labelmsg::quitButton);
    programButton = textButton(this, "programbtn", labelmsg::programButton);

    constexpr int x = 16;
    int y = 64;
    y = touchkit::placeRangeRows({{goods, goodsFrom, goodsTo}}, x, y, width);
    kindLabel->setGeometry(x, y, 116, 44);
    kindno->setGeometry(x + 120, y, 240, 44);
    kindPick->setGeometry(x + 366, y, 64, 44);
    y += 56;
    copiesLabel->setGeometry(x, y, 116, 44);
    copies->setGeometry(x + 120, y, 140, 44);
    y += 60;
    // The extra buttons stand between the pictures and the layout button, in the order given here.
    y = placePictures(x, y, {printButton, quitButton, programButton});
    setFixedSize(width, y + 8);
    if (goods->layout())
        goods->layout()->activate();
    goods->applyStartValues();

    connectRangePickers(this, goods, goodsFrom, goodsTo, "seekgood", kGoodsWidth);
    connect(kindPick, &QToolButton::clicked, this, [this] {
        pickDistinctInto(this, kindno, QStringLiteral("goods"), QStringLiteral("kindno"),
                         QStringLiteral("lookkind"));
    });
    // The text buttons press the matching pictures, so there is one handler for each action, and
    // the lookup check before printing holds for both ways.
    connect(printButton, &QPushButton::clicked, printImage, &QToolButton::click);
    connect(quitButton, &QPushButton::clicked, quitImage, &QToolButton::click);
    connect(programButton, &QPushButton::clicked, adjustImage, &QToolButton::click);
    watchInputs();
    start(args);
    // Row 9 holds this form's rights. A picture and its text button must be in the same list, or a
    // refused action would still show one of its two buttons.
    applyLabelRights(9, args, {printImage, printButton},
                     {adjustImage, programButton, layoutButton});
}

void Plabelg2::print()
{
    GoodsLabelFilters f;
    f.goodFrom = goods->xbeginno()->text();
    f.goodTo = goods->xendno()->text();
    f.kind = kindno->text();
    f.copies = copies->value();
    runGoodsLabels(session(), f, this);
}

// --- mailing labels ---------------------------------------------------------------------------

Plabelc::Plabelc(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("plabelc"), parent)
{
    const QString title = core::text(labelmsg::plabelcTitle);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    constexpr int width = 980;
    touchkit::startTouchDialog(this, title, title, width - 32);
    members = codeRange(this, "pchoice_w1", labelmsg::ctmRange, "ctm", "ctmno", "ctmn", "seekctm",
                        1, 2, kMemberWidth);
    auto* ctmFrom = touchkit::image(this, "ctmfrom", "search2.png", labelmsg::searchPicture);
    auto* ctmTo = touchkit::image(this, "ctmto", "search2.png", labelmsg::searchPicture);
    auto* addressLabel = caption(this, labelmsg::address);
    address = textBox(this, "address", 60);
    auto* areaLabel = caption(this, labelmsg::areaFrom);
    areaFrom = textBox(this, "areafrom", 10);
    auto* areaToLabel = caption(this, labelmsg::areaTo);
    areaTo = textBox(this, "areato", 10);
    // Makes one exclusive choice. Without a group of its own, radio buttons with the same parent
    // would all exclude each other, and sort and paper could not be chosen separately. Ids run
    // from 1 in list order, and button 1 is checked, so checkedId() is a valid choice from the
    // start.
    const auto options = [this](const char* name,
                                std::initializer_list<const core::Message*> items) {
        auto* group = new QButtonGroup(this);
        group->setObjectName(QString::fromLatin1(name));
        int id = 1;
        for (const core::Message* m : items) {
            auto* b = new QRadioButton(core::text(*m), this);
            b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(id));
            b->setMinimumHeight(36);
            group->addButton(b, id++);
        }
        group->button(1)->setChecked(true);
        return group;
    };
    sort = options("sort", {&labelmsg::sortCtmno, &labelmsg::sortName, &labelmsg::sortAddress,
                            &labelmsg::sortArea});
    paper = options("paper", {&labelmsg::paper1, &labelmsg::paper2, &labelmsg::paper3,
                              &labelmsg::paper4, &labelmsg::paper5, &labelmsg::paper6});
    // The notes stand beside the first five paper formats, one in each row.
    const core::Message* notes[] = {&labelmsg::note1, &labelmsg::note2, &labelmsg::note3,
                                    &labelmsg::note4, &labelmsg::note5};
    auto* sortLabel = caption(this, labelmsg::sortBy);
    auto* paperLabel = caption(this, labelmsg::paper);
    keyboardImage =
        touchkit::image(this, "keyboardimage", "keyboardbtn.jpg", labelmsg::keyboardPicture);
    helpImage = touchkit::image(this, "helpimage", "helpbtn.jpg", labelmsg::helpPicture);
    toolbar = new framework::Prtseter(this);
    toolbar->setObjectName(QStringLiteral("prtseter1"));
    toolbar->exportbtn->setVisible(false);

    constexpr int x = 16;
    int y = 64;
    y = touchkit::placeRangeRows({{members, ctmFrom, ctmTo}}, x, y, width);
    addressLabel->setGeometry(x, y, 140, 44);
    address->setGeometry(x + 144, y, 520, 44);
    y += 52;
    areaLabel->setGeometry(x, y, 140, 44);
    areaFrom->setGeometry(x + 144, y, 160, 44);
    areaToLabel->setGeometry(x + 314, y, 30, 44);
    areaTo->setGeometry(x + 348, y, 160, 44);
    y += 52;
    sortLabel->setGeometry(x, y, 140, 36);
    // Four columns of 170: the buttons start at 160, 330, 500 and 670, and the last ends at 836.
    for (int i = 1; i <= 4; ++i)
        sort->button(i)->setGeometry(x + 144 + (i - 1) * 170, y, 166, 36);
    y += 44;
    paperLabel->setGeometry(x, y, 140, 36);
    for (int i = 1; i <= 6; ++i) {
        const int row = y + (i - 1) * 38;
        paper->button(i)->setGeometry(x + 144, row, 290, 36);
        // There are five notes for six formats; without this limit the sixth row would read past
        // the end of the array.
        if (i <= 5) {
            auto* note = new QLabel(core::text(*notes[i - 1]), this);
            note->setObjectName(QStringLiteral("note%1").arg(i));
            note->setGeometry(x + 440, row, 500, 36);
        }
    }
    // Six rows of 38 and a gap of 8 move y down by 236. A seventh paper format changes the 6 here
    // and in the loop.
    y += 6 * 38 + 8;
    keyboardImage->setGeometry(x, y, 68, 48);
    helpImage->setGeometry(x + 72, y, 68, 48);
    y += 56;
    // The toolbar's own size hint sets its height, and the window's height follows from it.
    toolbar->setGeometry(x, y, width - 32, toolbar->sizeHint().height());
    y += toolbar->sizeHint().height() + 12;
    setFixedSize(width, y);
    if (members->layout())
        members->layout()->activate();
    members->applyStartValues();

    connectRangePickers(this, members, ctmFrom, ctmTo, "seekctm", kMemberWidth);
    // Runs after the ranges, text boxes and toolbar exist, as findChildren() sees only what has
    // been created.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    connect(helpImage, &QToolButton::clicked, this,
            [this, title] { framework::openForm(QStringLiteral("ebook"), {title}, this); });
    connect(keyboardImage, &QToolButton::clicked, this, [this] {
        if (!lastInput_)
            return;
        if (const auto answer = input::kvkeyboard(lastInput_->text().trimmed(), false, this))
            lastInput_->setText(answer->toString());
    });
    // The toolbar calls this for its output, with the mode in the request. The fields are read at
    // that moment, and a failed lookup check ends the run before a filter is built.
    toolbar->setReportRoutine([this](framework::Prtseter&, const framework::ReportRequest& r) {
        if (!framework::checkFocusedLookup())
            return;
        MailLabelFilters f;
        f.ctmFrom = members->xbeginno()->text();
        f.ctmTo = members->xendno()->text();
        f.address = address->text();
        f.areaFrom = areaFrom->text();
        f.areaTo = areaTo->text();
        // The button ids are the numbers the print run receives: sort 1 to 4 and paper 1 to 6, in
        // the order of the option lists above.
        f.sort = sort->checkedId();
        f.paper = paper->checkedId();
        runMailLabels(session(), f, int(r.mode), this);
    });
    start(args);
    // Row 11 holds this form's rights, with the same places as in the barcode forms: 0 at place 6
    // hides prtbtn, 0 at place 7 hides prgsetbtn.
    pUserright = core::formOwnRights({11, args.size() >= 2, true});
    applyRights();
    if (pUserright.mid(5, 1) == u"0")
        toolbar->prtbtn->setVisible(false);
    if (pUserright.mid(6, 1) == u"0")
        toolbar->prgsetbtn->setVisible(false);
}

// Keeps the field for the on-screen keyboard, in the same way as the barcode forms' filter.
bool Plabelc::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QLineEdit*>(watched))
            lastInput_ = w;
    return Stdforms::eventFilter(watched, e);
}

// The adjust window below gets two lists matched by position, the targets and their captions. A
// new paper format needs an entry at the same place in both, and one in the paper options of
// Plabelc.
void registerLabelForms()
{
    registerLabelGrids();
    framework::registerFormClass<Plabelctm>(QStringLiteral("plabelctm"));
    framework::registerFormClass<Plabelg2>(QStringLiteral("plabelg2"));
    framework::registerFormClass<Plabelc>(QStringLiteral("plabelc"));
    // The Report choice opens each paper format's layout; the label printer's format its
    // program, the one the print run runs.
    input::registerAdjustWindow(
        {QStringLiteral("scr_plabelc"),
         true,
         {mailLabelLayout(1), mailLabelLayout(2), mailLabelLayout(3), mailLabelLayout(4),
          mailLabelLayout(5), QStringLiteral("prg:plabelcset")},
         {core::text(labelmsg::adjust1), core::text(labelmsg::adjust2),
          core::text(labelmsg::adjust3), core::text(labelmsg::adjust4),
          core::text(labelmsg::adjust5), core::text(labelmsg::paper6)}});
}

} // namespace memberpos::reports
