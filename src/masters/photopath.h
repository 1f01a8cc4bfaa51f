#pragma once
// The picture and date pieces of the master records, as the framework's binder has them
// (framework/fieldbinder.h); kept under these names for the forms that call them.
#include "framework/control_fwd.h"
#include "framework/fieldbinder.h"

#include <QString>

#include <optional>

namespace memberpos::masters {

inline QString storedPhotoPath(const QString& path)
{
    return framework::storedPicturePath(path);
}

inline std::optional<QString> choosePhoto(QWidget* parent)
{
    return framework::choosePicture(parent);
}

inline std::optional<QString> fittingPhotoPath(const QString& path, int width)
{
    return framework::fittingPicturePath(path, width);
}

inline void showPhotoIn(QLabel* photo, const QString& stored)
{
    framework::showPictureIn(photo, stored);
}

inline void pickDateInto(framework::Getkey* field, QWidget* parent)
{
    framework::pickDateInto(field, parent);
}

} // namespace memberpos::masters
