#pragma once
// A borderless container holding one input box and a shape drawn around it.
#include <QFrame>

namespace memberpos::framework {

class Stextbox;

class Txtobj : public QFrame {
    Q_OBJECT
public:
    explicit Txtobj(QWidget* parent = nullptr);

    Stextbox* stextbox() const { return text_; } // "Stextbox1"
    QFrame* shape() const { return shape_; }     // "Shape1"

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QFrame* shape_;
    Stextbox* text_;
};

} // namespace memberpos::framework
