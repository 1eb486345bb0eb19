// The sky track on paper, as the Sky Track window prints it and saves it as
// PDF: on the first page the picture (qt_sky_track_chart.h) across the top,
// the notes of the events under it, then the table of events (date, local
// time, event, azimuth, elevation; the columns as wide as their contents, in
// as many blocks side by side as the page's width holds); a table longer
// than the page goes on over the next pages, its heading repeated.  Each
// page names the file at its foot, and its number when there are more.
//
// Everything is laid out in points (1/72 inch) inside the page's printable
// area, whatever the device's resolution; quorvel-plot's OUT.pdf is the
// picture alone on a page of its size (SaveChart), not this.
#pragma once

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>

#include <optional>
#include <string>

#include "track/events.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::plot {

// The paper of a locale: Letter where it is the custom (the United States,
// Canada, Mexico, most of Central America, Chile, Colombia, Venezuela, the
// Philippines, Puerto Rico), A4 everywhere else.
QPageSize PaperOf(const QLocale& locale);

// The page the window prints on and saves: the locale's paper, landscape,
// margins of 12 mm.
QPageLayout PaperPageLayout(const QLocale& locale);

// Paints the pages on `device` (a QPrinter or a QPdfWriter with its page
// layout set): false with a reason when the painter does not start.
// `name` is the file's name for the foot of each page.
bool PaintChartPages(QPagedPaintDevice& device, const track::OutputFile& file, CoordinateOption frame,
                     std::optional<TargetKind> body, const QString& name, std::string& reason);

// Writes those pages, `name` at their foot, as the PDF file `path` on
// `layout`: false with a reason when the file cannot be written.
bool SaveChartPages(const track::OutputFile& file, CoordinateOption frame,
                    std::optional<TargetKind> body, const QString& name, const QPageLayout& layout,
                    const QString& path, std::string& reason);

}  // namespace qv::plot
