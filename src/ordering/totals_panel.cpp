/*
 * Builds a grid of disabled keys and captioned boxes from a list of fields, and enters each widget
 * in the caller's map under its field name. The parent owns the panel and the panel its widgets,
 * so the map pointers are valid only while the panel lives.
 */
#include "ordering/totals_panel.h"

#include "core/messages.h"
#include "framework/inputfields.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace memberpos::ordering {

QWidget* buildTotalsPanel(QWidget* parent, const std::vector<TotalsField>& fields,
                          std::map<std::string, framework::Stextbox*>& boxes,
                          std::map<std::string, framework::Getkey*>& keys)
{
    auto* panel = new QWidget(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int at = 0;
    for (const TotalsField& f : fields) {
        if (f.key) {
            auto* g = new framework::Getkey(panel);
            g->setObjectName(QString::fromLatin1(f.name));
            g->setCaption(core::text(f.caption));
            g->setEnabled(false);
            g->setMinimumHeight(32);
            keys[f.name] = g;
            // Each field takes two of the four columns. The fourth field, at = 3, lands in row 1
            // from column 2: a key spans columns 2 and 3, while a box has its label in 2 and
            // itself in 3.
            grid->addWidget(g, at / 2, (at % 2) * 2, 1, 2);
        } else {
            auto* label = new QLabel(core::text(f.caption), panel);
            auto* b = new framework::Stextbox(panel);
            b->setObjectName(QString::fromLatin1(f.name));
            b->setEnabled(false);
            b->setMinimumHeight(32);
            boxes[f.name] = b;
            grid->addWidget(label, at / 2, (at % 2) * 2);
            grid->addWidget(b, at / 2, (at % 2) * 2 + 1);
        }
        ++at;
    }
    return panel;
}

} // namespace memberpos::ordering
