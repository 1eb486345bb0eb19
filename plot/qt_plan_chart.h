// The night chart of a plan, drawn with QtGui's painter: every body's
// refracted elevation from local noon to local noon (local time across, by
// the zone's rule; a clock change shows as a jump of the hour labels), the
// sky shaded by the Sun's depth (day, civil, nautical, astronomical twilight,
// night), the Moon dashed, the minimum altitude drawn, each window thick.
// And the page: the head lines, the chart and the table on one paper page.
#pragma once

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

#include "plan/plan.h"

namespace qv::plot {

inline constexpr QSize kDefaultNightChartSize(1400, 700);

// The colours the tests look for.
inline const QColor kNightColour(0x10, 0x18, 0x30);
inline const QColor kDayColour(0xdd, 0xe8, 0xf4);
// The twilights between them (the season chart shades with the same).
inline const QColor kCivilColour(0xa9, 0xbf, 0xdc);
inline const QColor kNauticalColour(0x6b, 0x84, 0xab);
inline const QColor kAstronomicalColour(0x35, 0x47, 0x6d);
inline const QColor kMinimumAltitudeColour(0xc0, 0x30, 0x30);

// Where the plot goes inside `area`, and the pixel of an instant and an
// elevation.
struct NightChartLayout {
  QRectF area, plot;
  double begins = 0, ends = 1;  // instants at the left and right edges
  double low = -10, high = 90;  // elevation at the bottom and top, degrees
  QPointF Point(double instant, double elevation) const;
};
NightChartLayout LayoutNightChart(const plan::Night& night, QRectF area);

// The points of a curve of elevation (degrees, one a minute from
// night.first_sample) from sample `from` to sample `to` (fractions between
// two minutes interpolated), as drawn on `layout`: those the polyline needs
// to pass within `tolerance` (units of the layout) of every minute's point.
QPolygonF NightCurve(const NightChartLayout& layout, const plan::Night& night,
                     const std::vector<float>& elevation, double from, double to,
                     double tolerance = 0.1);

// The body's curve colour: the Moon grey, the others from one palette.
QColor BodyColour(std::size_t index);

void DrawNightChart(QPainter& painter, const plan::Night& night, const plan::NightPlan& plan,
                    QRectF area);
QImage RenderNightChart(const plan::Night& night, const plan::NightPlan& plan,
                        QSize size = kDefaultNightChartSize);

// OUT.png, OUT.svg or OUT.pdf (a page of the picture's size); false with
// `reason` when it cannot be written.
bool SaveNightChart(const plan::Night& night, const plan::NightPlan& plan, QSize size,
                    const QString& path, std::string& reason);

// The paper of the system's locale (PaperOf, plot/qt_sky_track_page.h: the
// one rule of every page the programs print).
QPageSize::PageSizeId LocalePaper();

// The page's contents inside `page` (units of a point): the head lines, the
// chart, then the table in `sort` order (in a smaller type when it is long),
// what SaveNightPage writes and the window's Print prints.
void DrawNightPage(QPainter& painter, const plan::Night& night, const plan::NightPlan& plan,
                   plan::SortBy sort, QRectF page);

// One page of `paper`, portrait, with DrawNightPage's contents.
bool SaveNightPage(const plan::Night& night, const plan::NightPlan& plan, plan::SortBy sort,
                   QPageSize::PageSizeId paper, const QString& path, std::string& reason);

}  // namespace qv::plot
