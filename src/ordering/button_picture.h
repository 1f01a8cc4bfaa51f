#pragma once
// The picture a simplified edition's button may show under its face (`Image1`): made hidden
// behind the face, shown once the host sets `pimgmk`, kept inside the button's edge.
class QLabel;
class QRect;
class QWidget;

namespace memberpos::ordering {

class ButtonPicture {
public:
    QLabel* image1() const { return image1_; }
    // Set by the host: the button shows its picture.
    bool pimgmk = false;

protected:
    explicit ButtonPicture(QWidget* button);
    // The picture shown when the host asks for it.
    void showPicture();
    // The picture over the button's rectangle, three pixels in.
    void placePicture(const QRect& buttonRect);

private:
    QLabel* image1_;
};

} // namespace memberpos::ordering
