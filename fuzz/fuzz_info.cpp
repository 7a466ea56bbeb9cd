// d88info's views of the input bytes taken as a D88 file, in process, each
// checked (info_text_checks, info_document), and held to d88cut's own walk
// (info_against_d88cut) and to a reader's of the target's own on the same
// bytes; what each check holds: DEVELOPING.md, Fuzzing. What costs by the
// image or the record is made for a share of the inputs, chosen by a hash
// of their bytes, so that a failing input always fails.
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "d88info/d88info.h"
#include "d88info/explain.h"
#include "d88info/json_view.h"
#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "d88info/output.h"
#include "d88info/records.h"
#include "d88info/said.h"
#include "d88info/text_view.h"
#include "d88info/words.h"
#include "disk/d88_reader.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/info_against_d88cut.h"
#include "fuzz/info_document.h"
#include "fuzz/info_text_checks.h"

namespace info_fuzz {
namespace {

// Past this many records in the file's walks the record by record checks
// are left out: 64 KiB can name thousands of records from each track.
constexpr std::int64_t kMaxListedRecords = 50000;
// The listing and the JSON for one input in kCheckedEvery, and of a file
// of N images in N / kImagesAlwaysViewed of those; the module's document
// and the run of two files for one in kSampledEvery of them.
constexpr std::uint32_t kCheckedEvery = 16;
constexpr std::uint32_t kSampledEvery = 8;
constexpr std::size_t kImagesAlwaysViewed = 4;

std::string g_base;
std::string g_input_path;
std::string g_half_path;
// The target's own reader, by which the records each view gives are held
// to the reader's walks.
D88Reader g_walker;

std::string FileText(const FileInfo& file, const TextOptions& options) {
  std::string text;
  TextOut out{&text, nullptr};
  WriteFileText(file, options, &out);
  return text;
}

std::string FileJson(const FileInfo& file, const InfoJsonOptions& options) {
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  AppendOneFileInfoJson(&writer, file, options);
  return out;
}

// The records of one track as the target's own reader walks it, each as
// the document gives it (RecordSeen), and where each stands.
struct WalkSeen {
  std::vector<RecordSeen> records;
  std::vector<std::int64_t> positions;
};

WalkSeen WalkOf(const ImageInfo& image, std::int32_t track) {
  WalkSeen walk;
  if (g_walker.CurrentImage() != image.index) g_walker.SelectImage(image.index);
  g_walker.WalkTrack(track);
  const WalkReport& report = g_walker.LastWalk();
  const std::int64_t size = g_walker.FileSize();
  for (std::int32_t i = 0; i < report.records; ++i) {
    const TrackEntry& entry = g_walker.WalkedRecord(i);
    const std::int64_t left = size - (std::int64_t{entry.position} + 16);
    const std::int64_t in_file = left < entry.data_size ? left : entry.data_size;
    walk.records.push_back(
        {entry.c, entry.h, entry.r, entry.n, entry.sector_count, entry.data_size, in_file});
    walk.positions.push_back(entry.position);
  }
  return walk;
}

// Records as the JSON lists them, written here: an array of objects of
// seven members each.
std::string RecordsJson(const std::vector<RecordSeen>& records, std::int64_t first,
                        std::int64_t count) {
  std::string text = "[";
  const std::int64_t size = static_cast<std::int64_t>(records.size());
  for (std::int64_t i = first; i < size && i - first < count; ++i) {
    const RecordSeen& r = records[static_cast<std::size_t>(i)];
    char object[200];
    std::snprintf(object, sizeof object,
                  "%s{\"c\":%lld,\"h\":%lld,\"r\":%lld,\"n\":%lld,\"sector_count\":%lld,"
                  "\"data_size\":%lld,\"data_in_file\":%lld}",
                  i == first ? "" : ",", static_cast<long long>(r[0]), static_cast<long long>(r[1]),
                  static_cast<long long>(r[2]), static_cast<long long>(r[3]),
                  static_cast<long long>(r[4]), static_cast<long long>(r[5]),
                  static_cast<long long>(r[6]));
    text += object;
  }
  return text + "]";
}

// One track's records alone, as the module asks for them, against the
// reader's walk of the track: the asked part of them, [] where there is
// none.
void CheckRecordsAlone(const FileInfo& file, std::int64_t position, std::int64_t track,
                       std::int64_t first, std::int64_t count) {
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  AppendTrackRecordsJson(&writer, file, position, track, first, count);
  std::string expected = "[]";
  if (position >= 0 && position < static_cast<std::int64_t>(file.images.size()) && track >= 0 &&
      track < kTrackCount && first >= 0 && count > 0) {
    const ImageInfo& image = file.images[static_cast<std::size_t>(position)];
    if (image.header_read) {
      expected = RecordsJson(WalkOf(image, static_cast<std::int32_t>(track)).records, first, count);
    }
  }
  Check(out == expected, "one track's records alone are not the reader's");
}

// The document's tracks against the reader's walks: each track's records
// its own, or followed through the shared records from where its walk
// starts, each the one after the last one's data; and the shared records
// each once, in the order of the file, exactly those of the walks that
// meet a record another walk meets or that two tracks start.
void CheckRecords(const FileInfo& file, const FileSeen& seen) {
  Check(seen.has_shared, "the document with its records has no shared records");
  std::map<std::int64_t, const RecordSeen*> shared;
  std::int64_t last = -1;
  for (const RecordSeen& record : seen.shared) {
    Check(record.size() == 8 && record[0] > last, "the shared records are not once each, in order");
    last = record[0];
    shared[record[0]] = &record;
  }
  // Every walk of the file by its first record: the tracks that start it
  // and where its records stand; and how many walks meet each position.
  std::map<std::int64_t, std::int32_t> starts;
  std::map<std::int64_t, std::vector<std::int64_t>> walks;
  for (const ImageInfo& image : file.images) {
    for (const TrackInfo& track : image.tracks) {
      if (track.state == TrackState::kAbsent) continue;
      const std::int64_t first = track.location.first_record;
      if (starts[first]++ == 0) walks[first] = WalkOf(image, track.index).positions;
    }
  }
  std::map<std::int64_t, std::int32_t> meeting;
  for (const auto& walk : walks) {
    for (const std::int64_t at : walk.second) meeting[at] += 1;
  }
  std::set<std::int64_t> of_shared_walks;
  for (std::size_t i = 0; i < file.images.size(); ++i) {
    const ImageInfo& image = file.images[i];
    for (const TrackInfo& track : image.tracks) {
      const TrackSeen& shown = seen.images[i].tracks[static_cast<std::size_t>(track.index)];
      if (track.state == TrackState::kAbsent) {
        Check(shown.first_record == -1 && shown.records.empty() && !shown.records_shared,
              "an absent track has records");
        continue;
      }
      const std::int64_t first = track.location.first_record;
      const std::vector<std::int64_t>& positions = walks[first];
      bool shares = starts[first] > 1 && !positions.empty();
      for (const std::int64_t at : positions) shares = shares || meeting[at] > 1;
      Check(shown.records_shared == shares, "a track's records are shared otherwise");
      Check(shown.first_record == first &&
                shown.record_count == static_cast<std::int64_t>(positions.size()),
            "a track's walk starts or counts otherwise");
      const WalkSeen walk = WalkOf(image, track.index);
      if (!shares) {
        Check(!shown.records_null && shown.records == walk.records,
              "a track's own records are not the reader's");
        continue;
      }
      Check(shown.records_null, "a track with shared records lists them");
      std::int64_t at = first;
      for (const RecordSeen& record : walk.records) {
        const auto found = shared.find(at);
        Check(found != shared.end() &&
                  std::equal(record.begin(), record.end(), found->second->begin() + 1),
              "a track's records are not the shared records from its first one");
        of_shared_walks.insert(at);
        at += 16 + (*found->second)[6];
      }
    }
  }
  Check(of_shared_walks.size() == shared.size(), "a shared record no shared walk meets");
  Check(static_cast<std::int64_t>(shared.size()) == CountSharedRecords(file),
        "the document lists other shared records than the model counts");
}

// d88info run on the half file, then on the input, with these options:
// the output, and the exit status whose errors it reports.
fuzz_scratch::Outcome RunTwoFiles(std::vector<std::string> options) {
  options.insert(options.begin(), "d88info");
  options.push_back(g_half_path);
  options.push_back(g_input_path);
  return fuzz_scratch::Run(g_base + "/info",
                           [&options] { return fuzz_scratch::CallEntry(RunD88Info, options); });
}

// The run of two files: its document valid JSON, made of the document's
// opening, the half file's object and then the input's object and the
// document's end exactly as in the document of the input alone (with, its
// text); its text ending with the input's text alone (text); its exit
// status and errors those of the two files.
void CheckTwoFiles(const FileInfo& file, const std::string& text, const std::string& with) {
  const fuzz_scratch::Outcome json = RunTwoFiles({"--json", "--tracks"});
  Check(json.files.empty(), "d88info wrote a file");
  const std::string doc = AsText(json.out);
  Check(Json::accept(doc), "the document of two files does not parse");
  std::string opening;
  JsonWriter writer = MakeJsonWriter(&opening);
  BeginInfoJson(&writer);
  const std::string input = "," + with.substr(opening.size()) + "\n";
  Check(doc.compare(0, opening.size(), opening) == 0, "the document of two files opens otherwise");
  Check(doc.size() >= opening.size() + input.size() &&
            doc.compare(doc.size() - input.size(), input.size(), input) == 0,
        "the input shows otherwise after another file in the document");
  // Each file that fails has its line, the half file's first.
  const std::string err = AsText(json.err);
  const std::string input_error =
      file.error.empty()
          ? ""
          : "d88info: " + g_input_path + ": " + Render(file.error, Language::kEnglish) + "\n";
  const std::string half_error = err.substr(0, err.size() - input_error.size());
  Check(err.size() >= input_error.size() &&
            err.compare(half_error.size(), input_error.size(), input_error) == 0,
        "d88info's error line of the input is not its error");
  Check(half_error.empty() || (half_error.rfind("d88info: " + g_half_path + ": ", 0) == 0 &&
                               half_error.find('\n') == half_error.size() - 1),
        "d88info's error line of the half file is no line of it");
  Check(json.status == (err.empty() ? kInfoAllShown : kInfoFileFailed), "d88info's exit status");

  const fuzz_scratch::Outcome shown = RunTwoFiles({"--utf8", "--tracks", "--map"});
  Check(shown.files.empty(), "d88info wrote a file");
  const std::string out = AsText(shown.out);
  CheckTextBytes(out, false);
  Check(out.size() >= text.size() && out.compare(out.size() - text.size(), text.size(), text) == 0,
        "the input's text is another after another file");
  Check(CountText(out).files == 2, "the text of two files has not two");
  Check(shown.status == json.status && shown.err == json.err,
        "the text and the JSON of two files end otherwise");
}

// FNV-1a of the bytes: which inputs the costlier checks take.
std::uint32_t HashOf(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

// The records the file's walks meet, each walk once.
std::int64_t WalkedRecords(const FileInfo& file) {
  std::set<const TrackWalk*> walks;
  std::int64_t walked = 0;
  for (const ImageInfo& image : file.images) {
    for (const TrackInfo& track : image.tracks) {
      if (walks.insert(track.walk.get()).second) walked += track.walk->record_count;
    }
  }
  return walked;
}

}  // namespace
}  // namespace info_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace info_fuzz;
  // d88info in process speaks English, as the checks read it.
  for (const char* setting : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(setting);
  g_base = fuzz_scratch::Make("d88cut-fuzz-info");
  g_input_path = g_base + "/input.d88";
  g_half_path = g_base + "/half.d88";
  if (mkdir((g_base + "/cut").c_str(), 0700) != 0 || mkdir((g_base + "/info").c_str(), 0700) != 0) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace info_fuzz;
  fuzz_scratch::WriteFile(g_input_path, data, size);

  FileInfo file;
  const bool shown = GatherFileInfo(g_input_path.c_str(), &file);
  Check(file.opened && shown == file.error.empty(), "the file was not gathered");
  Check(g_walker.Open(g_input_path.c_str()), "the target's reader cannot open the input");

  // The text and the map, and what they count.
  TextOptions map_view;
  map_view.map = true;
  TextOptions japanese_view = map_view;
  japanese_view.language = Language::kJapanese;
  const std::string plain = FileText(file, TextOptions());
  CheckTextBytes(plain, true);
  const std::string map = FileText(file, map_view);
  CheckTextBytes(map, true);
  const TextCounts counts = CountText(plain);
  Check(counts.files == 1, "the text of one file has not one");
  Check(CountText(map).images == counts.images, "the map shows other images");
  const std::string japanese = FileText(file, japanese_view);
  CheckTextBytes(japanese, false);
  Check(LinesOf(japanese) == LinesOf(map), "the text in Japanese has other lines");
  CheckEverySaid(file);

  CheckAgainstD88cut(file, g_base + "/cut", g_input_path);

  // One track's records alone, as the module asks for them.
  const std::size_t images = file.images.size();
  const std::int64_t seed = size > 0 ? data[size / 2] : 0;
  const std::int64_t last = static_cast<std::int64_t>(images) - 1;
  for (const std::int64_t position : {std::int64_t{0}, last, last + 1}) {
    CheckRecordsAlone(file, position, seed % kTrackCount, seed % 7, 1 + seed % 40);
    CheckRecordsAlone(file, position, seed % (kTrackCount + 2) - 1, seed % 3 - 1, seed - 100);
  }

  // The views that cost by the image and by the record, for a share of
  // the inputs.
  const std::uint32_t hash = HashOf(data, size);
  const bool checked =
      hash % kCheckedEvery == 0 && (images <= kImagesAlwaysViewed ||
                                    (hash / kCheckedEvery) % (images / kImagesAlwaysViewed) == 0);
  if (!checked) {
    g_walker.Close();
    CloseFileInfo(&file);
    return 0;
  }
  const bool listed = WalkedRecords(file) <= kMaxListedRecords;
  const bool sampled = (hash / kCheckedEvery / 64) % kSampledEvery == 0;

  // The listing, with the map and titles decoded: its lines are ASCII
  // whatever the titles are.
  TextOptions listing_view = map_view;
  listing_view.tracks = true;
  listing_view.utf8 = true;
  const std::string all = FileText(file, listing_view);
  CheckTextBytes(all, false);
  const TextCounts listing = CountText(all);
  Check(listing.present == counts.present, "the listing counts other tracks");
  Check(listing.shared_said == CountSharedRecords(file) &&
            listing.shared_listed == CountSharedRecords(file),
        "the listing says or lists other shared records than the model counts");

  // The JSON with every record, read back; without them, as the module
  // gives it, its Japanese beside its English.
  InfoJsonOptions without_records;
  without_records.records = false;
  InfoJsonOptions module_view = without_records;
  module_view.japanese = true;
  const std::string with = FileJson(file, InfoJsonOptions());
  const DocumentSeen doc = ReadDocument(with, "the JSON does not parse");
  CheckSameCounts(counts, CountJson(doc));
  CheckVerdictsAndCuts(file, doc.files[0]);
  if (listed) CheckRecords(file, doc.files[0]);
  if (sampled) {
    const std::string without = FileJson(file, without_records);
    Check(without == WithoutTheRecords(with),
          "the document without the records is not the document with them taken out");
    const Json module = Json::parse(FileJson(file, module_view), nullptr, false);
    Check(!module.is_discarded() && WithoutJapanese(module) == Json::parse(without),
          "the module's document is not the document without the records, its Japanese aside");
  }

  if (listed && sampled) {
    fuzz_scratch::WriteFile(g_half_path, data, size / 2);
    CheckTwoFiles(file, all, with);
  }
  g_walker.Close();
  CloseFileInfo(&file);
  return 0;
}
