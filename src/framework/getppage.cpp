/*
 * Asks which pages to print and turns the answer into a PageScope. The dialog leaves its answer in
 * pkeyvalue: "ALL", a range such as "1-20", "NOPRT" after cancelling, or an empty text when the
 * title bar closes it. askPrintPages opens the dialog by the name that registerGetppage registers,
 * then reads the answer by the toolbar's or the previewer's rules. getppage runs the dialog
 * directly and returns the answer as text.
 */
#include "framework/getppage.h"

#include "framework/formregistry.h"
#include "framework/messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace memberpos::framework {

namespace {

// Eleven blanks fill the mask "00000-00000": five digits, the dash and five digits.
const QString kBlankRange = QString(11, u' ');

// The leading number of a text, as a page number is read: digits after optional
// blanks; none reads 0.
int leadingNumber(const QString& s)
{
    // " 12a" reads 12; "" and "a" leave no digits, and toInt of an empty text is 0. Both page
    // scope functions use that 0 for a missing end.
    const QString t = s.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return t.left(i).toInt();
}

} // namespace

Getppage::Getppage(bool previewer, QWidget* parent) : Stdforms(QStringLiteral("getppage"), parent)
{
    setWindowTitle(core::text(previewer ? msg::pageSelectWindow : msg::pageWindow));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(240, 180);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("oGetPage"));
    panel->setGeometry(0, 0, 240, 180);

    auto* group = new QGroupBox(panel);
    group->setObjectName(QStringLiteral("Optiongroup1"));
    group->setGeometry(12, 8, 216, 40);
    all_ = new QRadioButton(QStringLiteral("全部"), group);
    all_->setObjectName(QStringLiteral("Option1"));
    all_->setGeometry(16, 10, 80, 24);
    pages_ = new QRadioButton(QStringLiteral("頁數"), group);
    pages_->setObjectName(QStringLiteral("Option2"));
    pages_->setGeometry(116, 10, 80, 24);
    all_->setChecked(true);

    auto* label = new QLabel(QStringLiteral("請輸入頁數範圍   [例: 1-20]"), panel);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(12, 54, 216, 22);

    text1_ = new QLineEdit(panel);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(12, 78, 216, 28);
    text1_->setInputMask(QStringLiteral("00000-00000"));
    text1_->setText(kBlankRange);
    // Matches the preset choice of all pages; the range can be typed only after the pages button
    // is clicked.
    text1_->setEnabled(false);

    ok_ = new QPushButton(QStringLiteral("確定列印(&G)"), panel);
    ok_->setObjectName(QStringLiteral("Command1"));
    ok_->setGeometry(12, 120, 102, 44);
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取消列印(&C)"), panel);
    cancel_->setObjectName(QStringLiteral("Command2"));
    cancel_->setGeometry(126, 120, 102, 44);
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Without auto-default the focused cancel button does not take Enter itself; the key goes on
    // to keyPressEvent, which presses the confirm button.
    cancel_->setAutoDefault(false);

    // Only a choice by the user runs this; the preset above does not.
    connect(all_, &QRadioButton::clicked, this, [this] { text1_->setEnabled(false); });
    connect(pages_, &QRadioButton::clicked, this, [this] {
        text1_->setEnabled(true);
        // The four leading blanks put the 1 in the last place of the five-digit first half, in
        // line with the mask.
        text1_->setText(QStringLiteral("    1-100"));
        text1_->setFocus();
        text1_->setCursorPosition(0);
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // displayText includes the mask's dash and blanks, so trimming the preset gives "1-100".
        // The answer is set before accept() because the caller reads it once the dialog has ended.
        pkeyvalue = all_->isChecked() ? QStringLiteral("ALL") : text1_->displayText().trimmed();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        pkeyvalue = QStringLiteral("NOPRT");
        reject();
    });
    // An empty answer is the state the close box leaves behind, and both page scope functions read
    // it as no printing.
    pkeyvalue.clear();
    pxytype = 5; // centred
}

void Getppage::keyPressEvent(QKeyEvent* e)
{
    // Enter confirms and Esc cancels, as on any small question window.
    switch (e->key()) {
    // The keys go through the buttons' clicks so that pkeyvalue is filled in; calling accept()
    // here directly would leave it empty.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok_->click();
        e->accept();
        return;
    case Qt::Key_Escape:
        cancel_->click();
        e->accept();
        return;
    default:
        Stdforms::keyPressEvent(e);
    }
}

void Getppage::closeEvent(QCloseEvent* e)
{
    // The title bar's close box leaves the answer as it was ('').
    e->accept();
    // Past the form base on purpose: it refuses the close box, which here is an answer.
    QDialog::closeEvent(e); // NOLINT(bugprone-parent-virtual-call)
}

QString getppage(QWidget* parent, bool previewer)
{
    Getppage form(previewer, parent);
    form.start();
    form.exec();
    return form.lcPagescope();
}

void registerGetppage()
{
    registerForm(QStringLiteral("getppage"), [](QWidget* parent, const QVariantList& args) {
        // The first argument only picks the window title here; the reading of the answer is chosen
        // in askPrintPages.
        const bool previewer =
            !args.isEmpty() && args.first().toString() == QLatin1String("previewer");
        auto* form = new Getppage(previewer, parent);
        form->start();
        return static_cast<Stdforms*>(form);
    });
}

// Passes the range on as typed: "3-7" gives 3 and 7, "7-3" stays in that order and "5-" gives 5
// and 0. "ALL" has no dash and gives 0 and 0, and so does a range left blank, which arrives as
// "-".
PageScope toolbarPageScope(const QString& answer)
{
    if (answer.isEmpty() || answer == QLatin1String("NOPRT"))
        return {false, 0, 0};
    const qsizetype dash = answer.indexOf(u'-');
    if (dash < 0)
        return {true, 0, 0};
    return {true, leadingNumber(answer.left(dash)), leadingNumber(answer.mid(dash + 1))};
}

// Unlike the toolbar's reading, this one completes and orders a range: "-20" becomes 1 to 20, "5-"
// becomes 5 to 5, "9-4" becomes 4 to 9 and a bare "-" becomes 1 to 1. Only an answer without a
// dash, such as "ALL", keeps 0 and 0.
PageScope previewerPageScope(const QString& answer)
{
    if (answer.isEmpty() || answer == QLatin1String("NOPRT"))
        return {false, 0, 0};
    const qsizetype dash = answer.indexOf(u'-');
    if (dash < 0)
        return {true, 0, 0};
    int from = leadingNumber(answer.left(dash));
    int to = leadingNumber(answer.mid(dash + 1));
    // The start is settled first because a missing end copies it; the other way round, "-" would
    // end with 0 as its last page.
    if (from == 0)
        from = 1;
    if (to == 0)
        to = from;
    if (to < from)
        std::swap(from, to);
    return {true, from, to};
}

PageScope askPrintPages(QWidget* parent, bool previewer)
{
    const QVariantList args =
        previewer ? QVariantList{QStringLiteral("previewer")} : QVariantList{};
    const std::optional<QString> answer = openForm(QStringLiteral("getppage"), args, parent);
    // No answer from openForm counts as a refusal to print, just like an empty text or "NOPRT".
    if (!answer)
        return {false, 0, 0};
    const QString scope = answer->trimmed();
    return previewer ? previewerPageScope(scope) : toolbarPageScope(scope);
}

} // namespace memberpos::framework
