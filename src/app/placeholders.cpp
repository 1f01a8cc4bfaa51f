#include "app/placeholders.h"

#include "app/messages.h"
#include "framework/formregistry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::app {

NotYetAvailable::NotYetAvailable(const QString& name, const QString& title, QWidget* parent)
    : Stdforms(name, parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 28);
    layout->setSpacing(24);
    auto* text = new QLabel(title + QLatin1Char('\n') + core::text(msg::notAvailableYet), this);
    text->setObjectName(QStringLiteral("message"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 24px;"));
    layout->addWidget(text);
    auto* back = new QPushButton(core::text(msg::back), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    back->setAutoDefault(false);
    back->setMinimumSize(160, 56);
    back->setStyleSheet(QStringLiteral("font-size: 22px;"));
    layout->addWidget(back, 0, Qt::AlignCenter);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumSize(480, 240);
    pxytype = 5; // centred
}

void registerPlaceholderScreens()
{
    struct Placeholder {
        const char* name;
        core::Message title;
    };
    static constexpr Placeholder kScreens[] = {
        {"funmp", {"後台管理選單", "Back-office menu"}},
        {"output4", {"前台收銀", "Front counter"}},
        {"seekpossch", {"班別選擇視窗", "Shift picker"}},
    };
    framework::registerForm(
        QString::fromLatin1(kPlaceholderScreen), [](QWidget* parent, const QVariantList& args) {
            auto* form =
                new NotYetAvailable(args.value(0).toString(), args.value(1).toString(), parent);
            form->start();
            return form;
        });
    for (const auto& p : kScreens) {
        const QString name = QString::fromLatin1(p.name);
        if (framework::formExists(name))
            continue;
        const core::Message title = p.title;
        framework::registerForm(name, [name, title](QWidget* parent, const QVariantList&) {
            auto* form = new NotYetAvailable(name, core::text(title), parent);
            form->start();
            return form;
        });
    }
}

} // namespace memberpos::app
