// What a plan of many bodies is asked for, as controls that the night's
// window (Plan > Tonight...) and a window of many nights share: the bodies to
// tick and the three limits of a window.
//
// The bodies: the Sun and the Moon, the planets, the named stars of the
// catalogue (a search box shows those whose name or designation holds what is
// typed), stars by their ICRS/J2000 coordinates typed into rows of their own,
// and the stars of target-list files (CSV: name, ra, dec[, pm_ra, pm_dec]).
// Each ticked body becomes a plan::BodySpec by plan/bodies.h, the rule the
// command line uses, in the order of the list.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include <optional>
#include <vector>

#include "plan/bodies.h"
#include "plan/plan.h"

namespace qv {

class QtBodyChooser : public QWidget {
  Q_OBJECT

 public:
  explicit QtBodyChooser(QWidget* parent = nullptr);

  // The ticked bodies, in the list's order; nothing, with `why` set, when a
  // row of coordinates is not RA,DEC (it is then selected) or nothing is
  // ticked.
  std::optional<std::vector<plan::BodySpec>> Bodies(QString* why) const;
  // The names of the ticked bodies (the first column).
  QStringList TickedNames() const;
  // Ticks the bodies of these names (the Sun, the Moon, planets, stars of
  // the catalogue or of the lists; letter case aside) and unticks the rest.
  void SetTicked(const QStringList& names);

  // A row of coordinates, ticked: "M42", "05:35:17.3", "-05:23:28".
  QTreeWidgetItem* AddCoordinatesRow(const QString& name, const QString& ra, const QString& dec);
  // The stars of a target-list file, ticked, under a group named after the
  // file; false with `why` ("FILE:LINE: reason") when it cannot be read.
  // The file is read as every file the user names is (runtime/user_file_read.h).
  bool AddTargetList(const QString& path, QString* why);

  // The item of a body by its name (first column, letter case aside), or nullptr.
  QTreeWidgetItem* ItemNamed(const QString& name) const;

  QTreeWidget* tree() const { return tree_; }
  QLineEdit* search() const { return search_; }
  QPushButton* add_row_button() const { return add_row_; }
  QPushButton* remove_row_button() const { return remove_row_; }
  QPushButton* target_list_button() const { return target_list_; }

  // "Target List...": the open dialog, then AddTargetList.
  void ChooseTargetList();

 signals:
  // A tick, a row or a list changed: the bodies asked for are no longer those planned.
  void changed();
  // What the chooser tells the user ("Added 12 stars from targets.csv", a refusal).
  void told(const QString& text);

 private:
  void Filter(const QString& typed);
  void CountTicked();

  QLineEdit* search_;
  QTreeWidget* tree_;
  QPushButton* add_row_;
  QPushButton* remove_row_;
  QPushButton* target_list_;
  QTreeWidgetItem* catalogue_ = nullptr;
  QTreeWidgetItem* coordinates_ = nullptr;
  std::vector<plan::BodySpec> listed_;  // the target lists' stars, by their items' index
  QString last_folder_;
};

class QtLimitControls : public QWidget {
  Q_OBJECT

 public:
  explicit QtLimitControls(QWidget* parent = nullptr);

  plan::Limits limits() const;
  // Sets the three controls; changed() follows once.
  void SetLimits(const plan::Limits& limits);

  QDoubleSpinBox* min_altitude() const { return min_altitude_; }
  QComboBox* darkness() const { return darkness_; }
  QDoubleSpinBox* moon_distance() const { return moon_distance_; }

 signals:
  // Any of the three changed (each typed digit, each step, each choice).
  void changed();

 private:
  QDoubleSpinBox* min_altitude_;
  QComboBox* darkness_;
  QDoubleSpinBox* moon_distance_;
  bool setting_ = false;
};

}  // namespace qv
