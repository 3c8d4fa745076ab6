// Stepping through open devices and counting what is left: the order of the tiers across drawings, devices
// corrected in the table counted as done, and corrections the last run has not applied yet.
#include "dcs_corvane/preview/open_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dcs_corvane/preview/pending_corrections.h"

namespace corvane::preview {
namespace {

// An unset in_library is not the same as false: the walks below rank only a guess marked false
// ahead of the other guesses. So g4 and h3 (false) come before g1 (true) and h2 (unset).
Mark device(const std::string& id, MarkClass mark_class, std::optional<bool> in_library = std::nullopt,
            const std::string& tag = {}) {
  Mark mark;
  mark.id = id;
  mark.mark_class = mark_class;
  mark.in_library = in_library;
  mark.tag = tag;
  return mark;
}

// Shown name and input name are equal here, so a correction table can use either one. The
// PendingCorrections test overwrites input_name to tell the two apart.
PreviewDrawing drawing(const std::string& name, std::vector<Mark> marks) {
  PreviewDrawing d;
  d.name = name;
  d.input_name = name;
  d.marks = std::move(marks);
  return d;
}

// Two drawings with every tier on each, a sure device and a telemetry field that never count.
PreviewCatalog two_drawings() {
  // The value field takes a place in the marks of a.svg although it is no device. A DeviceRef
  // counts it too, so g4 is mark 4 of drawing 0, not mark 3.
  Mark value;
  value.kind = MarkKind::kValue;
  value.id = "t1";
  PreviewCatalog catalog;
  catalog.from_report = true;
  catalog.drawings.push_back(drawing(
      "a.svg", {device("g1", MarkClass::kGuessed, true, "DCS05.X1"), device("g2", MarkClass::kMissing),
                device("g3", MarkClass::kConfirmed, true, "DCS05.X3"), value,
                device("g4", MarkClass::kGuessed, false, "DCS05.X4")}));
  catalog.drawings.push_back(drawing("b.svg", {device("h1", MarkClass::kMissing),
                                               device("h2", MarkClass::kGuessed, std::nullopt, "DCS05.Y2"),
                                               device("h3", MarkClass::kGuessed, false, "DCS05.Y3")}));
  return catalog;
}

// Collects the ids met by feeding each result back in as the next starting position, beginning
// with none. Without a position, a forward walk starts at the first open device and a backward
// walk at the last.
std::vector<std::string> walk(const PreviewCatalog& catalog, const PendingCorrections& pending,
                              bool backwards) {
  const std::vector<DeviceRef> order = open_device_order(catalog);
  std::vector<std::string> ids;
  std::optional<DeviceRef> at;
  // One step more than there are entries, so that the wrap shows: six devices give seven ids, the
  // last repeating the first. Corrected devices are skipped but still counted in the order, so
  // with two of them corrected the seven steps run into a second lap.
  for (size_t i = 0; i < order.size() + 1; ++i) {
    at = next_open_device(order, pending, at, backwards);
    if (!at) break;
    ids.push_back(catalog.drawings[at->drawing].marks[at->mark].id);
  }
  return ids;
}

TEST(OpenDevicesTest, MissingThenUnknownGuessesThenGuessesAcrossDrawingsAndWrapping) {
  const PreviewCatalog catalog = two_drawings();
  const PendingCorrections none;
  // Tiers come before drawings: g2 and h1 are missing, g4 and h3 are guesses not in the library,
  // g1 and h2 are the remaining guesses. Within a tier the order follows the drawings.
  EXPECT_EQ(walk(catalog, none, false), (std::vector<std::string>{"g2", "h1", "g4", "h3", "g1", "h2", "g2"}));
  EXPECT_EQ(walk(catalog, none, true), (std::vector<std::string>{"h2", "g1", "h3", "g4", "h1", "g2", "h2"}));
}

TEST(OpenDevicesTest, CorrectedDevicesAreSkippedAndCountAsDone) {
  const PreviewCatalog catalog = two_drawings();
  ManualCorrections table;
  // One correction gives a tag and the other an empty one, which excludes the device. Both take
  // their device out of the walk.
  table.add("a.svg", "g2", {"DCS05.NEW", 2});
  table.add("b.svg", "h3", {"", 3});
  const PendingCorrections pending(catalog, table);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(walk(catalog, pending, false),
            (std::vector<std::string>{"h1", "g4", "g1", "h2", "h1", "g4", "g1"}));

  // Stepping on from the device just corrected continues after it, not from the start.
  const std::vector<DeviceRef> order = open_device_order(catalog);
  // The position {0, 1} is g2, which is itself corrected. It stays in the order, so its place can
  // still be found, and the next open entry is h1 at {1, 0}.
  EXPECT_EQ(next_open_device(order, pending, DeviceRef{0, 1}, false), (DeviceRef{1, 0}));

  const std::vector<DrawingProgress> progress = drawing_progress(catalog, pending);
  // In a.svg the guesses g1 and g4 stay open, but the only missing device, g2, is corrected, so
  // nothing is unresolved. A guess alone does not call for attention; in b.svg the missing h1
  // still does.
  EXPECT_EQ(progress[0].open, 2);
  EXPECT_EQ(progress[0].unresolved, 0);
  EXPECT_FALSE(progress[0].needs_attention());
  EXPECT_EQ(progress[1].open, 2);
  EXPECT_TRUE(progress[1].needs_attention());
}

// The order is built from the catalog alone and still holds g1, so the search has to give up after
// one full lap instead of circling for ever.
TEST(OpenDevicesTest, EveryDeviceDoneGivesNothing) {
  PreviewCatalog catalog;
  catalog.drawings.push_back(drawing("a.svg", {device("g1", MarkClass::kMissing)}));
  ManualCorrections table;
  table.add("a.svg", "g1", {"", 2});
  EXPECT_EQ(
      next_open_device(open_device_order(catalog), PendingCorrections(catalog, table), std::nullopt, false),
      std::nullopt);
}

TEST(PendingCorrectionsTest, ComparesTheTableWithWhatTheRunDid) {
  PreviewCatalog catalog;
  catalog.drawings.push_back(drawing("a.svg", {device("applied", MarkClass::kManual, true, "DCS05.A"),
                                               device("changed", MarkClass::kManual, true, "DCS05.OLD"),
                                               device("dropped", MarkClass::kManual, true, "DCS05.C"),
                                               device("excluded", MarkClass::kExcluded),
                                               device("new", MarkClass::kGuessed, true, "DCS05.G")}));
  catalog.drawings[0].input_name = "甲.svg";  // the table names the input file, not the shown name
  ManualCorrections table;
  table.add("甲.svg", "applied", {"DCS05.A", 2});
  table.add("甲.svg", "changed", {"DCS05.NEW", 3});
  table.add("甲.svg", "excluded", {"", 4});
  table.add("甲.svg", "new", {"", 5});
  const PendingCorrections pending(catalog, table);
  // Pending are the marks at 1, 2 and 4. The table agrees with the run on "applied", which has the
  // same tag, and on "excluded", where an empty tag meets an excluded mark.
  EXPECT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending.find(0, 0), nullptr);
  ASSERT_NE(pending.find(0, 1), nullptr);
  EXPECT_EQ(pending.find(0, 1)->change, PendingChange::kTag);
  EXPECT_EQ(pending.find(0, 1)->tag, "DCS05.NEW");
  // "dropped" was set by hand in the run but has no row in the table any more, so the pending
  // change is to undo it.
  ASSERT_NE(pending.find(0, 2), nullptr);
  EXPECT_EQ(pending.find(0, 2)->change, PendingChange::kUndone);
  EXPECT_EQ(pending.find(0, 3), nullptr);
  ASSERT_NE(pending.find(0, 4), nullptr);
  EXPECT_EQ(pending.find(0, 4)->change, PendingChange::kExcluded);
}

}  // namespace
}  // namespace corvane::preview
