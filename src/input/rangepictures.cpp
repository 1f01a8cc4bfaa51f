/*
 * Makes the pairs of picture buttons for the two ends of a range and wires each click to its own
 * field. Both range functions build their buttons through captionedPicture, then connect them in
 * one loop over picture and field. Nothing is stored here and no layout is set: what a click needs
 * travels in its lambda, and the caller places the returned pair.
 */
#include "input/rangepictures.h"

#include "framework/rangefields.h"
#include "input/touchwidgets.h"

namespace memberpos::input {

PictureButton* captionedPicture(QWidget* parent, const char* name, const char* file,
                                const core::Message& caption)
{
    auto* p = new PictureButton(QString::fromLatin1(name), QString::fromLatin1(file),
                                core::text(caption), parent);
    p->setToolTip(core::text(caption));
    return p;
}

RangePictures rangePickers(QWidget* form, framework::RangeFieldsBase* range, const char* fromName,
                           const char* toName, const core::Message& caption, const char* picker,
                           int keyWidth, framework::WhenClosed closed, const QVariantList& more)
{
    const RangePictures p{captionedPicture(form, fromName, "search2.png", caption),
                          captionedPicture(form, toName, "search2.png", caption)};
    const QString name = QLatin1String(picker);
    // The lambda outlives this call, so it captures by value: the list behind the reference `more`
    // is copied too. With the form as context, the connections end when the form is destroyed.
    for (const auto& [picture, field] :
         {std::pair{p.first, range->beginField()}, std::pair{p.second, range->endField()}})
        QObject::connect(picture, &QToolButton::clicked, form, [=, f = field] {
            framework::pickerInto(f, name, keyWidth, form, closed, more);
        });
    return p;
}

RangePictures rangeCalendars(QWidget* form, framework::RangeFieldsBase* dates,
                             const core::Message& caption, framework::WhenClosed closed)
{
    const RangePictures p{captionedPicture(form, "datefrom", "calendar.png", caption),
                          captionedPicture(form, "dateto", "calendar.png", caption)};
    for (const auto& [picture, field] :
         {std::pair{p.first, dates->beginField()}, std::pair{p.second, dates->endField()}})
        QObject::connect(picture, &QToolButton::clicked, form,
                         [=, f = field] { framework::calendarInto(f, form, closed); });
    return p;
}

} // namespace memberpos::input
