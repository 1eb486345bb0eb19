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
// horizon, draws a line at each local midnight with the date, and marks each
// rise and set with its time.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <string>

#include "plot/output_file.h"
#include "plot/track.h"

namespace qv::plot {

inline constexpr QSize kDefaultChartSize(1400, 700);

// Colours of what the tests look for on the picture.
inline const QColor kTrackColour(0x1f, 0x4e, 0x9c);
inline const QColor kHourMarkColour(0xd0, 0x45, 0x1b);
inline const QColor kRiseColour(0x1e, 0x8c, 0x3a);
inline const QColor kSetColour(0xa8, 0x22, 0x5a);

// Where everything goes on a picture of a given size (pixels).
struct ChartLayout {
  Frame frame = Frame::kSouth;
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

ChartLayout LayoutChart(const OutputFile& file, Frame frame, QSize size);

// Draws the whole picture into `painter` (any paint device of layout.size).
void DrawChart(QPainter& painter, const OutputFile& file, const ChartLayout& layout);

QImage RenderChart(const OutputFile& file, Frame frame, QSize size = kDefaultChartSize);

// Writes the picture as PNG or SVG, chosen by the name's ending (".png",
// ".svg", any case).  False with a reason when the name has neither ending or
// the file cannot be written.
bool SaveChart(const OutputFile& file, Frame frame, QSize size, const QString& path,
               std::string& reason);
// Whether a name ends in ".png" or ".svg".
bool IsChartFileName(const QString& path);

// Text of a file's bytes in the system's code page (UTF-8 here; bytes that
// are not UTF-8 are taken as Latin-1).
QString FromFileText(const std::string& text);

}  // namespace qv::plot
