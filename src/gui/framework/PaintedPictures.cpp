/*
 * Paints the dialogs' pictures into transparent pixmaps with antialiased QPainter calls, placing
 * every shape as a fraction of the requested size so one routine serves any size. Each function
 * gets its pixmap from Transparent, draws its shapes in a fixed back-to-front order so later
 * shapes cover earlier ones, and returns the pixmap by value.
 */
#include "gui/framework/PaintedPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {
QPixmap Transparent(int width, int height) {
  // Sizes below 1 are raised to 1, so the pixmap is at least 1 by 1.
  QPixmap pixmap(std::max(1, width), std::max(1, height));
  pixmap.fill(Qt::transparent);
  return pixmap;
}
}  // namespace

QPixmap DrawLamp(bool lit, int size, const QColor& litColor) {
  QPixmap pixmap = Transparent(size, size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 1-pixel margin keeps the outline inside the pixmap.
  QRectF outer(1, 1, size - 2, size - 2);
  // Bezel.
  QLinearGradient bezel(outer.topLeft(), outer.bottomRight());
  bezel.setColorAt(0, QColor(235, 235, 235));
  bezel.setColorAt(1, QColor(110, 110, 110));
  painter.setPen(QPen(QColor(70, 70, 70), 1));
  painter.setBrush(bezel);
  painter.drawEllipse(outer);
  // Glass.
  qreal inset = std::max<qreal>(2.0, size * 0.14);
  QRectF glass = outer.adjusted(inset, inset, -inset, -inset);
  // Unlit glass uses a fifth of each lit component plus 40: the default (40,210,60) gives
  // (48,82,52).
  QColor base = lit ? litColor : QColor(litColor.red() / 5 + 40, litColor.green() / 5 + 40,
                                         litColor.blue() / 5 + 40);
  // The gradient's centre is shifted up and left by 18% of the glass, so the brightest part sits
  // toward the top left.
  QRadialGradient light(glass.center() - QPointF(glass.width() * 0.18, glass.height() * 0.18),
                        glass.width() * 0.75);
  light.setColorAt(0, lit ? base.lighter(170) : base.lighter(125));
  light.setColorAt(0.6, base);
  light.setColorAt(1, base.darker(lit ? 130 : 150));
  painter.setPen(QPen(base.darker(200), 1));
  painter.setBrush(light);
  painter.drawEllipse(glass);
  if (lit) {
    // The small reflection that makes a lamp look switched on.
    QRectF spot(glass.left() + glass.width() * 0.22, glass.top() + glass.height() * 0.16,
                glass.width() * 0.28, glass.height() * 0.22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawEllipse(spot);
  }
  return pixmap;
}

QPixmap DrawSensor(bool actuated, int width, int height) {
  QPixmap pixmap = Transparent(width, height);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  qreal w = width;
  qreal h = height;
  // The fork: two arms on a base, emitter left, receiver right.
  QColor housing(60, 60, 70);
  painter.setPen(QPen(housing.darker(150), 1));
  painter.setBrush(housing);
  // The arms start at 15% and 67% of the width and are each 18% wide, so the gap between them runs
  // from 33% to 67%.
  QRectF base(w * 0.15, h * 0.70, w * 0.70, h * 0.22);
  QRectF leftArm(w * 0.15, h * 0.30, w * 0.18, h * 0.45);
  QRectF rightArm(w * 0.67, h * 0.30, w * 0.18, h * 0.45);
  painter.drawRect(base);
  painter.drawRect(leftArm);
  painter.drawRect(rightArm);
  // The beam between the arms, red when it reaches the receiver.
  qreal beamY = h * 0.45;
  painter.setPen(QPen(QColor(230, 40, 40), std::max<qreal>(1.5, h * 0.05), Qt::DashLine));
  // When actuated, the beam stops at 46% of the width, just short of the lever at 50%. When
  // released, it reaches the right arm at 67%.
  if (actuated) {
    painter.drawLine(QPointF(leftArm.right(), beamY), QPointF(w * 0.46, beamY));
  } else {
    painter.drawLine(QPointF(leftArm.right(), beamY), QPointF(rightArm.left(), beamY));
  }
  // The lever, pivoting at the top: hanging aside when released, swung into the fork when
  // actuated.
  QPointF pivot(w * 0.50, h * 0.08);
  // When actuated, the tip hangs at the centre, 62% down, crossing the beam line at 45%. When
  // released, it swings out to the upper right.
  QPointF tip = actuated ? QPointF(w * 0.50, h * 0.62) : QPointF(w * 0.92, h * 0.22);
  painter.setPen(QPen(QColor(30, 90, 200), std::max<qreal>(2.0, w * 0.08), Qt::SolidLine,
                      Qt::RoundCap));
  painter.drawLine(pivot, tip);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(200, 200, 200));
  // The pivot knob's radius is 5% of the width, at least 1.5 pixels.
  qreal r = std::max<qreal>(1.5, w * 0.05);
  painter.drawEllipse(pivot, r, r);
  return pixmap;
}

QPixmap DrawProgramIcon(int size) {
  QPixmap pixmap = Transparent(size, size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  qreal s = size;
  // The page in the input chute.
  painter.setPen(QPen(QColor(120, 120, 120), 1));
  painter.setBrush(Qt::white);
  QPolygonF page;
  page << QPointF(s * 0.28, s * 0.06) << QPointF(s * 0.78, s * 0.06) << QPointF(s * 0.84, s * 0.46)
       << QPointF(s * 0.22, s * 0.46);
  painter.drawPolygon(page);
  painter.setPen(QPen(QColor(150, 150, 150), 1));
  for (int line = 0; line < 3; ++line) {
    // The three text lines lie at 15%, 24% and 33% of the height.
    qreal y = s * (0.15 + line * 0.09);
    painter.drawLine(QPointF(s * 0.34, y), QPointF(s * 0.72, y));
  }
  // The body.
  QLinearGradient body(0, s * 0.40, 0, s * 0.92);
  body.setColorAt(0, QColor(90, 110, 140));
  body.setColorAt(1, QColor(40, 55, 80));
  painter.setPen(QPen(QColor(25, 35, 55), 1));
  painter.setBrush(body);
  // The body starts at 40% of the height and the page ends at 46%, so drawing the body second
  // covers the page's lower edge.
  painter.drawRoundedRect(QRectF(s * 0.06, s * 0.40, s * 0.88, s * 0.50), s * 0.08, s * 0.08);
  // The scan line.
  painter.setPen(QPen(QColor(80, 230, 120), std::max<qreal>(1.0, s * 0.05)));
  painter.drawLine(QPointF(s * 0.18, s * 0.56), QPointF(s * 0.82, s * 0.56));
  // The status lamp.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 190, 40));
  painter.drawEllipse(QPointF(s * 0.80, s * 0.78), s * 0.05, s * 0.05);
  return pixmap;
}

QPixmap DrawSensorVersionImage(int version, int size) {
  QPixmap pixmap = Transparent(size, size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  qreal s = size;
  // A contact image sensor bar with its pixel row.
  static const QColor kColours[] = {QColor(130, 130, 130), QColor(40, 120, 200),
                                    QColor(40, 160, 80), QColor(200, 110, 30)};
  // The colour index is clamped, but the label shows "?" for anything outside 1 to 3: version 7
  // draws the version-3 colour with "?", and -1 the grey with "?".
  QColor colour = kColours[std::clamp(version, 0, 3)];
  painter.setPen(QPen(colour.darker(160), 1));
  painter.setBrush(colour);
  QRectF bar(s * 0.06, s * 0.30, s * 0.88, s * 0.40);
  painter.drawRoundedRect(bar, s * 0.06, s * 0.06);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 20, 20));
  painter.drawRect(QRectF(bar.left() + s * 0.06, bar.top() + s * 0.06, bar.width() - s * 0.12,
                          s * 0.06));
  QFont font;
  font.setBold(true);
  // The text's pixel height is 30% of the size, at least 8: the default 48 gives 14.
  font.setPixelSize(std::max(8, static_cast<int>(s * 0.30)));
  painter.setFont(font);
  painter.setPen(Qt::white);
  QString label = version >= 1 && version <= 3 ? QString::number(version) : QStringLiteral("?");
  // The label is centred in the bar after its top edge is moved down by 8% of the size, below the
  // dark pixel row.
  painter.drawText(bar.adjusted(0, s * 0.08, 0, 0), Qt::AlignCenter, label);
  return pixmap;
}
