#include "plot/qt_sky_track_page.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "plot/qt_sky_track_chart.h"
#include "runtime/user_file_write.h"
#include "track/events.h"

namespace qv::plot {
namespace {

using track::EventCells;
using track::EventTable;

constexpr double kMarginMm = 12;
// Font sizes in points (the painter's unit).
constexpr int kTableFont = 9;
constexpr int kNoteFont = 8;
// The picture's share of the first page's height, and its aspect at most
// 2:1 (width:height) so that a portrait page keeps room for the table.
constexpr double kChartShare = 0.6;
constexpr double kChartAspect = 2.0;
constexpr double kGap = 10;           // points between the parts of a page
constexpr double kCellPad = 5;        // points left and right of a cell's text
constexpr double kRowSpacing = 1.45;  // row height in font heights

QFont PageFont(int points, bool bold = false) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(points);  // the painter's unit is the point
  font.setBold(bold);
  return font;
}

const QColor kInk(0x20, 0x20, 0x20);
const QColor kFaint(0x70, 0x70, 0x70);
const QColor kRule(0xb0, 0xb0, 0xb0);

struct Table {
  std::array<QString, 5> heading{"Date", "Local time", "Event", "Azimuth", "Elevation"};
  std::vector<std::array<QString, 5>> rows;
  std::array<double, 5> widths{};  // points, the padding included
  double width = 0;
  double row_height = 0;
};

Table TableOf(const EventTable& events) {
  Table table;
  if (events.zenithal)
    for (const track::Event& event : events.events) {
      const EventCells c = track::CellsOf(event);
      table.rows.push_back({QString::fromStdString(c.date), QString::fromStdString(c.time).trimmed(),
                            QString::fromStdString(c.event), QString::fromStdString(c.azimuth),
                            QString::fromStdString(c.elevation)});
    }
  const QFontMetricsF plain(PageFont(kTableFont)), bold(PageFont(kTableFont, true));
  for (std::size_t column = 0; column < 5; ++column) {
    double widest = bold.horizontalAdvance(table.heading[column]);
    for (const auto& row : table.rows) widest = std::max(widest, plain.horizontalAdvance(row[column]));
    table.widths[column] = std::ceil(widest) + 2 * kCellPad;
    table.width += table.widths[column];
  }
  table.row_height = std::ceil(plain.height() * kRowSpacing);
  return table;
}

// The picture's height on a printable area of `area` points.
double ChartHeight(QSizeF area) {
  return std::floor(std::min(area.height() * kChartShare, area.width() / kChartAspect));
}

// How the rest of the printable area is shared, in points.
struct Plan {
  double notes_top = 0;  // the notes under the picture
  double table_top = 0;  // the table's heading on the first page
  double foot_top = 0;   // the foot line of every page
  int blocks = 1;        // blocks of the table side by side
  int first_rows = 0;    // rows of a block on the first page
  int later_rows = 0;    // on each later page
  int pages = 1;
};

Plan PlanOf(QSizeF area, double chart_height, const Table& table, int notes) {
  Plan plan;
  const double note_height = std::ceil(QFontMetricsF(PageFont(kNoteFont)).height() * 1.2);
  plan.foot_top = area.height() - note_height;
  plan.notes_top = chart_height + kGap * 0.5;
  plan.table_top = plan.notes_top + notes * note_height + kGap * 0.5;
  const double bottom = plan.foot_top - kGap * 0.5;
  plan.blocks = std::max(1, int((area.width() + 2 * kGap) / (table.width + 2 * kGap)));
  const double row = table.row_height;
  // The heading takes a row on every page.
  plan.first_rows = std::max(0, int((bottom - plan.table_top) / row) - 1);
  plan.later_rows = std::max(1, int(bottom / row) - 1);
  const int rows = int(table.rows.size());
  const int on_first = plan.first_rows * plan.blocks;
  if (rows > on_first) {
    const int per_page = plan.later_rows * plan.blocks;
    plan.pages = 1 + (rows - on_first + per_page - 1) / per_page;
  }
  return plan;
}

void DrawRow(QPainter& painter, const Table& table, const std::array<QString, 5>& cells, QPointF at,
             bool heading) {
  double x = at.x();
  for (std::size_t column = 0; column < 5; ++column) {
    const QRectF cell(x + kCellPad, at.y(), table.widths[column] - 2 * kCellPad, table.row_height);
    // Azimuth and elevation are numbers: right-aligned under their headings.
    const Qt::Alignment align = (column >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.drawText(cell, int(align), cells[column]);
    x += table.widths[column];
  }
  painter.save();
  painter.setPen(QPen(heading ? kInk : kRule, heading ? 0.8 : 0.4));
  const double y = at.y() + table.row_height;
  painter.drawLine(QPointF(at.x(), y), QPointF(at.x() + table.width, y));
  painter.restore();
}

// Rows [first, first + count) of the table in blocks of `per_block` rows
// side by side from `top`.
void DrawTableRows(QPainter& painter, const Table& table, std::size_t first, std::size_t count,
                   int per_block, double top) {
  if (count == 0 || per_block <= 0) return;
  const std::size_t blocks = (count + std::size_t(per_block) - 1) / std::size_t(per_block);
  for (std::size_t block = 0; block < blocks; ++block) {
    const QPointF origin(double(block) * (table.width + 2 * kGap), top);
    painter.setFont(PageFont(kTableFont, true));
    painter.setPen(kInk);
    DrawRow(painter, table, table.heading, origin, true);
    painter.setFont(PageFont(kTableFont));
    const std::size_t begin = first + block * std::size_t(per_block);
    const std::size_t end = std::min(first + count, begin + std::size_t(per_block));
    for (std::size_t row = begin; row < end; ++row)
      DrawRow(painter, table, table.rows[row],
              origin + QPointF(0, double(row - begin + 1) * table.row_height), false);
  }
}

void DrawFoot(QPainter& painter, const Plan& plan, QSizeF area, const QString& name, int page) {
  painter.setFont(PageFont(kNoteFont));
  painter.setPen(kFaint);
  const QRectF line(0, plan.foot_top, area.width(), area.height() - plan.foot_top);
  painter.drawText(line, int(Qt::AlignLeft | Qt::AlignBottom), name);
  if (plan.pages > 1)
    painter.drawText(line, int(Qt::AlignRight | Qt::AlignBottom),
                     QString("page %1 of %2").arg(page).arg(plan.pages));
}

}  // namespace

QPageSize PaperOf(const QLocale& locale) {
  switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Belize:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::CostaRica:
    case QLocale::ElSalvador:
    case QLocale::Guatemala:
    case QLocale::Nicaragua:
    case QLocale::Panama:
    case QLocale::Philippines:
    case QLocale::PuertoRico:
    case QLocale::Venezuela: return QPageSize(QPageSize::Letter);
    default: return QPageSize(QPageSize::A4);
  }
}

QPageLayout PaperPageLayout(const QLocale& locale) {
  return QPageLayout(PaperOf(locale), QPageLayout::Landscape,
                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

bool PaintChartPages(QPagedPaintDevice& device, const track::OutputFile& file, CoordinateOption frame,
                     std::optional<TargetKind> body, const QString& name, std::string& reason) {
  QPainter painter;
  if (!painter.begin(&device)) {
    reason = "the painter did not start";
    return false;
  }
  // Points from here on: the device's pixels are 1/resolution inch.
  painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
  const QSizeF paper = device.pageLayout().paintRect(QPageLayout::Point).size();

  const EventTable events = track::FindEvents(file, frame, body);
  std::vector<QString> notes;
  for (const std::string& note : track::EventNotes(events))
    notes.push_back(QString::fromStdString(note));
  const Table table = TableOf(events);

  // The picture across the top, laid out at the size it has on paper: its
  // fonts and lines are then as large in points as they are in pixels on
  // the screen.
  const QSize chart_size(int(paper.width()), int(ChartHeight(paper)));
  const ChartLayout layout = LayoutChart(file, frame, chart_size, body);
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(chart_size)));
  DrawChart(painter, file, layout);
  painter.restore();
  // The rest lines up with the picture's title.
  const double inset = layout.title.left();
  painter.translate(inset, 0);
  const QSizeF area(paper.width() - 2 * inset, paper.height());
  const Plan plan = PlanOf(area, chart_size.height(), table, int(notes.size()));

  painter.setFont(PageFont(kNoteFont));
  painter.setPen(kFaint);
  const double note_height =
      (plan.table_top - plan.notes_top - kGap * 0.5) / std::max<std::size_t>(1, notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i)
    painter.drawText(QRectF(0, plan.notes_top + double(i) * note_height, area.width(), note_height),
                     int(Qt::AlignLeft | Qt::AlignVCenter), notes[i]);

  std::size_t drawn = std::min(table.rows.size(), std::size_t(plan.first_rows * plan.blocks));
  if (events.zenithal) DrawTableRows(painter, table, 0, drawn, plan.first_rows, plan.table_top);
  DrawFoot(painter, plan, area, name, 1);
  for (int page = 2; page <= plan.pages; ++page) {
    if (!device.newPage()) {
      painter.end();
      reason = "a new page did not start";
      return false;
    }
    const std::size_t count =
        std::min(table.rows.size() - drawn, std::size_t(plan.later_rows * plan.blocks));
    DrawTableRows(painter, table, drawn, count, plan.later_rows, 0);
    drawn += count;
    DrawFoot(painter, plan, area, name, page);
  }
  painter.end();
  return true;
}

bool SaveChartPages(const track::OutputFile& file, CoordinateOption frame,
                    std::optional<TargetKind> body, const QString& name, const QPageLayout& layout,
                    const QString& path, std::string& reason) {
  // Drawn into memory, then written through the one writer of the user's
  // files (as SaveChart writes): an old file is replaced only once the new
  // one is whole, and a name that is no regular file is left alone.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);  // a pixel to a point
    pdf.setPageLayout(layout);
    pdf.setTitle("Sky track");
    pdf.setCreator("quorvel");
    if (!PaintChartPages(pdf, file, frame, body, name, reason)) {
      reason = "cannot write: " + reason;
      return false;
    }
  }  // the writer ends the document when it goes
  const UserFileWritten written =
      WriteUserFile(QFile::encodeName(path).toStdString(),
                    std::string_view(bytes.constData(), std::size_t(bytes.size())));
  if (!written) reason = written.reason;
  return written.ok;
}

}  // namespace qv::plot
