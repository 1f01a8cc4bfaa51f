#pragma once
// The range fields of the report and upload forms: a begin and an end field whose values
// the forms read as the inclusive bounds of their selection.
//
//   Pchoice_x  two plain text boxes, for a range of dates or other values
//   Pchoice_w  two look-up key fields, for a range of member, card, goods, staff,
//              time-slot or account-item codes; each opens its picker on a double-click
//
// Each field may start at the smallest or the largest value on file (`pdispvalue` 1 or
// 2, over `pdispkey`/`pdispselect` of a text box or `pshowkey`/`pshowselect` of a
// look-up field); the start values are set once, when the form first shows the fields
// or when the form asks for them earlier with applyStartValues(). Over an empty table a
// code field starts at a single blank and a text box stays empty.
//
// A right click on either label or on the end field copies the begin value into the end
// field, making the range a single code or date. A code typed as a range bound is
// accepted when a stored code begins with it.
#include "framework/lookupfields.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"

#include <QWidget>

namespace memberpos::framework {

// The smallest or the largest value of `field` over the rows of `table`, as a field
// shows it (a date in the date layout of the settings); nullopt when the table has no
// row. Throws db::DbError for an unknown table or field and for a store failure.
std::optional<QString> rangeBound(db::Connection& connection, const QString& table,
                                  const QString& field, bool largest);

class RangeFieldsBase : public QWidget {
    Q_OBJECT

public:
    // Sets the start values now (once; later calls do nothing).
    void applyStartValues();
    // The end field takes the begin field's value.
    void copyBeginToEnd();

    Slabel* slabel1() const { return slabel1_; }
    Slabel* slabel2() const { return slabel2_; }
    QLineEdit* beginField() const { return begin_; }
    QLineEdit* endField() const { return end_; }
    void setCaption(const QString& caption);

protected:
    RangeFieldsBase(const QString& caption, QWidget* parent);
    // Lays out the labels and the two fields (made by the subclass).
    void place(QLineEdit* begin, QLineEdit* end);
    // The start value of one field; the subclass reads its properties.
    virtual void startValue(QLineEdit* field) = 0;

    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Slabel* slabel1_;
    Slabel* slabel2_;
    QLineEdit* begin_ = nullptr;
    QLineEdit* end_ = nullptr;
    bool started_ = false;
};

class Pchoice_x : public RangeFieldsBase {
    Q_OBJECT

public:
    explicit Pchoice_x(QWidget* parent = nullptr);
    Stextbox* xbeginno() const { return xbeginno_; }
    Stextbox* xendno() const { return xendno_; }

protected:
    void startValue(QLineEdit* field) override;

private:
    Stextbox* xbeginno_;
    Stextbox* xendno_;
};

class Pchoice_w : public RangeFieldsBase {
    Q_OBJECT

public:
    explicit Pchoice_w(QWidget* parent = nullptr);
    Bgetkey* xbeginno() const { return xbeginno_; }
    Bgetkey* xendno() const { return xendno_; }
    // Sets the look-up set of both fields (table, key field, tag, picker).
    void setLookup(const QString& select, const QString& key, const QString& order,
                   const QString& form);

protected:
    void startValue(QLineEdit* field) override;

private:
    Bgetkey* xbeginno_;
    Bgetkey* xendno_;
};

} // namespace memberpos::framework
