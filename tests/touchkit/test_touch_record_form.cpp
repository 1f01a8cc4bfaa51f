// Where the touch record forms put their controls: the columns of boxes with their captions,
// pictures and boxes over several rows at every touch layout's width, and a small record
// form over the temporary cards sized to the touch layout in use and driven through its
// picture toolbar on both engines.
#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/view.h"
#include "support/forms.h"
#include "support/store.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_record_form.h"
#include "touchkit/touchform.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace memberpos;
using touchkit::FormColumns;

namespace {

// ------------------------------------------------------------------ the columns

// Where `w` lies inside `form`.
QRect inForm(const QWidget* w, const QWidget* form)
{
    return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

struct ColumnsCase {
    const char* name;
    std::function<FormColumns(int width)> make;
    int columns;
    // The captioned box the forms of those columns place.
    std::function<framework::Getkey*(QWidget* form)> box;
};

framework::Getkey* compactBox(QWidget* form)
{
    return touchkit::formBox(form, "box", QStringLiteral("卡    號"), 10);
}

framework::Getkey* touchBox(QWidget* form)
{
    return touchkit::queryBox(form, "box", QStringLiteral("卡    號"), 10, false);
}

const ColumnsCase kColumnsCases[] = {
    {"compact, two columns",
     [](int width) { return FormColumns(touchkit::kCompactColumns, width, 2, 70, 46); }, 2,
     compactBox},
    {"compact, three columns",
     [](int width) { return FormColumns(touchkit::kCompactColumns, width, 3, 70, 46); }, 3,
     compactBox},
    {"touch columns", [](int width) { return touchkit::TouchColumns(width, 70, 50); }, 2, touchBox},
};

// One column's widgets, placed.
struct ColumnWidgets {
    framework::Getkey* full;    // a box filling its column after its caption
    framework::Getkey* shorter; // one leaving room for
    QLabel* picture;            // the picture after it
    QLabel* caption;            // a caption of its own, 6 below its row's top
    QWidget* memo;              // a box down over three rows
};

// In every column at every layout's width: a captioned box filling its column ends at the
// column's end; a shorter box leaves room for the picture after it, which stands a gap after
// the box and ends at the column's end; a box over three rows ends with the third row; a
// caption of its own stands at the left of its row. The columns stand a margin apart and
// the last one ends a margin (give or take the rounding) from the right edge.
TEST(FormColumns, RowsPicturesAndBoxesStayInsideTheirColumns)
{
    for (const ColumnsCase& c : kColumnsCases) {
        for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(layout.width));
            const FormColumns cols = c.make(layout.width);
            const touchkit::ColumnMeasures& m = cols.m;
            const int lastEnd = cols.x(c.columns - 1) + cols.colW;
            EXPECT_EQ(cols.x(0), m.margin);
            EXPECT_LE(lastEnd, layout.width - m.margin);
            EXPECT_GT(lastEnd, layout.width - m.margin - c.columns);

            QWidget form;
            form.resize(layout.size());
            std::vector<ColumnWidgets> placed;
            for (int column = 0; column < c.columns; ++column) {
                const int x = cols.x(column);
                ColumnWidgets w{c.box(&form), c.box(&form), new QLabel(&form), new QLabel(&form),
                                new QWidget(&form)};
                cols.at(w.full, x, 0, cols.fullBox());
                cols.at(w.shorter, x, 1, cols.boxBeforeImage());
                cols.imageAfter(w.picture, x, 1, cols.boxBeforeImage());
                cols.caption(w.caption, x, 2, 6);
                cols.inBox(w.memo, x, 2, cols.fullBox(), 3);
                placed.push_back(w);
            }
            form.show();
            QApplication::processEvents();

            for (int column = 0; column < c.columns; ++column) {
                SCOPED_TRACE(column);
                const ColumnWidgets& w = placed[std::size_t(column)];
                const int x = cols.x(column);
                const int columnEnd = x + cols.colW;
                if (column > 0) {
                    EXPECT_EQ(x, cols.x(column - 1) + cols.colW + m.margin);
                }
                EXPECT_EQ(inForm(w.full, &form), QRect(x, cols.y(0), cols.colW, m.rowHeight));
                EXPECT_EQ(inForm(w.full->text1(), &form).right() + 1, columnEnd);
                const QRect box = inForm(w.shorter->text1(), &form);
                EXPECT_EQ(box.top(), cols.y(1));
                EXPECT_EQ(box.height(), m.rowHeight);
                const QRect pic = inForm(w.picture, &form);
                EXPECT_EQ(pic.left(), box.right() + 1 + m.gap) << "a gap after its box";
                EXPECT_EQ(pic.right() + 1, columnEnd);
                EXPECT_EQ(pic.top(), cols.y(1));
                EXPECT_EQ(pic.height(), m.rowHeight);
                EXPECT_EQ(inForm(w.caption, &form), QRect(x, cols.y(2) + 6, m.label, m.rowHeight));
                const QRect over = inForm(w.memo, &form);
                EXPECT_EQ(over.left(), cols.boxX(x));
                EXPECT_EQ(over.right() + 1, columnEnd);
                EXPECT_EQ(over.top(), cols.y(2));
                EXPECT_EQ(over.bottom() + 1, cols.y(4) + m.rowHeight);
            }
        }
    }
}

// ------------------------------------------------------------------ a record form

constexpr core::Message kCardTitle{"臨時卡樣本", "Sample temporary cards"};

// The temporary cards kept the way the kit's record forms keep their rows: the table
// opened row-buffered, the boxes bound by their names, a calendar picture that acts only
// while adding or editing, another picture of its own on the function bar, and the whole
// laid out in two columns for the touch layout in use.
class SampleCardForm : public touchkit::TouchRecordForm {
public:
    SampleCardForm() : TouchRecordForm(QStringLiteral("samplecard"), nullptr)
    {
        rows = &openRecordTable(core::text(kCardTitle), "tcard", "tradeno", "tcardn");
        makeTitledBars(core::text(kCardTitle));
        tradeno = keyBox("tradeno", QStringLiteral("臨時單號"), "tcard", "tradeno", "tcardn",
                         "seektcard", 10);
        tradeno->setPmainkey(true);
        vipno = box("vipno", QStringLiteral("卡    號"), 40);
        tvipno = tallBox("tvipno", QStringLiteral("臨時卡號"), 40);
        batvdate = box("batvdate", QStringLiteral("有效起日"), 10);
        batvdate->text1()->setValueKind(framework::ValueKind::Date);
        calendar = datePicture("batvdateimage", QStringLiteral("萬年曆"), batvdate);
        upload = statePicture(
            "uploadimage", "cupload.png", QStringLiteral("上傳"), [] { return true; }, [] {});
        bindNamed(tradeno, vipno, tvipno, batvdate);
        picturesFollowState();
        touchkit::placeForLayout(this);
        rows->first();
        binder().show();
        touchkit::startTouchForm(this, {}, {1, false, true}, cmd, toolbar1, funbar);
    }

    void placeControls(int width, int height)
    {
        const touchkit::TouchFrame frame = placeTitledBars(width, height, {upload});
        const FormColumns c(touchkit::kCompactColumns, width, 2, frame.top + 8, 48);
        c.at(tradeno, c.x(0), 0, c.fullBox());
        c.at(vipno, c.x(0), 1, c.fullBox());
        c.at(tvipno, c.x(1), 0, c.fullBox());
        c.at(batvdate, c.x(1), 1, c.boxBeforeImage());
        c.imageAfter(calendar, c.x(1), 1, c.boxBeforeImage());
    }

    db::View* rows = nullptr;
    framework::Fgetkey* tradeno = nullptr;
    framework::Getkey* vipno = nullptr;
    framework::Getkey* tvipno = nullptr;
    framework::Getkey* batvdate = nullptr;
    input::PictureButton* calendar = nullptr;
    input::PictureButton* upload = nullptr;
};

class TouchRecordFormTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<test::TestStore>(GetParam(), "tk");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        g._xtouchmode = QStringLiteral("!");
        checkmode = g._checkmode;
    }
    void TearDown() override
    {
        core::globals()._checkmode = checkmode;
        store.reset();
    }

    std::unique_ptr<test::TestStore> store;
    core::ScopedScriptedMessages msgs;
    int checkmode = 0;
};

} // namespace

// Opened at each touch layout (classes 1, 4 and 3) the form takes the layout's size: the
// function bar at its bottom right, the form's own picture at the bottom left, the title
// after the picture toolbar, every box and picture on the form, and the record toolbar and
// navigator out of sight.
TEST_P(TouchRecordFormTest, FormTakesTheSizeOfTheLayoutInUse)
{
    const int margin = touchkit::TouchColumns::kMargin;
    for (const int mode : {1, 4, 3}) {
        core::globals()._checkmode = mode;
        const framework::TouchLayout layout = framework::currentLayout();
        SCOPED_TRACE(layout.width);
        SampleCardForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        EXPECT_EQ(f.size(), layout.size());
        const QRect form = f.rect();
        const QRect fun = f.funbar->geometry();
        EXPECT_EQ(fun.right() + 1, layout.width - margin);
        EXPECT_EQ(fun.bottom() + 1, layout.height - 8);
        EXPECT_EQ(f.upload->geometry().topLeft(), QPoint(margin, fun.top()));
        const QRect toolbar = f.toolbar1->geometry();
        EXPECT_EQ(toolbar.topLeft(), QPoint(margin, 8));
        const QRect title = f.titleLabel->geometry();
        EXPECT_GT(title.left(), toolbar.right());
        EXPECT_TRUE(form.contains(title)) << title.right();
        for (QWidget* w : std::initializer_list<QWidget*>{f.tradeno, f.vipno, f.tvipno, f.batvdate,
                                                          f.calendar}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(form.contains(w->geometry())) << w->geometry().right();
            EXPECT_GT(w->geometry().top(), toolbar.bottom());
            EXPECT_LT(w->geometry().bottom(), fun.top());
        }
        EXPECT_LT(f.cmd->geometry().bottom(), 0);
        EXPECT_LT(f.nav->geometry().bottom(), 0);
    }
}

// 新增 from the picture toolbar: the calendar picture acts while adding only, and what is
// typed into the boxes is stored in the fields they are named after.
TEST_P(TouchRecordFormTest, NewRowTypedIntoItsBoxesIsStored)
{
    SampleCardForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    EXPECT_FALSE(f.calendar->isEnabled());
    EXPECT_TRUE(f.upload->isEnabled());
    test::click(f.toolbar1->newbtn);
    ASSERT_EQ(f.pcondflag(), framework::kAdding);
    EXPECT_TRUE(f.calendar->isEnabled());
    test::typeInto(f.tradeno->text1(), QStringLiteral("T001"));
    test::typeInto(f.vipno->text1(), QStringLiteral("V123"));
    test::typeInto(f.tvipno->text1(), QStringLiteral("TV9"));
    test::typeInto(f.batvdate->text1(), QStringLiteral("2017-11-15"));
    test::click(f.toolbar1->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), framework::kBrowsing);
    EXPECT_FALSE(f.calendar->isEnabled());
    EXPECT_EQ(store->column(
                  "SELECT rtrim(tradeno) || '/' || rtrim(vipno) || '/' || rtrim(tvipno) || '/' || "
                  "CAST(batvdate AS text) FROM tcard"),
              (std::vector<std::string>{"T001/V123/TV9/2017-11-15"}));
}

MEMBERPOS_BOTH_ENGINES(TouchRecordFormTest);
