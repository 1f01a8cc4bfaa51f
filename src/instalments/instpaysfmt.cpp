/*
 * Finds instalment plans and answers with one plan number in pkeyvalue. The dialog collects its
 * criteria by typing or through pickInto, and search turns them into an answer: a plan number as
 * it stands, otherwise the outcome of findPlans. Goods and member codes narrow the rows in SQL,
 * while the card number is compared in memory, because clearCardData must open the stored value
 * first. Several hits are copied into a temporary table that the list picker reads. The pickers
 * are opened by name, so registerInstpaySearch has to run before the dialog is used.
 */
#include "instalments/instpaysfmt.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "instalments/card_data.h"
#include "instalments/messages.h"
#include "platform/db/createdbf.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::instalments {

namespace {

constexpr int kGoodnoWidth = 20;
constexpr int kCtmnoWidth = 10;
constexpr int kCardnoWidth = 16;

// The condition of one code criterion of a field `width` wide: a value that carries blanks
// after it, or fills the field, names the code alone; any other value the codes that begin
// with it.
void codeCondition(const char* field, int width, const QString& entered, std::string& where,
                   std::vector<db::Value>& params)
{
    // A blank criterion adds neither text nor parameter and so restricts nothing.
    if (entered.trimmed().isEmpty())
        return;
    // The length lost by trimming tells an exact code from a prefix. For goodno, "A01" becomes
    // substr(i.goodno, 1, 3) = ? and also finds A012, while "A01" followed by blanks becomes
    // i.goodno = ? and finds A01 alone.
    const QString code = core::rightTrimmed(entered);
    where += where.empty() ? " WHERE " : " AND ";
    // Fullness is measured in Big5 width, where a Chinese character takes two places: five of them
    // already fill the ten places of ctmno and count as a complete code.
    if (code.size() < entered.size() || int(text::big5Width(code.toStdString())) >= width) {
        where += std::string("i.") + field + " = ?";
        // Each placeholder gets its value in the same step, which keeps the parameters in the
        // order of the question marks over both calls.
        params.emplace_back(code.toStdString());
    } else {
        // The length is a number of ours, written into the text: the engines type a bound
        // length differently.
        where += std::string("substr(i.") + field + ", 1, " + std::to_string(code.size()) + ") = ?";
        params.emplace_back(code.toStdString());
    }
}

} // namespace

// Compares the leading part that both values have. Padding the stored value makes a trailing blank
// in the entry count: with 1234 stored and width 16, "12" and "1234 " match, but "12345" fails on
// the blank in the fifth place. An empty entry compares zero characters and matches everything, so
// findPlans tests for a blank criterion before it calls.
bool meetsEntered(const QString& stored, const QString& entered, int width)
{
    // leftJustified does not cut a value longer than width; the minimum below then works with the
    // real length.
    const QString padded = stored.leftJustified(width, QLatin1Char(' '));
    const int n = std::min<int>(int(padded.size()), int(entered.size()));
    return padded.left(n) == entered.left(n);
}

// Builds one query from the two codes, then sifts its rows by card number. Without any criterion
// the WHERE clause stays empty and the numbers of all plans come back.
QStringList findPlans(db::Connection& connection, const PlanCriteria& criteria)
{
    std::string where;
    std::vector<db::Value> params;
    codeCondition("goodno", kGoodnoWidth, criteria.goodno, where, params);
    codeCondition("ctmno", kCtmnoWidth, criteria.ctmno, where, params);
    // Decided before the loop, so that card data is opened only when a card number was entered.
    const bool byCard = !criteria.cardno.trimmed().isEmpty();
    QStringList out;
    // Field names, lengths and placeholders make up the SQL text; the entered codes travel as
    // parameters. The order by tradeno carries through to the result, because the loop only skips
    // rows.
    auto rows = connection.query(
        "SELECT i.tradeno, i.cardno FROM instpay i" + where + " ORDER BY i.tradeno", params);
    while (rows->next()) {
        if (byCard &&
            !meetsEntered(clearCardData(QString::fromStdString(db::asText(rows->value(1)))),
                          criteria.cardno, kCardnoWidth))
            continue;
        out << QString::fromStdString(db::asText(rows->value(0)));
    }
    return out;
}

// Describes the picker over the view instpay_sv. Two columns name no field: their text is computed
// from the row, the name by a member lookup and the card by opening and masking the stored value.
framework::PickerSpec seekinstSpec()
{
    framework::PickerSpec s =
        framework::pickerSpec(QStringLiteral("seekinst"), QStringLiteral("員工選擇視窗"),
                              QStringLiteral("刷卡分期資料選擇"), framework::PickerFamily::Seek,
                              framework::PickerChoice::Tap);
    s.viewName = QStringLiteral("instpay_sv");
    framework::PickColumn number{QStringLiteral("tradeno"), QStringLiteral("分期單號"), 120};
    framework::PickColumn member{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 120};
    member.forwards = true;
    framework::PickColumn name{QString(), QStringLiteral("會員名稱"), 200};
    name.forwards = true;
    // The row is all this function receives, so it goes to the default connection for the lookup.
    // A row without a member code skips the query and shows a blank name.
    name.compute = [](const framework::PickRow& row) {
        const QString code = row.text("ctmno");
        if (code.isEmpty())
            return QString();
        return QString::fromStdString(
                   db::asText(db::getfldname(db::defaultConnection(), db::Value{code.toStdString()},
                                             "ctm", "ctmno", "ctmname")))
            .trimmed();
    };
    framework::PickColumn card{QString(), QStringLiteral("卡　號"), 180};
    card.forwards = true;
    // Opening comes before masking, because the stored value is not the clear number; only the
    // masked result reaches the list.
    card.compute = [](const framework::PickRow& row) {
        return maskCardNumber(clearCardData(row.text("cardno")));
    };
    number.forwards = true;
    // The columns are copied here, so their properties, including the late forwards of number,
    // have to be set above this line.
    s.columns = {number, member, name, card};
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.size = QSize(680, 520);
    return s;
}

// Describes the picker over the temporary table that search fills. The column names are the field
// names of that table, so a change to one needs the same change in the other. The member name is
// an ordinary field here, since search has already joined it in.
framework::PickerSpec lookinstSpec()
{
    framework::PickerSpec s =
        framework::pickerSpec(QStringLiteral("lookinst"), QStringLiteral("員工選擇視窗"),
                              QStringLiteral("刷卡分期資料選擇"), framework::PickerFamily::Look,
                              framework::PickerChoice::Tap);
    framework::PickColumn number{QStringLiteral("tradeno"), QStringLiteral("分期單號"), 120};
    number.forwards = true;
    framework::PickColumn member{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 120};
    member.forwards = true;
    framework::PickColumn name{QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 200};
    name.forwards = true;
    // The list holds the card numbers masked already.
    framework::PickColumn card{QStringLiteral("cardno"), QStringLiteral("卡　號"), 180};
    card.forwards = true;
    s.columns = {number, member, name, card};
    s.doubleClickChooses = true;
    // Equals the ten places tradeno has in the temporary table.
    s.resultWidth = 10;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.size = QSize(680, 520);
    return s;
}

// Builds the boxes, then the buttons that act on them, and starts the form once everything exists.
// The arguments are not used, so the dialog opens without presets.
Instpaysfmt::Instpaysfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("instpaysfmt"), parent)
{
    (void)args;
    setWindowTitle(QStringLiteral("尖峰時段查詢處理"));
    setPcondflag(framework::kEditing);
    constexpr int width = 620;
    auto* top = new QVBoxLayout(this);
    top->addWidget(
        touchkit::touchDialogTitle(this, QStringLiteral("刷卡分期查詢視窗"), width - 32));
    tradeno = touchkit::keyField(this, "fgetkey1", QStringLiteral("分期單號"), "instpay", "tradeno",
                                 "instpayn", "seekinst", 10);
    // findPlans passes the same width constants to codeCondition; box and condition must agree on
    // when a code fills its field.
    goodno = touchkit::keyField(this, "goodno", QStringLiteral("品項代號"), "goods", "goodno",
                                "goodn", "seekgood", kGoodnoWidth);
    ctmno = touchkit::keyField(this, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn",
                               "seekctm", kCtmnoWidth);
    cardno = touchkit::queryBox(this, "cardno", QStringLiteral("卡    號"), kCardnoWidth, false);
    tradenoSearch = touchkit::image(this, "tradenosearch", "search2.png", msg::pick);
    goodnoSearch = touchkit::image(this, "goodnosearch", "search2.png", msg::pick);
    ctmnoSearch = touchkit::image(this, "ctmnosearch", "search2.png", msg::pick);
    auto* grid = new QGridLayout;
    int row = 0;
    // The card number has no picker, so its pair holds a null image and the second column stays
    // empty in that row.
    for (auto [field, image] : {std::pair<QWidget*, QWidget*>{tradeno, tradenoSearch},
                                {goodno, goodnoSearch},
                                {ctmno, ctmnoSearch},
                                {cardno, nullptr}}) {
        field->setMinimumHeight(40);
        grid->addWidget(field, row, 0);
        if (image) {
            image->setFixedSize(48, 40);
            grid->addWidget(image, row, 1);
        }
        ++row;
    }
    top->addLayout(grid);
    // eventFilter sees the focus only of boxes registered here; one left out could not become the
    // target of the on-screen keyboard.
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(tradeno->text1()), static_cast<QLineEdit*>(goodno->text1()),
          static_cast<QLineEdit*>(ctmno->text1()), static_cast<QLineEdit*>(cardno->text1())})
        box->installEventFilter(this);
    connect(tradenoSearch, &QToolButton::clicked, this, [this] {
        pickInto(tradeno, QStringLiteral("seekinst"), {QString(), 5, 20});
    });
    connect(goodnoSearch, &QToolButton::clicked, this, [this] {
        pickInto(goodno, QStringLiteral("seekgood"), {QString(), 5, 20});
    });
    connect(ctmnoSearch, &QToolButton::clicked, this,
            [this] { pickInto(ctmno, QStringLiteral("ctmsfmt"), {}); });

    keyboardImage = touchkit::image(this, "keyboardimage", "keyboard.jpg", msg::keyboard);
    okImage = touchkit::image(this, "okimage", "ok.png", msg::ok);
    cancelImage = touchkit::image(this, "cancelimage", "del.png", msg::cancel);
    for (input::PictureButton* b : {keyboardImage, okImage, cancelImage})
        b->setFixedSize(80, 56);
    touchkit::addDialogFoot(top, keyboardImage, okImage, cancelImage);
    connect(keyboardImage, &QToolButton::clicked, this, [this] {
        // Null until a box has had the focus; the button then does nothing.
        if (lastInput_)
            input::keyboardInto(lastInput_);
    });
    connect(okImage, &QToolButton::clicked, this, [this] { search(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] {
        pkeyvalue.clear();
        reject();
    });
    // The height is worked out after the layout is filled, with 360 as the least.
    setFixedSize(width, std::max(360, sizeHint().height()));
    start({});
    tradeno->text1()->setFocus();
}

// Remembers the box that last gained the focus, because pressing the keyboard button can take the
// focus away before its handler runs. The event still goes on to the base class.
bool Instpaysfmt::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            lastInput_ = box;
    return Stdforms::eventFilter(watched, e);
}

// Opens a picker by name and puts its answer into the field. No answer, a blank one or kNoShow
// leaves the old text alone, and the focus goes to the field either way.
void Instpaysfmt::pickInto(framework::Fgetkey* field, const QString& form, const QVariantList& args)
{
    const std::optional<QString> answer = framework::openForm(form, args, this);
    // A picked value keeps the blanks that fill it to its field's width: it names that
    // code alone.
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        field->setText(*answer);
    field->text1()->setFocus();
}

// A plan number ends the search at once, even when other boxes are filled; otherwise the number of
// hits decides between message, direct answer and list. The dialog is also accepted when nothing
// was found, so a caller has to look at pkeyvalue and not just at the dialog's result.
void Instpaysfmt::search()
{
    // A failed lookup check keeps the dialog open and leaves pkeyvalue untouched.
    if (!framework::checkFocusedLookup())
        return;
    const QString number = core::rightTrimmed(tradeno->text());
    if (!number.trimmed().isEmpty()) {
        pkeyvalue = number;
        accept();
        return;
    }
    db::Connection& c = session().connection();
    // The texts go in untrimmed, because trailing blanks mark an exact code.
    const QStringList found =
        findPlans(c, PlanCriteria{goodno->text(), ctmno->text(), cardno->text()});
    // An answer left from before must not survive into the case where nothing is found, which sets
    // none.
    pkeyvalue.clear();
    if (found.isEmpty()) {
        core::msgbox(core::text(msg::nothingFound));
    } else if (found.size() == 1) {
        pkeyvalue = found.front();
    } else {
        // The list of the plans found, card numbers masked.
        db::Session& s = session();
        const std::vector<db::FieldDef> fields = {
            db::parseFieldDefinition("tradeno C(10)"), db::parseFieldDefinition("ctmno C(10)"),
            db::parseFieldDefinition("ctmname C(50)"), db::parseFieldDefinition("cardno C(16)")};
        // The insert, the picker and the close below all use the name returned here, not the one
        // asked for.
        const std::string list =
            s.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), fields);
        // An identifier cannot be bound as a parameter, so the table name is quoted into the text.
        // The statement is prepared once and run for each plan.
        auto insert = c.prepare("INSERT INTO " + c.dialect().quoteIdent(list) +
                                " (tradeno, ctmno, ctmname, cardno) VALUES (?, ?, ?, ?)");
        for (const QString& t : found) {
            // The left join keeps a plan whose member record is missing and coalesce gives it an
            // empty name; an inner join would drop it from the list.
            auto r = c.query("SELECT i.ctmno, coalesce(m.ctmname, ''), i.cardno FROM instpay i "
                             "LEFT JOIN ctm m ON m.ctmno = i.ctmno WHERE i.tradeno = ?",
                             {t.toStdString()});
            // A plan deleted since findPlans read it is left out.
            if (!r->next())
                continue;
            insert->exec(
                {t.toStdString(), r->value(0), r->value(1),
                 maskCardNumber(clearCardData(QString::fromStdString(db::asText(r->value(2)))))
                     .toStdString()});
        }
        // The picker reads the table while it is open, so the close has to wait until the answer
        // is in.
        pkeyvalue = framework::answerOf(
            framework::openForm(QStringLiteral("lookinst"), {QString::fromStdString(list)}, this));
        // The answer is already held here; a failure to remove the temporary table must not cost
        // the user the choice.
        try {
            s.close(list);
        } catch (...) {
        }
    }
    accept();
}

// These names are the ones passed to openForm by pickInto and search, so both sides have to change
// together.
void registerInstpaySearch()
{
    framework::registerPickerForm(seekinstSpec());
    framework::registerPickerForm(lookinstSpec());
    framework::registerFormClass<Instpaysfmt>(QStringLiteral("instpaysfmt"));
}

} // namespace memberpos::instalments
