#pragma once
// The screenshot run: with MEMBERPOS_SHOTS=<folder> set, widget tests render their
// forms at the three touch layouts to <folder>/<form>-<width>.png so a person can look
// at every screen. Without the variable nothing is written.
#include <QString>
#include <functional>

class QWidget;

namespace memberpos::framework {

// The folder of the run, or empty when no run was asked for.
QString shotsFolder();

// Renders `widget` at each touch layout (the widget is resized to the layout, shown
// offscreen and grabbed) and writes <folder>/<name>-<width>.png. `prepare` runs after
// each resize, before the grab (a form that lays itself out by the layout class).
// Returns the number of files written.
int takeShots(QWidget* widget, const QString& name,
              const std::function<void(int width, int height)>& prepare = {});

// One picture at the widget's present size: <folder>/<name>.png.
bool takeShot(QWidget* widget, const QString& name);

} // namespace memberpos::framework
