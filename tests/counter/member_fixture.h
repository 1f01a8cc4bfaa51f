#pragma once
// One small membership for the counter's identification tests, and the answers of the
// program's own pickers and forms the counter opens by name.
//
//   member  name     phone        mobile       address          business no.  cards
//   M01     王小明   0911000111               台北市中山路1號   12345675      A001 ended, C100 no
//   end, D500 M02     李大華   0222333444   0911000111  新竹市光復路2號                 C200, C299
//   ended, D500 M03     陳三     0333                      台中市                          C300
//   lost M04     林四     0444                                                     none (none) C400
// The business day is 2024-05-20; "ended" cards ended before it.
#include "core/globals.h"
#include "counter/member_messages.h"
#include "counter_fixture.h"
#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "members/desk_card_pickers.h"
#include "support/picker_driver.h"
#include "support/recorded_form.h"

#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace memberpos::test {

// The registered pickers answered through their widgets as a cashier does: each opening
// records the first column of its list (the card or member numbers); the row whose first
// column is `answer` is made current and 確定 touched; without such a row the cancel key.
// A form named in `forms` runs its driver instead.
class PickerAnswers {
public:
    struct Picker {
        QString answer;
        std::vector<std::vector<std::string>> openings; // the numbers listed, per opening
    };

    PickerAnswers()
    {
        framework::setOpenObserver([this](framework::Stdforms& f) {
            if (const auto form = forms.find(f.formName()); form != forms.end()) {
                QTimer::singleShot(5000, &f, [&f] { f.reject(); });
                QTimer::singleShot(0, &f, [&f, drive = form->second] { drive(f); });
                return;
            }
            auto* p = dynamic_cast<framework::Pickerform*>(&f);
            const auto it = pickers.find(f.formName());
            if (!p || it == pickers.end())
                return;
            QTimer::singleShot(5000, p, [p] { p->reject(); });
            QTimer::singleShot(0, p, [p, &picker = it->second] {
                framework::ViewRowsModel* model = p->showgrid1()->model();
                std::vector<std::string> listed;
                int row = -1;
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QString number = model->cellText(r, 0).trimmed();
                    listed.push_back(number.toStdString());
                    if (row < 0 && !picker.answer.isEmpty() && number == picker.answer)
                        row = r;
                }
                picker.openings.push_back(listed);
                pickerAct(*p, row < 0 ? PickAct::CancelButton : PickAct::OkButton, std::max(row, 0),
                          0);
            });
        });
    }
    ~PickerAnswers() { framework::setOpenObserver({}); }
    PickerAnswers(const PickerAnswers&) = delete;
    PickerAnswers& operator=(const PickerAnswers&) = delete;

    Picker& operator[](const char* name) { return pickers[QString::fromLatin1(name)]; }
    // Other forms (and pickers answered otherwise), driven through their widgets by name.
    std::map<QString, std::function<void(framework::Stdforms&)>> forms;

private:
    std::map<QString, Picker> pickers;
};

// The counter's goods-points list (lookgoodpoint) as a picker driver: while it is open
// the rows it was given are read, `columns` of each joined by ':' (the points without
// decimals), then it is cancelled. Register the counter's forms before it opens.
class GoodsPointList {
public:
    explicit GoodsPointList(std::vector<std::string> columns) : columns_(std::move(columns))
    {
        pickers_.forms[QStringLiteral("lookgoodpoint")] = [this](framework::Stdforms& f) {
            read();
            pickerAct(dynamic_cast<framework::Pickerform&>(f), PickAct::CancelImage, 0, 0);
        };
    }
    std::vector<std::string> rows;

private:
    void read()
    {
        std::string select;
        for (const std::string& c : columns_)
            select += (select.empty() ? "" : ", ") + c;
        const QVariantList args = list_.calls.back();
        auto cur = db::defaultConnection().query("SELECT " + select + " FROM " +
                                                 args.value(0).toString().toStdString());
        while (cur->next()) {
            std::string row;
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const db::Value v = cur->value(int(i));
                row += (i ? ":" : "") +
                       (columns_[i] == "pointqty" ? db::asDecimal(v).toString(0) : db::asText(v));
            }
            rows.push_back(std::move(row));
        }
    }

    std::vector<std::string> columns_;
    RecordedForm list_{QStringLiteral("lookgoodpoint")};
    PickerAnswers pickers_;
};

class MemberTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        const auto member = [this](const char* ctmno, const char* name, const char* tel,
                                   const char* mobile, const char* address, const char* idno) {
            store->conn->exec("INSERT INTO ctm (ctmno, ctmname, tel1, mobtel, addressc, ctmidno, "
                              "ctmkname, attention) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                              {ctmno, name, tel, mobile, address, idno, "VIP", "聯絡人"});
        };
        member("M01", "王小明", "0911000111", "", "台北市中山路1號", "12345675");
        member("M02", "李大華", "0222333444", "0911000111", "新竹市光復路2號", "");
        member("M03", "陳三", "0333", "", "台中市", "");
        member("M04", "林四", "0444", "", "", "");
        card("A001", "M01", "5", "2024-01-01");
        card("C100", "M01", "10", "");
        card("D500", "M01", "1", "");
        card("C200", "M02", "30", "2025-12-31");
        card("C299", "M02", "40", "2024-05-19");
        card("D500", "M02", "2", "");
        card("C300", "M03", "50", "", 1);
        card("C400", "", "60", "");
    }
    void card(const char* vipno, const char* ctmno, const char* points, const char* end,
              int lost = 0)
    {
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, eatvdate, losemark, "
                          "issueday, batvdate) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {vipno, ctmno, *text::Decimal::parse(points), end, std::int64_t(lost),
                           "2023-01-01", "2023-01-02"});
    }
    counter::Output4& openShown()
    {
        open();
        EXPECT_TRUE(showAndActivate(*form));
        return *form;
    }
    void enter(const char* modeKey, const QString& text)
    {
        press(modeKey);
        QLineEdit* box = form->inputBox();
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

} // namespace memberpos::test
