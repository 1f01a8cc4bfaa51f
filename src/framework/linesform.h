#pragma once
// What the forms of a header with its lines, and the touch lists with an entry panel,
// build alike: their picture bars from a table.
#include <QString>

#include <functional>
#include <initializer_list>

namespace memberpos::input {
class PictureButton;
} // namespace memberpos::input

namespace memberpos::framework {

// One picture of a form's own picture bar: what a tap does, when it acts (greyed
// otherwise), and where the form keeps it when it reaches for it later.
struct BarPicture {
    const char* name;
    QString caption;
    std::function<void()> action;
    std::function<bool()> rule;
    input::PictureButton** keep = nullptr;
};

// Fills a picture bar with its pictures in their order, names it `objectName`, and
// returns it. `Bar` is a picture bar whose add(name, caption, action, rule) adds a
// picture with a rule of its own.
template <class Bar>
Bar* buildPictureBar(Bar* bar, const char* objectName, std::initializer_list<BarPicture> pictures)
{
    bar->setObjectName(QString::fromLatin1(objectName));
    for (const BarPicture& p : pictures) {
        auto* picture = bar->add(p.name, p.caption, p.action, p.rule);
        if (p.keep)
            *p.keep = picture;
    }
    return bar;
}

} // namespace memberpos::framework
