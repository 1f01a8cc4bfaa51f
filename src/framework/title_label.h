#pragma once
// The bold, centred title at the top of a dialog ("Slabel1").
#include <QFont>
#include <QLabel>
#include <QString>

namespace memberpos::framework {

inline QLabel* titleLabel(const QString& text, QWidget* parent, int pixelSize = 22)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    title->setFont(f);
    return title;
}

} // namespace memberpos::framework
