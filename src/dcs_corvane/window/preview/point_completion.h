// Completion of point tags from the SAMA library, off the user-interface thread: the library's points
// are read once per library folder and each query is answered on a worker.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <filesystem>
#include <memory>

namespace corvane {
class LibraryPoints;
}

namespace corvane::window {

// Answers "which library points contain this text" for the correction field.
class PointCompletion : public QObject {
  Q_OBJECT

 public:
  explicit PointCompletion(QObject* parent = nullptr);
  ~PointCompletion() override;

  // Reads the points of the library at `sama_dir` (again only when the folder changed).
  void set_library(const std::filesystem::path& sama_dir);
  // Asks for the points containing `query`, those of `domain` first; the answer comes as `answered`.
  // A query asked before the points are read is answered once they are.
  void request(const QString& query, const QString& domain);

  // Whether the points are read, and how many there are.
  bool ready() const { return static_cast<bool>(points_); }
  size_t point_count() const;

 signals:
  void answered(const QString& query, const QStringList& points);
  // The library's points are read (or could not be: `error`).
  void library_read(const QString& error);

 private:
  void run_query();

  std::filesystem::path sama_dir_;
  std::shared_ptr<const LibraryPoints> points_;
  std::shared_ptr<std::atomic<bool>> stop_reading_;
  int read_generation_ = 0;
  QString query_;
  QString domain_;
  bool query_waiting_ = false;
  bool query_running_ = false;
  QThreadPool reader_;
  QThreadPool searcher_;  // one query at a time; a newer query replaces one still waiting
};

}  // namespace corvane::window
