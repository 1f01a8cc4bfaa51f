/*
 * Runs a modal dialog that asks for the file name and page range of an export and leaves the
 * answers in the caller's Cusoptions. The constructor fills the controls from those options and
 * may already change cTarget; accept() then stores the page range and the file name. Cancelling
 * empties coutputfile, and since frmoptions() returns nothing, that empty name is how the caller
 * learns that no export is wanted.
 */
#include "framework/exportoptions.h"

#include "framework/messages.h"
#include "framework/stdforms.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace memberpos::framework {

namespace {

// One export format: the label shown in the list and the code that is matched against cTarget.
struct Row {
    const char* text;
    const char* code;
    bool setsBack; // the row writes its code back into cTarget
};
// The order matters: a row's position is also its index in the combo box, and the first row is the
// fallback for a code that matches none.
constexpr Row kRows[] = {
    {"Excel", "XLS", true}, {"HTML", "HTML", true},    {"PDF", "PDF", true},
    {"Word", "DOC", true},  {"XFF File", "XFF", true}, {"XML File", "XML", true},
    {"TXT", "TXT", false},  {"TIF", "TIF", false},     {"JPG", "JPG", false},
};

} // namespace

// Cancelling doesn't undo what happens to cTarget here, because the code is set back before the
// user has answered.
Frmoptions::Frmoptions(Cusoptions& options, const QString& hint, QWidget* parent)
    : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("frmoptions"));
    setWindowTitle(core::text(msg::exportTitle));
    // No close box: the dialog ends through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("cboformat"));
    for (const Row& r : kRows)
        format_->addItem(QString::fromLatin1(r.text), QString::fromLatin1(r.code));
    // The user sees the format but can't change it; it is decided by the cTarget the caller passes
    // in.
    format_->setEnabled(false);
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("txtfile"));
    all_ = new QRadioButton(QStringLiteral("全部"), this);
    all_->setObjectName(QStringLiteral("option1"));
    pages_ = new QRadioButton(QStringLiteral("頁次:"), this);
    pages_->setObjectName(QStringLiteral("option2"));
    auto* group = new QButtonGroup(this);
    group->addButton(all_, 1);
    group->addButton(pages_, 2);
    range_ = new QLineEdit(this);
    range_->setObjectName(QStringLiteral("txtpages"));
    // Up to three digits on each side, none of them required, so "5-9" is accepted as well as
    // "005-009". The dash belongs to the mask and stays in the text.
    range_->setInputMask(QStringLiteral("000-000"));
    range_->setEnabled(false);
    range_->setFixedWidth(90);
    hint_ = new QLabel(hint, this);
    hint_->setObjectName(QStringLiteral("lblhint"));
    hint_->setWordWrap(true);
    hint_->setMinimumWidth(360);
    ok_ = new QPushButton(core::text(msg::exportGenerate), this);
    ok_->setObjectName(QStringLiteral("cmdok"));
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_ = new QPushButton(core::text(msg::exportCancel), this);
    cancel_->setObjectName(QStringLiteral("cmdcancel"));
    // Keeps cmdok the default button when the focus moves here.
    cancel_->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(core::text(msg::exportFormat), this), 0, 0);
    grid->addWidget(format_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(core::text(msg::exportFileName), this), 1, 0);
    grid->addWidget(file_, 1, 1, 1, 2);
    auto* allRow = new QHBoxLayout;
    allRow->addWidget(all_);
    allRow->addStretch();
    grid->addLayout(allRow, 2, 1, 1, 2);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(pages_);
    pagesRow->addWidget(range_);
    pagesRow->addStretch();
    grid->addLayout(pagesRow, 3, 1, 1, 2);
    auto* rangeLabel = new QLabel(QStringLiteral("請輸入頁次範圍,且以一分開(如 5-9)"), this);
    grid->addWidget(rangeLabel, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(hint_);
    v->addLayout(buttons);

    connect(all_, &QRadioButton::clicked, this, [this] { range_->setEnabled(false); });
    connect(pages_, &QRadioButton::clicked, this, [this] { range_->setEnabled(true); });
    connect(ok_, &QPushButton::clicked, this, &Frmoptions::accept);
    connect(cancel_, &QPushButton::clicked, this, &Frmoptions::reject);

    // The row of the code (row 1 for any other code); rows 1 to 6 set the code back.
    int row = 0;
    // The comparison is exact, including case: "PDF" selects the third row, while "pdf" matches
    // nothing and ends up as "XLS".
    for (int i = 0; i < int(std::size(kRows)); ++i)
        if (options_.cTarget == QLatin1String(kRows[i].code))
            row = i;
    format_->setCurrentIndex(row);
    if (kRows[row].setsBack)
        options_.cTarget = QString::fromLatin1(kRows[row].code);
    // Must follow the step above, since cTarget becomes the extension. The folder and the last
    // suffix are dropped: "out/sales.v2.tmp" with "PDF" is shown as "sales.v2.PDF".
    file_->setText(QFileInfo(options_.coutputfile).completeBaseName() + u'.' + options_.cTarget);
    if (options_.cPagescope.isEmpty()) {
        all_->setChecked(true);
    } else {
        pages_->setChecked(true);
        range_->setText(options_.cPagescope);
    }
    file_->setFocus();
}

void Frmoptions::accept()
{
    // An empty scope stands for all pages, the same convention the constructor reads, so options
    // passed in again bring back the earlier choice.
    options_.cPagescope = all_->isChecked() ? QString() : range_->text();
    // Taken as typed, without a check; a name left empty reads like a cancel to the caller.
    options_.coutputfile = file_->text();
    QDialog::accept();
}

void Frmoptions::reject()
{
    // Cleared before the dialog ends, so a name that was passed in can't be mistaken for a
    // confirmed one.
    options_.coutputfile.clear();
    QDialog::reject();
}

void Frmoptions::closeEvent(QCloseEvent* e)
{
    // A window closed from outside counts as a cancel.
    options_.coutputfile.clear();
    QDialog::closeEvent(e);
}

// Blocks until the dialog is closed. The result of exec() is not passed on, so callers test
// coutputfile.
void frmoptions(Cusoptions& options, const QString& hint, QWidget* parent)
{
    Frmoptions dialog(options, hint, parent);
    dialog.exec();
}

} // namespace memberpos::framework
