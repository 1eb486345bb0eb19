// The picture of an output file, drawn with QtGui's painter: a title with the
// place, the comment and the first and last stamps; on the left the sky chart
// (zenithal options) or declination against right ascension ("Equatorial");
// on the right the elevation (declination) against local time.
//
// The sky chart is seen from below, as a planisphere held overhead: the
// horizon is the circle, the zenith its centre, altitude falls linearly from
// 90 degrees at the centre to 0 on the circle; north is up and east on the
// left.  The track is drawn above the horizon only, with a mark and the local
// time at every full hour.  The elevation chart shades the ground below the
// horizon, draws a line at each local midnight with the date, and marks every
// event of track/events.h: each rise, set and transit with its time (the time
// left out where it finds no room), the upper limb's rise and set, each
// twilight.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

#include "track/events.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::plot {

inline constexpr QSize kDefaultChartSize(1400, 700);

// Colours of what the tests look for on the picture.
inline const QColor kTrackColour(0x1f, 0x4e, 0x9c);
inline const QColor kHourMarkColour(0xd0, 0x45, 0x1b);
inline const QColor kRiseColour(0x1e, 0x8c, 0x3a);
inline const QColor kSetColour(0xa8, 0x22, 0x5a);
inline const QColor kTransitColour(0x7a, 0x3d, 0xb8);
inline const QColor kTwilightColour(0x3a, 0x5a, 0x80);

// Where everything goes on a picture of a given size (pixels).
struct ChartLayout {
  CoordinateOption frame = CoordinateOption::kZenithSouth;
  std::optional<TargetKind> body;  // the run's target kind when known (events)
  QSize size;
  QRectF title;
  // Zenithal options: the horizon circle.
  QPointF sky_centre;
  double sky_radius = 0;
  // "Equatorial": the right ascension (hours, increasing to the left) and
  // declination (degrees) plot, over the ranges below.
  QRectF sky_plot;
  double ra_left = 24, ra_right = 0;  // hours at the left and right edges (unwrapped)
  double dec_low = -90, dec_high = 90;
  // The elevation chart: local time (minutes of the file's axis) across,
  // elevation -90 to +90 degrees up (declination over dec_low to dec_high
  // for "Equatorial").
  QRectF time_plot;
  double time_first = 0, time_last = 1;
  double value_low = -90, value_high = 90;

  // Pixel of a true azimuth and altitude (degrees) on the sky chart.
  QPointF SkyPoint(double azimuth, double altitude) const;
  // Pixel of a right ascension (hours, unwrapped) and declination.
  QPointF EquatorialPoint(double ra_hours, double declination) const;
  // Pixel of a time on the axis and an elevation.
  QPointF TimePoint(double minutes, double elevation) const;
};

ChartLayout LayoutChart(const track::OutputFile& file, CoordinateOption frame, QSize size,
                        std::optional<TargetKind> body = std::nullopt);

// Draws the whole picture into `painter` (any paint device of layout.size).
void DrawChart(QPainter& painter, const track::OutputFile& file, const ChartLayout& layout);

// The picture as an image of `size` pixels, or for a screen of device pixel
// ratio `device_pixel_ratio` (2 at scale 2): an image of size times the ratio
// device pixels that says so (QImage::devicePixelRatio), drawn with the
// layout of `size`, sharp where a picture of `size` would be stretched.
QImage RenderChart(const track::OutputFile& file, CoordinateOption frame, QSize size = kDefaultChartSize,
                   std::optional<TargetKind> body = std::nullopt, qreal device_pixel_ratio = 1);

// Writes the picture as PNG, SVG or vector PDF, chosen by the name's ending
// (".png", ".svg", ".pdf", any case).  False with a reason when the name has
// none of these endings or the file cannot be written.
bool SaveChart(const track::OutputFile& file, CoordinateOption frame, QSize size, const QString& path,
               std::string& reason, std::optional<TargetKind> body = std::nullopt);
// Whether a name ends in ".png", ".svg" or ".pdf".
bool IsChartFileName(const QString& path);

// Text of a file's bytes in the system's code page (UTF-8 here; bytes that
// are not UTF-8 are taken as Latin-1).
QString FromFileText(const std::string& text);

}  // namespace qv::plot
