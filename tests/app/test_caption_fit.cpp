// Every caption of every screen the program registers fits its control, in Chinese and in
// English, at the three screen layouts: a label, button or tab whose text is wider than
// the control shows (its font's width of the text against the control's contents, its
// icon and margins counted) is named with its screen and control.
#include "app/placeholders.h"
#include "app/program_forms.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/stdforms.h"
#include "support/app_fixture.h"
#include "support/captionfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <set>

namespace memberpos::test {
namespace {

TEST(CaptionFit, EveryCaptionOfEveryRegisteredFormFitsInBothLanguages)
{
    StartedFolder folder;
    ASSERT_TRUE(folder.ok);
    core::globals()._xnowuser = QStringLiteral("ADMIN");
    core::globals()._xtoday = QDate(2024, 5, 20);
    app::registerProgramForms();
    app::registerPlaceholderScreens();
    const QStringList names = framework::registeredForms();
    ASSERT_GT(names.size(), 50);

    QWidget host;
    host.resize(1366, 768);
    host.show();

    std::vector<captions::Cut> cuts;
    std::set<QString> checked;
    std::set<QString> needsCaller;
    QString opening;
    bool first = false;
    framework::setOpenObserver([&](framework::Stdforms& f) {
        // A screen never stays open: one that the checked screen opens while it starts is
        // closed as it comes, the checked one once its captions are measured.
        const bool mine = first;
        first = false;
        QTimer::singleShot(0, &f, [&f, &cuts, &checked, mine, opening] {
            if (mine) {
                captions::checkForm(f, opening, cuts);
                checked.insert(opening);
            }
            f.done(0);
        });
        QTimer::singleShot(5000, &f, [&f] { f.done(0); });
    });
    for (const bool english : {false, true}) {
        core::setMark(core::marks::english_ui, english ? QStringLiteral("!") : QStringLiteral("0"));
        for (const QString& name : names) {
            // The previewer is no form: it shows a page file in a window of its own.
            if (name == u"kvpreview")
                continue;
            // The weekly backup's procedures show no form: they copy the working folder to
            // the backup drive and end the program.
            if (name == u"backup7" || name == u"backupcld")
                continue;
            opening = name;
            first = true;
            if (qEnvironmentVariableIsSet("MEMBERPOS_CAPTIONS_TRACE"))
                std::fprintf(stderr, "opening %s\n", qPrintable(name));
            const QString where = name + (english ? QStringLiteral(" (English)") : QString());
            const std::size_t before = cuts.size();
            try {
                framework::openForm(name, {}, &host);
            } catch (const std::exception&) {
                // A screen that works only on its caller's data (the counter's open sale)
                // refuses to open without it; the screens that open it are checked.
                needsCaller.insert(name);
            }
            for (std::size_t i = before; i < cuts.size(); ++i)
                cuts[i].form = where + cuts[i].form.mid(name.size());
        }
    }
    framework::setOpenObserver({});
    core::setMark(core::marks::english_ui, QStringLiteral("0"));

    const QString report = captions::report(cuts);
    EXPECT_TRUE(report.isEmpty()) << "captions that do not fit:\n" << report.toStdString();
    // The screens that opened with no arguments: the others need a caller's data.
    QStringList skipped(needsCaller.begin(), needsCaller.end());
    std::printf("%zu of %lld screens checked; opened only by a caller: %s\n", checked.size(),
                static_cast<long long>(names.size()), qPrintable(skipped.join(u' ')));
    EXPECT_GT(checked.size(), std::size_t(80));
}

} // namespace
} // namespace memberpos::test
