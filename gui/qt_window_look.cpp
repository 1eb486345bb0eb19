#include "gui/qt_window_look.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

// The icons live in a static library: their resources are registered by hand.
static void InitIconResources() {
  Q_INIT_RESOURCE(quorvel);
  Q_INIT_RESOURCE(quorvel_icons);
}

namespace qv {
namespace {

// Relative luminance of an sRGB colour (WCAG 2.x): each channel linearised,
// then 0.2126 R + 0.7152 G + 0.0722 B.
double Luminance(const QColor& colour) {
  auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

}  // namespace

QIcon QuorvelWindowIcon() {
  InitIconResources();
  QIcon icon(QStringLiteral(":/quorvel/quorvel.xpm"));
  for (int size : {48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/quorvel/icons/quorvel-%1.png").arg(size), QSize(size, size));
  return icon;
}

QPalette FormPalette(const QPalette& desktop) {
  QPalette colours = desktop;
  const QColor white(255, 255, 255), black(0, 0, 0);
  const QColor button(240, 240, 240);         // a light face for buttons and lists
  const QColor disabled_text(100, 100, 100);  // 5.9:1 on white, 5.2:1 on the button face
  const QColor selection(48, 96, 176);        // white on it: 6.3:1
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor text = group == QPalette::Disabled ? disabled_text : black;
    colours.setColor(group, QPalette::Window, white);
    colours.setColor(group, QPalette::Base, white);
    colours.setColor(group, QPalette::AlternateBase, button);
    colours.setColor(group, QPalette::Button, button);
    colours.setColor(group, QPalette::WindowText, text);
    colours.setColor(group, QPalette::Text, text);
    colours.setColor(group, QPalette::ButtonText, text);
    colours.setColor(group, QPalette::PlaceholderText, disabled_text);
    colours.setColor(group, QPalette::Highlight, selection);
    colours.setColor(group, QPalette::HighlightedText, white);
    colours.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
    colours.setColor(group, QPalette::ToolTipText, black);
    // The shades of frames and bevels, from the light face.
    colours.setColor(group, QPalette::Light, white);
    colours.setColor(group, QPalette::Midlight, QColor(227, 227, 227));
    colours.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    colours.setColor(group, QPalette::Dark, QColor(160, 160, 160));
    colours.setColor(group, QPalette::Shadow, QColor(105, 105, 105));
    colours.setColor(group, QPalette::BrightText, white);
    colours.setColor(group, QPalette::Link, QColor(0, 0, 238));
    colours.setColor(group, QPalette::LinkVisited, QColor(82, 24, 139));
  }
  return colours;
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace qv
