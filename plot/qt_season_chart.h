// The season chart, drawn with QtGui's painter: one row a night, top to
// bottom, and across each row the local clock from noon of its date to noon
// of the next day, by the offset in force at each instant, so that a change
// of the clock shows as a step of every curve at that row (the change is
// written beside it).  Each row is shaded by the Sun's depth (day, civil,
// nautical and astronomical twilight, night) with a light veil where the
// Moon is above the horizon; the Moon's new, first quarter, full and last
// quarter are marked beside their nights (the quarters lit on the side the
// place's hemisphere sees); each body's rise, transit and set
// run down the nights as curves (solid, dotted, dashed) and its observable
// hours lie over them as bars.  And the page: the head lines, the chart and
// the best nights on one paper page.
#pragma once

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "plan/season.h"

namespace qv::plot {

inline constexpr QSize kDefaultSeasonChartSize(1200, 1500);

// The veil of the Moon above the horizon, over the sky's colour.
inline const QColor kMoonUpVeil(0xff, 0xf1, 0xb8, 0x70);

// Where the rows go inside `area`.
struct SeasonChartLayout {
  QRectF area, plot;  // plot: the rows of the nights
  std::size_t nights = 1;
  double RowTop(std::size_t night) const {
    return plot.top() + plot.height() * double(night) / double(nights);
  }
  double RowHeight() const { return plot.height() / double(nights); }
  // The x of a local clock time, hours after noon of the night's date (0 .. 24).
  double X(double clock_hours) const { return plot.left() + plot.width() * clock_hours / 24; }
};
SeasonChartLayout LayoutSeasonChart(const plan::Season& season, QRectF area);

// An instant of a night on its local clock: hours after 12:00 of its date,
// by the zone's offset in force at that instant (0 .. 24; the hour a clock
// sets back comes twice, the hour it skips never).
double ClockHours(const plan::Night& night, plan::Instant at);

void DrawSeasonChart(QPainter& painter, const plan::Season& season, const plan::SeasonPlan& plan,
                     QRectF area);
QImage RenderSeasonChart(const plan::Season& season, const plan::SeasonPlan& plan,
                         QSize size = kDefaultSeasonChartSize, qreal device_pixel_ratio = 1);

// OUT.png, OUT.svg or OUT.pdf (a page of the picture's size); false with
// `reason` when it cannot be written.
bool SaveSeasonChart(const plan::Season& season, const plan::SeasonPlan& plan, QSize size,
                     const QString& path, std::string& reason);

// The page into `page` (points as units, its top-left at 0, 0): the head
// lines, the chart, then the best nights (`best` of each body) as far as
// they fit.  What SaveSeasonPage writes and the window prints.
void DrawSeasonPage(QPainter& painter, const plan::Season& season, const plan::SeasonPlan& plan,
                    std::size_t best, QRectF page);

// One page of `paper`, portrait: the head lines, the chart, then the best
// nights (`best` of each body) as far as they fit.
bool SaveSeasonPage(const plan::Season& season, const plan::SeasonPlan& plan, std::size_t best,
                    QPageSize::PageSizeId paper, const QString& path, std::string& reason);

// What a point of the chart drawn in `area` shows: its night, the instant
// of its local clock there, and what is up then.  Nothing outside the rows,
// or in the hour a clock skips.  (The window's tooltip: SeasonHitText.)
struct SeasonChartHit {
  std::size_t night = 0;
  plan::Instant at = 0;
  plan::UpAt up;
};
std::optional<SeasonChartHit> HitSeasonChart(const plan::Season& season, const plan::SeasonPlan& plan,
                                             QRectF area, QPointF point);
// "Night of 2027-03-14, 22:09+01:00: night, the Moon down (42% illuminated);
// up: jupiter 58.2° observable, Vega 23.0°".
QString SeasonHitText(const plan::Season& season, const SeasonChartHit& hit);

}  // namespace qv::plot
