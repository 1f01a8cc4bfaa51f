#pragma once
// What the weighed tiles' tests add to the tiles' fixture: goods with the weighed fields,
// a scale on port 3 at the far end of a pty pair, and a screen opened by its name and
// driven through its widgets while it is open.
#include "support/ptypair.h"
#include "support/scalesim.h"
#include "tiles/register.h"
#include "tiles_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::test {

struct WeighedItem {
    std::string goodno;
    std::string goodname;
    std::string gbarcode{};
    std::string spec{};
    std::string unit{};
    std::string gw = "0";
    int effdays = 0;
    std::string wunit{}; // with wgprice: the goodsext row (none when both are empty)
    std::string wgprice{};
};

class WeighedTest : public TilesTest {
protected:
    void SetUp() override
    {
        TilesTest::SetUp();
        if (IsSkipped())
            return;
        tiles::registerTileentry();
        tiles::registerTilelabel();
        ASSERT_TRUE(pair.ready()) << "socat could not make a pty pair";
        QFile ini(store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // A short wait keeps the silent scale's cases quick.
        ini.write("[serial]\n3=" + pair.a().toUtf8() + "\n[scale]\nwait_ms=200\n");
    }

    void addWeighed(const WeighedItem& i) const
    {
        store->conn->exec("INSERT INTO goods (goodno, goodname, gbarcode, spec, unit, gw, "
                          "effdays) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {i.goodno, i.goodname, i.gbarcode, i.spec, i.unit,
                           *db::Decimal::parse(i.gw), std::int64_t{i.effdays}});
        if (i.wunit.empty() && i.wgprice.empty())
            return;
        tiles::ensureTilesDatabase(*store->conn);
        store->conn->exec(
            "INSERT INTO goodsext (goodno, wunit, wgprice) VALUES (?, ?, ?)",
            {i.goodno, i.wunit, *db::Decimal::parse(i.wgprice.empty() ? "0" : i.wgprice)});
    }

    // Opens the screen `name`; `body` drives it while it is open.
    template <class Form> void withForm(const char* name, const std::function<void(Form&)>& body)
    {
        QString error;
        ASSERT_TRUE(tiles::saveTileSettings(&error)) << error.toStdString();
        bool ran = false;
        framework::setOpenObserver([&](framework::Stdforms& f) {
            QTimer::singleShot(20000, &f, [&f] { f.reject(); });
            if (f.formName() != QLatin1String(name))
                return;
            QTimer::singleShot(0, &f, [&] {
                auto* form = qobject_cast<Form*>(&f);
                ASSERT_NE(form, nullptr);
                ran = true;
                body(*form);
                f.reject();
            });
        });
        framework::openForm(QString::fromLatin1(name));
        framework::setOpenObserver({});
        EXPECT_TRUE(ran) << name;
    }

    static QString text(QWidget& form, const char* box)
    {
        auto* b = form.findChild<QLineEdit*>(QString::fromLatin1(box));
        EXPECT_NE(b, nullptr) << box;
        return b ? b->text() : QString();
    }
    static QLineEdit* lineEdit(QWidget& form, const char* box)
    {
        return form.findChild<QLineEdit*>(QString::fromLatin1(box));
    }
    static void typeInto(QWidget& form, const char* box, const QString& value)
    {
        QLineEdit* b = lineEdit(form, box);
        ASSERT_NE(b, nullptr) << box;
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, value);
    }
    static void touchTile(tiles::GoodsTile& t) { QTest::mouseClick(t.cover(), Qt::LeftButton); }
    // How many times the text was shown (kind letters and blanks aside).
    int timesShown(const char* what)
    {
        int n = 0;
        for (const QString& s : shown())
            n += s.contains(QString::fromUtf8(what)) ? 1 : 0;
        return n;
    }

    PtyPair pair;
};

} // namespace memberpos::test
