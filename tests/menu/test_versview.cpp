// The about box through its labels and links: what it shows, the web and mail hand-offs
// with their failure messages, the adjust button, and the menu's version label opening it.
#include "framework/desktophelpers.h"
#include "framework/mailhelpers.h"
#include "framework/screenshots.h"
#include "menu/messages.h"
#include "menu/versview.h"
#include "menu_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace memberpos;
using namespace memberpos::test;

namespace {

class About : public MenuTest {
protected:
    void TearDown() override
    {
        // The hooks outlive a test, and the ones set below capture its local variables by
        // reference. Resetting them here also covers a test that an ASSERT ended early.
        framework::setDesktopOpener({});
        framework::setMailClient({});
        MenuTest::TearDown();
    }
    QString label(menu::Versview& box, const char* name)
    {
        return box.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
};

TEST_P(About, ShowsVersionAndTheTitleWithoutBlanks)
{
    // Has single and double blanks inside, to show that the company label drops them wherever they
    // stand and not just at the ends.
    core::globals()._xtitle = QStringLiteral("岱禾 測試 商行  Co Ltd");
    menu::Versview box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("關於岱禾ERP管理系統"));
    EXPECT_EQ(label(box, "software"), QStringLiteral("岱禾會員點數儲值系統"));
    EXPECT_EQ(label(box, "version"), QStringLiteral("Ver  06.00.0214 ")) << "not trimmed";
    EXPECT_EQ(label(box, "company"), QStringLiteral("岱禾測試商行CoLtd"));
    EXPECT_EQ(box.webLink()->toolTip(), QStringLiteral("點此可連結岱禾ERP全球資訊網"));
    EXPECT_EQ(box.mailLink()->toolTip(), QStringLiteral("點此可以email連絡岱禾"));
    // The box has not been shown, so isVisible would be false for any child. isVisibleTo asks
    // whether the button would show along with the box; it stays hidden here, where no sysinit.set
    // was created.
    EXPECT_FALSE(box.findChild<QWidget*>(QStringLiteral("Scmdbtn1"))->isVisibleTo(&box));
    if (!framework::shotsFolder().isEmpty())
        framework::takeShots(&box, QStringLiteral("versview"));
}

// Both links with a working and a failing hand-off. A success is silent, a failure shows one
// message, and the box stays open either way.
TEST_P(About, LinksHandOffAndReportFailures)
{
    struct Case {
        bool mail;
        bool works;
    };
    for (const Case c :
         {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        QStringList handed;
        framework::setDesktopOpener([&](const QUrl& url) {
            handed << url.toString();
            return c.works;
        });
        framework::setMailClient([&](const framework::MailHandoff& m) {
            handed << m.recipient;
            QDir::setCurrent(QDir::tempPath()); // a client that wanders off
            return c.works;
        });
        const QString folder = QDir::currentPath();
        menu::Versview box;
        showAndActivate(box);
        // The message list grows across the passes, so the check compares with the count before
        // the click instead of a fixed number.
        const size_t before = boxes->shown().size();
        QTest::mouseClick(c.mail ? box.mailLink() : box.webLink(), Qt::LeftButton);
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed[0], c.mail ? box.pkorvane_mail : box.pkorvane_url);
        EXPECT_EQ(boxes->shown().size(), before + (c.works ? 0 : 1));
        if (!c.works) {
            // The stored message begins with one character that the shown text lacks, hence the
            // mid(1).
            EXPECT_EQ(boxes->last().text,
                      core::text(c.mail ? menu::msg::mailFailed : menu::msg::webFailed).mid(1));
        }
        EXPECT_TRUE(box.isVisible()) << "the box stays open";
        EXPECT_EQ(QDir::currentPath(), folder);
        // Puts the folder back even when the check above failed, so one failing pass does not
        // spoil the next.
        QDir::setCurrent(folder);
    }
}

TEST_P(About, AdjustButtonNamesAMissingProgram)
{
    // An empty file is enough: its presence in the work folder makes the adjust button visible. It
    // has to exist before the box is built and shown.
    QFile marker(store->work.file(QStringLiteral("sysinit.set")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    menu::Versview box;
    showAndActivate(box);
    auto* adjust = box.findChild<QAbstractButton*>(QStringLiteral("Scmdbtn1"));
    ASSERT_TRUE(adjust->isVisible());
    QTest::mouseClick(adjust, Qt::LeftButton);
    // The path is put into the message with the platform's own separators, so the expected text is
    // built the same way instead of being written out.
    EXPECT_EQ(boxes->last().text,
              QStringLiteral("欄位名稱調整檔(%1),不存在")
                  .arg(QDir::toNativeSeparators(QStringLiteral("prg/scr_versview.js"))));
    EXPECT_TRUE(recorder.opened.empty());
}

TEST_P(About, TheMenusVersionLabelOpensIt)
{
    open();
    auto* version = menu->findChild<QLabel*>(QStringLiteral("Slabel10"));
    // The menu's label has one blank after "Ver" and none at the end, unlike the label in the box,
    // so the two texts cannot share one expected value.
    EXPECT_EQ(version->text(), QStringLiteral("版本:Ver 06.00.0214"));
    QTest::mouseClick(version, Qt::LeftButton);
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0].form, QStringLiteral("versview"));
}

MEMBERPOS_BOTH_ENGINES(About);

} // namespace
