/*
 * Answers a host's per-grid paging questions and builds the ordering buttons and their pager on
 * top of it. A click on the flat shape of a face runs the virtual `touch()`, and the menu and
 * category buttons pass their own keys and the shared host on to menuTouch and categoryTouch. The
 * shape must stay the topmost child, or the labels under it would cover it; the resize handlers
 * therefore raise it again. Colour setters store their value and repaint through `paintFace()`.
 */
#include "ordering/buttons.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/grids.h"
#include "ordering/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace memberpos::ordering {

int OrderingHost::totalButtons(Grid g) const
{
    return g == Grid::Menu ? pmtotbtn : g == Grid::Category ? pktotbtn : pgtotbtn;
}
int OrderingHost::pages(Grid g) const
{
    return g == Grid::Menu ? ptsmpage : g == Grid::Category ? ptskpage : ptsgpage;
}
// The conditional picks the field itself, not a copy, so the assignment lands in the host. A grid
// that is neither Menu nor Category falls to the item fields, as in the other three accessors.
void OrderingHost::setPages(Grid g, int pages)
{
    (g == Grid::Menu ? ptsmpage : g == Grid::Category ? ptskpage : ptsgpage) = pages;
}
int OrderingHost::currentPage(Grid g) const
{
    return g == Grid::Menu ? ptsmpagen : g == Grid::Category ? ptskpagen : ptsgpagen;
}
void OrderingHost::setCurrentPage(Grid g, int page)
{
    (g == Grid::Menu ? ptsmpagen : g == Grid::Category ? ptskpagen : ptsgpagen) = page;
}

ButtonFace::ButtonFace(const QString& shapeName, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setMinimumSize(44, 44); // a touch button: room for a finger
    gname_ = new framework::Slabel(QString(), this);
    gname_->setObjectName(QStringLiteral("gname"));
    gname_->setWordWrap(true);
    gname_->setAlignment(Qt::AlignCenter);
    shape_ = new QPushButton(this);
    shape_->setObjectName(shapeName);
    shape_->setFlat(true);
    shape_->setFocusPolicy(Qt::NoFocus);
    shape_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // `touch()` is pure virtual here, so the click reaches the derived button's version. Its
    // result is dropped; only a direct caller sees a refusal.
    connect(shape_, &QPushButton::clicked, this, [this] { touch(); });
    // Needs `gname_`, whose palette it sets, so it comes after the label is made.
    paintFace();
}

void ButtonFace::setCaption(const QString& caption)
{
    gname_->setText(caption);
}

QString ButtonFace::caption() const
{
    return gname_->text();
}

void ButtonFace::setCaptionColour(const QColor& colour)
{
    captionColour_ = colour;
    paintFace();
}

void ButtonFace::setBackColour(const QColor& colour)
{
    backColour_ = colour;
    paintFace();
}

// A blank family or a size of 0 or less keeps the present one: an empty family with size 20
// changes the size alone.
void ButtonFace::setCaptionFont(const QString& family, int size)
{
    QFont f = gname_->font();
    if (!family.trimmed().isEmpty())
        f.setFamily(family.trimmed());
    if (size > 0)
        f.setPixelSize(size);
    gname_->setFont(f);
}

QString ButtonFace::captionFamily() const
{
    return gname_->font().family();
}

// Qt gives -1 here while the font's size is set in points rather than pixels.
int ButtonFace::captionSize() const
{
    return gname_->font().pixelSize();
}

void ButtonFace::paintFace()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, backColour_);
    setPalette(p);
    QPalette lp = gname_->palette();
    lp.setColor(QPalette::WindowText, captionColour_);
    gname_->setPalette(lp);
}

void ButtonFace::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    gname_->setGeometry(rect().adjusted(3, 3, -3, -3));
    shape_->setGeometry(rect());
    shape_->raise();
}

Ordbtn::Ordbtn(OrderingHost& host, Grid grid, QWidget* parent)
    : ButtonFace(QStringLiteral("Shape1"), parent), host_(host), grid_(grid)
{
}

Mmenubtn::Mmenubtn(OrderingHost& host, QWidget* parent) : Ordbtn(host, Grid::Menu, parent) {}

bool Mmenubtn::touch()
{
    return menuTouch(host_, ptsmenuno);
}

Kmenubtn::Kmenubtn(OrderingHost& host, QWidget* parent) : Ordbtn(host, Grid::Category, parent) {}

bool Kmenubtn::touch()
{
    return categoryTouch(host_, ptsmenuno, ptskno);
}

Gmenubtn::Gmenubtn(OrderingHost& host, QWidget* parent) : Ordbtn(host, Grid::Item, parent)
{
    gnote_ = new QLabel(this);
    gnote_->setObjectName(QStringLiteral("gnote"));
    gnote_->setEnabled(false);
    gprice_ = new QLabel(this);
    gprice_->setObjectName(QStringLiteral("gprice"));
    gprice_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    gprice_->setEnabled(false);
    // The two labels were made after the shape and so lie above it until it is raised.
    shape1()->raise();
}

void Gmenubtn::setNoteColour(const QColor& colour)
{
    for (QLabel* l : {gnote_, gprice_}) {
        QPalette p = l->palette();
        // Both labels are disabled, so Qt draws them from the Disabled group; a colour set for the
        // active group would not show.
        p.setColor(QPalette::Disabled, QPalette::WindowText, colour);
        l->setPalette(p);
    }
}

void Gmenubtn::resizeEvent(QResizeEvent* event)
{
    Ordbtn::resizeEvent(event);
    const int h = height();
    // The bottom strip is a quarter of the height, at least 18 pixels. At height 100 it is 25: the
    // name takes 69 pixels from y 3, and note and price start at y 72. At height 44 it is 18, not
    // 11. The base handler runs first because it gives the name the whole face.
    const int priceHeight = std::max(18, h / 4);
    gname()->setGeometry(3, 3, width() - 6, h - priceHeight - 6);
    gnote_->setGeometry(3, h - priceHeight - 3, width() / 2 - 3, priceHeight);
    gprice_->setGeometry(width() / 2, h - priceHeight - 3, width() / 2 - 4, priceHeight);
    shape1()->raise();
}

Pointbtn::Pointbtn(OrderingHost& host, QWidget* parent) : PagerKeys(parent, 0, 44), host_(host) {}

bool Pointbtn::turn(bool forward)
{
    // The number is cast straight to `Grid`, so the values 1 to 3 must stay those of its
    // enumerators.
    if (ppmode < 1 || ppmode > 3) {
        host_.redrawGrids();
        return true;
    }
    return turnPage(host_, static_cast<Grid>(ppmode), forward);
}

} // namespace memberpos::ordering
