#include "courses/editdetail.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/messages.h"
#include "courses/schclass_form.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/settings_positions.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "platform/db/view.h"
#include "touchkit/dialog_foot.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::courses {

namespace {

framework::Getkey* box(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* g = new framework::Getkey(parent);
    g->setObjectName(QLatin1String(name));
    g->setCaption(caption);
    g->setLabelWidth(90);
    g->text1()->setMaxLength(width);
    return g;
}

} // namespace

Editdetail::Editdetail(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("editdetail"), parent)
{
    setWindowTitle(core::text(msg::editdetailTitle));
    head_ = args.value(0).value<db::View*>();
    lessons_ = args.value(1).value<db::View*>();
    // The editor only ever edits: every field takes typing.
    setPcondflag(framework::kEditing);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);

    auto* title = new QLabel(core::text(msg::editdetailTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));

    datadate = new framework::Stextbox(this);
    datadate->setObjectName(QStringLiteral("datadate"));
    datadate->setValueKind(framework::ValueKind::Date);
    datadate->setMaximumWidth(160);
    btime = box(this, "btime", QStringLiteral("起　　時"), 5);
    etime = box(this, "etime", QStringLiteral("止　　時"), 5);
    goodno = new framework::Fgetkey(this);
    goodno->setObjectName(QStringLiteral("goodno"));
    goodno->setCaption(QStringLiteral("貨品代號"));
    goodno->setLookup(QStringLiteral("goods"), QStringLiteral("goodno"), QStringLiteral("goodn"),
                      QStringLiteral("seekgood"));
    goodno->text1()->setMaxLength(20);
    goodname = new QLabel(this);
    goodname->setObjectName(QStringLiteral("goodname"));
    salesno = new framework::Fgetkey(this);
    salesno->setObjectName(QStringLiteral("salesno"));
    salesno->setCaption(QStringLiteral("員工代號"));
    salesno->setLookup(QStringLiteral("sales"), QStringLiteral("salesno"), QStringLiteral("salesn"),
                       QStringLiteral("seeksales"));
    salesno->text1()->setMaxLength(10);
    salesname = new QLabel(this);
    salesname->setObjectName(QStringLiteral("salesname"));
    croom = box(this, "croom", QStringLiteral("教　　室"), 10);
    croom->setPenablephrase(true);
    rem = box(this, "rem", QStringLiteral("備　　註"), 50);
    rem->setPenablephrase(true);
    overt = box(this, "overt", QStringLiteral("超 票 數"), 6);
    overt->text1()->setValueKind(framework::ValueKind::Number);
    sub = new framework::Chkbox(QStringLiteral("代課"), this);
    sub->setObjectName(QStringLiteral("sub"));
    hdkind = new framework::Chkbox(QStringLiteral("假日"), this);
    hdkind->setObjectName(QStringLiteral("hdkind"));
    early = new framework::Chkbox(QStringLiteral("早貼"), this);
    early->setObjectName(QStringLiteral("early"));
    spp = new framework::Chkbox(QStringLiteral("特殊"), this);
    spp->setObjectName(QStringLiteral("spp"));

    goodsPick = touchkit::dialogPicture(this, "goodspick", "search2.png", QStringLiteral("查詢"));
    staffPick = touchkit::dialogPicture(this, "staffpick", "search2.png", QStringLiteral("查詢"));
    calendarbtn =
        touchkit::dialogPicture(this, "calendarbtn", "calendar.png", QStringLiteral("萬年曆"));
    clearbtn = touchkit::dialogPicture(this, "clearbtn", "clear.jpg", QStringLiteral("清除"));
    okbtn = touchkit::dialogPicture(this, "okbtn", "okbtn.jpg", QStringLiteral("確定"));
    closebtn = touchkit::dialogPicture(this, "closebtn", "exitbtn.jpg", QStringLiteral("關閉"));
    // A captioned key, framed as the other editors' 離　開, so its two spaced characters
    // read as one key beside the pictures.
    exitbtn = new QPushButton(QStringLiteral("離　開"), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    exitbtn->setAutoDefault(false);
    exitbtn->setFocusPolicy(Qt::NoFocus);
    exitbtn->setMinimumSize(110, 48);
    keybtn = touchkit::dialogPicture(this, "keybtn", "keyboard.jpg", QStringLiteral("鍵盤"));
    delLineBtn = touchkit::dialogPicture(this, "dellinebtn", "delline.jpg", QStringLiteral("刪除"));
    copyLineBtn =
        touchkit::dialogPicture(this, "copylinebtn", "copyline.jpg", QStringLiteral("複製"));
    insLineBtn = touchkit::dialogPicture(this, "inslinebtn", "insline.jpg", QStringLiteral("插入"));

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 12, 16, 12);
    top->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto* dateLabel = new QLabel(QStringLiteral("日　　期"), this);
    dateLabel->setMinimumWidth(90);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(datadate);
    dateRow->addWidget(calendarbtn);
    dateRow->addStretch(1);
    grid->addLayout(dateRow, 0, 0, 1, 3);
    grid->addWidget(btime, 1, 0, 1, 2);
    grid->addWidget(etime, 2, 0, 1, 2);
    grid->addWidget(goodno, 3, 0, 1, 2);
    grid->addWidget(goodsPick, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("貨品名稱"), this), 4, 0);
    grid->addWidget(goodname, 4, 1, 1, 2);
    grid->addWidget(salesno, 5, 0, 1, 2);
    grid->addWidget(staffPick, 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("員工名稱"), this), 6, 0);
    grid->addWidget(salesname, 6, 1, 1, 2);
    grid->addWidget(croom, 7, 0, 1, 3);
    grid->addWidget(rem, 8, 0, 1, 3);
    grid->addWidget(overt, 9, 0, 1, 2);
    auto* marksRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(sub), static_cast<QWidget*>(hdkind),
                       static_cast<QWidget*>(early), static_cast<QWidget*>(spp)})
        marksRow->addWidget(w);
    marksRow->addStretch(1);
    grid->addLayout(marksRow, 10, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    const std::pair<QWidget*, int> widths[] = {{btime, 200},   {etime, 200}, {goodno, 380},
                                               {salesno, 380}, {croom, 380}, {rem, 600},
                                               {overt, 200}};
    for (const auto& [w, width] : widths) {
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        w->setMaximumWidth(width);
    }
    top->addLayout(grid);
    top->addStretch(1);
    auto* lineBar = new QHBoxLayout;
    for (QWidget* w : {delLineBtn, copyLineBtn, insLineBtn})
        lineBar->addWidget(w);
    lineBar->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{keybtn, clearbtn, okbtn, closebtn, exitbtn})
        lineBar->addWidget(w);
    top->addLayout(lineBar);

    for (QLineEdit* line : findChildren<QLineEdit*>())
        line->installEventFilter(this);
    connect(goodno->text1(), &QLineEdit::editingFinished, this, [this] { showNames(); });
    connect(salesno->text1(), &QLineEdit::editingFinished, this, [this] { showNames(); });
    connect(goodsPick, &QToolButton::clicked, this, [this] { pickCode(true); });
    connect(staffPick, &QToolButton::clicked, this, [this] { pickCode(false); });
    connect(calendarbtn, &QToolButton::clicked, this, [this] { pickDate(); });
    connect(clearbtn, &QToolButton::clicked, this, [this] { clearLesson(); });
    connect(okbtn, &QToolButton::clicked, this, [this] { newLesson(); });
    connect(closebtn, &QToolButton::clicked, this, [this] { closeEditor(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { closeEditor(); });
    connect(keybtn, &QToolButton::clicked, this, [this] { keyboard(); });
    connect(delLineBtn, &QToolButton::clicked, this, [this] { deleteLesson(); });
    connect(copyLineBtn, &QToolButton::clicked, this, [this] { copyLesson(); });
    connect(insLineBtn, &QToolButton::clicked, this, [this] { insertLesson(); });

    resize(640, 620);
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    start();
    setPcondflag(framework::kEditing);
    load();
}

bool Editdetail::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            target_ = line;
            // An undated lesson takes the business date as soon as its date is entered.
            if (line == datadate && framework::trimBlanks(datadate->text()).isEmpty())
                datadate->setText(core::globals()._xtoday.toString(Qt::ISODate));
        }
    }
    return Stdforms::eventFilter(watched, e);
}

bool Editdetail::leaveFields()
{
    if (!framework::checkFocusedLookup())
        return false;
    store();
    return true;
}

void Editdetail::load()
{
    const bool row = lessons_ && lessons_->hasRow();
    const auto text = [&](const char* f) {
        return row ? framework::trimBlanks(QString::fromStdString(lessons_->text(f))) : QString();
    };
    const auto number = [&](const char* f) { return row ? db::asInt(lessons_->value(f)) : 0; };
    datadate->setText(text("datadate"));
    btime->setText(text("btime"));
    etime->setText(text("etime"));
    goodno->setText(text("goodno"));
    salesno->setText(text("salesno"));
    croom->setText(text("croom"));
    rem->setText(text("rem"));
    overt->setText(QString::number(number("overt")));
    sub->setChecked(number("sub") != 0);
    hdkind->setChecked(number("hdkind") != 0);
    early->setChecked(number("early") != 0);
    spp->setChecked(number("spp") != 0);
    showNames();
}

void Editdetail::store()
{
    if (!lessons_ || !lessons_->hasRow())
        return;
    // Only what differs is written: an untouched lesson stays as it was read.
    const auto setText = [this](const char* f, const QString& v) {
        const std::string s = framework::trimBlanks(v).toStdString();
        if (lessons_->text(f) != s)
            lessons_->setValue(f, db::Value{s}, db::Fit::Cut);
    };
    const auto setNumber = [this](const char* f, std::int64_t v) {
        if (db::asInt(lessons_->value(f)) != v)
            lessons_->setValue(f, db::Value{v});
    };
    const QString d = framework::trimBlanks(datadate->text());
    const QDate date = QDate::fromString(d, Qt::ISODate);
    setText("datadate", date.isValid() ? date.toString(Qt::ISODate) : QString());
    setText("btime", btime->text());
    setText("etime", etime->text());
    setText("goodno", goodno->text());
    setText("salesno", salesno->text());
    setText("croom", croom->text());
    setText("rem", rem->text());
    setNumber("overt", framework::trimBlanks(overt->text()).toLongLong());
    setNumber("sub", sub->isChecked() ? 1 : 0);
    setNumber("hdkind", hdkind->isChecked() ? 1 : 0);
    setNumber("early", early->isChecked() ? 1 : 0);
    setNumber("spp", spp->isChecked() ? 1 : 0);
}

void Editdetail::showNames()
{
    db::Connection& c = lessons_ ? lessons_->connection() : session().connection();
    try {
        goodname->setText(codeName(c, "goods", "goodno", "goodname", goodno->text()));
        salesname->setText(codeName(c, "sales", "salesno", "salesname", salesno->text()));
    } catch (const db::DbError&) {
    }
}

std::int64_t Editdetail::nextKey()
{
    const std::int64_t key = db::asInt(head_->value("imaxno")) + 1;
    head_->setValue("imaxno", db::Value{key});
    return key;
}

void Editdetail::newLesson()
{
    if (!lessons_ || !leaveFields())
        return;
    lessons_->append();
    const std::int64_t key = nextKey();
    lessons_->setValue("pkno", db::Value{key});
    lessons_->setValue("line_no", db::Value{text::Decimal(int(key))});
    load();
}

void Editdetail::deleteLesson()
{
    if (!lessons_ || !leaveFields() || !lessons_->hasRow())
        return;
    lessons_->remove();
    if (core::markChar(core::marks::renumber_lines) == QLatin1Char('0')) {
        const int n = lessons_->rowCount();
        for (int i = 0; i < n; ++i)
            if (lessons_->moveTo(i) &&
                db::asDecimal(lessons_->value("line_no")) != text::Decimal(i + 1))
                lessons_->setValue("line_no", db::Value{text::Decimal(i + 1)});
    }
    if (lessons_->rowCount() > 0)
        lessons_->first();
    accept();
}

void Editdetail::copyLesson()
{
    if (!lessons_ || !leaveFields() || !lessons_->hasRow())
        return;
    const std::vector<db::Value> values = lessons_->currentValues();
    const std::int64_t key = nextKey();
    const int n = lessons_->rowCount();
    const text::Decimal last =
        n > 0 ? db::asDecimal(lessons_->valueAt(n - 1, lessons_->fieldIndex("line_no")))
              : text::Decimal();
    lessons_->append();
    for (int f = 0; f < lessons_->fieldCount(); ++f)
        lessons_->setValue(f, values[std::size_t(f)], db::Fit::Cut);
    lessons_->setValue("pkno", db::Value{key});
    lessons_->setValue("line_no", db::Value{last + text::Decimal(1)}, db::Fit::Cut);
    load();
}

void Editdetail::insertLesson()
{
    if (!lessons_ || !leaveFields() || !lessons_->hasRow())
        return;
    const int pos = lessons_->position();
    const int n = lessons_->rowCount();
    const int fields = lessons_->fieldCount();
    // The lessons after the current one go out and come back after the blank one, so the
    // list stands in its new order (their keys stay theirs).
    std::vector<std::vector<db::Value>> after;
    for (int i = pos + 1; i < n; ++i) {
        std::vector<db::Value> row;
        row.reserve(std::size_t(fields));
        for (int f = 0; f < fields; ++f)
            row.push_back(lessons_->valueAt(i, f));
        after.push_back(std::move(row));
    }
    if (!after.empty()) {
        lessons_->moveTo(pos + 1);
        for (std::size_t i = 0; i < after.size(); ++i)
            lessons_->remove();
    }
    lessons_->append();
    const int blank = lessons_->position();
    for (const std::vector<db::Value>& row : after) {
        lessons_->append();
        for (int f = 0; f < fields; ++f)
            lessons_->setValue(f, row[std::size_t(f)], db::Fit::Cut);
    }
    const int total = lessons_->rowCount();
    for (int i = 0; i < total; ++i)
        if (lessons_->moveTo(i) &&
            db::asDecimal(lessons_->value("line_no")) != text::Decimal(i + 1))
            lessons_->setValue("line_no", db::Value{text::Decimal(i + 1)});
    lessons_->moveTo(blank);
    lessons_->setValue("pkno", db::Value{nextKey()});
    load();
}

void Editdetail::clearLesson()
{
    for (QLineEdit* line :
         {static_cast<QLineEdit*>(datadate), static_cast<QLineEdit*>(btime->text1()),
          static_cast<QLineEdit*>(etime->text1()), static_cast<QLineEdit*>(goodno->text1()),
          static_cast<QLineEdit*>(salesno->text1()), static_cast<QLineEdit*>(croom->text1()),
          static_cast<QLineEdit*>(rem->text1())})
        line->clear();
    overt->setText(QStringLiteral("0"));
    for (framework::Chkbox* c : {sub, hdkind, early, spp})
        c->setChecked(false);
    store();
    showNames();
}

void Editdetail::closeEditor()
{
    if (!leaveFields())
        return;
    accept();
}

void Editdetail::pickCode(bool goods)
{
    framework::Fgetkey* field = goods ? goodno : salesno;
    const std::optional<QString> answer =
        framework::openForm(goods ? QStringLiteral("seekgood") : QStringLiteral("seeksales"),
                            {QString(goods ? 20 : 10, QLatin1Char(' ')), 5, 20}, this);
    if (answer && !framework::trimBlanks(*answer).isEmpty() &&
        framework::trimBlanks(*answer) != framework::kNoShow) {
        field->setText(framework::trimBlanks(*answer));
        store();
        showNames();
    }
    field->text1()->setFocus(Qt::OtherFocusReason);
}

void Editdetail::pickDate()
{
    const QDate shown = QDate::fromString(framework::trimBlanks(datadate->text()), Qt::ISODate);
    const QDate chosen = input::pickDate(shown, this);
    if (chosen.isValid())
        datadate->setText(chosen.toString(Qt::ISODate));
    store();
}

void Editdetail::keyboard()
{
    QLineEdit* line = target_;
    if (!line)
        return;
    const QChar type = line == overt->text1() ? QLatin1Char('N') : QLatin1Char('C');
    if (input::keyboardInto(line, type))
        store();
}

void registerEditdetail()
{
    framework::registerFormClass<Editdetail>(QStringLiteral("editdetail"));
}

} // namespace memberpos::courses
