#pragma once
#include <QColor>
#include <QPixmap>

// The pictures the dialogs show, drawn by the program at the size asked for (there are no
// bitmap files): lamps, sensors, the program icon and the image sensor version images.

// A round indicator lamp: lit in the given colour with a highlight, or dark.
QPixmap DrawLamp(bool lit, int size, const QColor& litColor = QColor(40, 210, 60));
// A fork light barrier with its lever: released (the beam passes) or actuated (the lever
// has swung into the fork and breaks the beam).
QPixmap DrawSensor(bool actuated, int width, int height);
// The program's icon: a sheet-fed scanner with a page coming out.
QPixmap DrawProgramIcon(int size);
// The image of one entry of the image sensor version box: 0 unknown, 1 to 3 the version.
QPixmap DrawSensorVersionImage(int version, int size = 48);
