// Reading the library's points once and answering completion queries on a worker thread.
#include "dcs_corvane/window/preview/point_completion.h"

#include <QMetaObject>

#include "common/platform/thread_priority.h"
#include "dcs_corvane/preview/library_points.h"

namespace corvane::window {
namespace {

constexpr size_t kCompletionLimit = 50;

}  // namespace

PointCompletion::PointCompletion(QObject* parent) : QObject(parent) {
  reader_.setMaxThreadCount(1);
  searcher_.setMaxThreadCount(1);
}

PointCompletion::~PointCompletion() {
  if (stop_reading_) stop_reading_->store(true);
  reader_.clear();
  searcher_.clear();
  reader_.waitForDone();
  searcher_.waitForDone();
}

size_t PointCompletion::point_count() const { return points_ ? points_->size() : 0; }

void PointCompletion::set_library(const std::filesystem::path& sama_dir) {
  if (sama_dir == sama_dir_ && (points_ || stop_reading_)) return;
  if (stop_reading_) stop_reading_->store(true);
  sama_dir_ = sama_dir;
  points_.reset();
  const int generation = ++read_generation_;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  stop_reading_ = stop;
  reader_.start([this, sama_dir, stop, generation] {
    // Reading a large library takes seconds of CPU: the window and a run keep the upper hand.
    platform::lower_helper_thread_priority();
    std::shared_ptr<const LibraryPoints> points;
    QString error;
    try {
      if (std::optional<LibraryPoints> read = LibraryPoints::read(sama_dir, {}, stop.get()))
        points = std::make_shared<const LibraryPoints>(std::move(*read));
    } catch (const std::exception& failure) {
      error = QString::fromUtf8(failure.what());
    }
    // The destructor waits for this task; a result for an object gone meanwhile is dropped with its events.
    QMetaObject::invokeMethod(
        this,
        [this, points, error, generation] {
          if (generation != read_generation_) return;
          stop_reading_.reset();
          points_ = points;
          if (!points_ && error.isEmpty()) return;  // stopped for a newer library
          emit library_read(error);
          if (points_ && query_waiting_) run_query();
        },
        Qt::QueuedConnection);
  });
}

void PointCompletion::request(const QString& query, const QString& domain) {
  query_ = query;
  domain_ = domain;
  query_waiting_ = true;
  if (points_ && !query_running_) run_query();
}

void PointCompletion::run_query() {
  query_waiting_ = false;
  query_running_ = true;
  searcher_.start([this, points = points_, query = query_, domain = domain_] {
    QStringList answer;
    for (const std::string& point :
         points->complete(query.toStdString(), domain.toStdString(), kCompletionLimit))
      answer << QString::fromStdString(point);
    QMetaObject::invokeMethod(
        this,
        [this, query, answer] {
          query_running_ = false;
          emit answered(query, answer);
          // Typing went on meanwhile: only the newest text is worth answering.
          if (query_waiting_ && points_) run_query();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace corvane::window
