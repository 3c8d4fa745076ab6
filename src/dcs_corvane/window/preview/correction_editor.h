// Where the engineer sets the tag of the selected element by hand: the "人工测点" field with completion and
// the buttons that save, exclude or undo a correction.
#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

#include "dcs_corvane/preview/pending_corrections.h"
#include "dcs_corvane/preview/preview_marks.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace corvane::window {

// The editing part of the preview's side panel. It only asks; the preview window writes the table.
class CorrectionEditor : public QWidget {
  Q_OBJECT

 public:
  explicit CorrectionEditor(QWidget* parent = nullptr);

  // Shows the state of `mark` (none: nothing selected, the editor is disabled): the tag the table gives
  // it (`table_tag`: "-" excluded, nullopt none) and whether that waits for the next run.
  void show_element(const std::optional<preview::Mark>& mark, const std::optional<std::string>& table_tag,
                    const preview::PendingCorrection* pending);
  // Offers `points` for the text `query` (ignored when the field has moved on since).
  void offer_completions(const QString& query, const QStringList& points);
  // A line under the buttons: what a save did, or why it failed.
  void show_outcome(const QString& text, bool failed);
  // Why nothing can be corrected here (no output folder, a bad table); "" lifts it.
  void set_blocked(const QString& reason);

  QLineEdit* tag_field() const { return tag_; }
  QString outcome() const;
  QCompleter* completer() const { return completer_; }

 signals:
  void save_requested(const QString& tag);
  void exclude_requested();
  void undo_requested();
  // The field's text changed by typing: completions for it are wanted.
  void completions_wanted(const QString& text);

 private:
  void update_buttons();

  bool has_mark_ = false;
  bool has_table_entry_ = false;
  QString blocked_;
  QLabel* state_ = nullptr;
  QLineEdit* tag_ = nullptr;
  QCompleter* completer_ = nullptr;
  QStringListModel* completions_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* exclude_ = nullptr;
  QPushButton* undo_ = nullptr;
  QLabel* outcome_ = nullptr;
};

}  // namespace corvane::window
