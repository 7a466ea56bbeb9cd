// d88info's views of the input bytes taken as a D88 file, in process, each
// checked, and held to d88cut's own walk and to the reader's on the same
// bytes:
//
//   gather     the file gathered once, as d88info and the browser module
//              gather it
//   text       the text and --map: no NUL and no control byte but the
//              newline, valid UTF-8, and only ASCII where titles are
//              escaped, each image's present tracks counted; in Japanese
//              as many lines, valid UTF-8 too, and no text of the model
//              with a placeholder that no value fills
//   d88cut     its walk on the same bytes, in a scratch directory: each
//              image's message is that of d88info's verdict; for disk 1
//              each cut d88info calls whole is announced and its file
//              written with its length, each it calls read in part has its
//              message, and no other file is written; every cut's
//              bytes_read fits its outcome
//   records    one track's records alone, as the module asks for them,
//              those of a reader of the fuzz target's own walking the
//              track, written here
//   listing    --tracks with --map and titles decoded: the text's bytes,
//              its tracks and its shared records counted
//   JSON       the document with the records (--tracks), read back by a
//              JSON parser of its own (nlohmann::json, event by event): as
//              many files, images, present tracks and whole cuts as the
//              text shows, each fact a key and a text, the verdicts and
//              cuts the model's, the error last; each track's records, its
//              own or followed through the shared records from where its
//              walk starts, those of the reader's walk; the shared records
//              each once, in the order of the file, and exactly those of
//              the walks that meet a record another walk meets or start
//              where another track does. The document without them is
//              that one with its records taken out, byte for byte, and
//              the module's, its Japanese beside its English, is that one
//              once every "_ja" member is taken out.
//   two files  d88info run on two files, the input cut to its first half
//              and then the input: the input shown as alone, in the text
//              and in one whole JSON document
//
// What costs by the image or by the record is made for a share of the
// inputs, chosen by a hash of their bytes (so that an input that fails
// always fails): the listing and the JSON with its checks for one file in
// kCheckedEvery, and of a file of N images in N / kImagesAlwaysViewed of
// those; the module's document against it and the run of two files for
// one in kSampledEvery of them. The rest is made for every input; so an
// input costs a few milliseconds under the sanitizers, most of it the
// gathering and d88cut's run, where the documents of 164 tracks an image
// written and read back for each took 15 to 60. Where the tracks meet
// more than kMaxListedRecords records in all, the record by record checks
// are left out: a file of 64 KiB can name a block of thousands of records
// from each of 10,496 tracks.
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

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMaxListedRecords = 50000;
constexpr std::uint32_t kCheckedEvery = 16;
constexpr std::uint32_t kSampledEvery = 8;
constexpr std::size_t kImagesAlwaysViewed = 4;

std::string g_base;
std::string g_input_path;
std::string g_half_path;
// The target's own reader, by which the records each view gives are held
// to the reader's walks.
D88Reader g_walker;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_info: %s\n", what);
  std::abort();
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The length of the UTF-8 sequence at text[i] by the table of RFC 3629,
// 0 where none starts there: written here rather than taken from d88info,
// whose escaping it checks.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return k < text.size() ? static_cast<std::uint8_t>(text[k]) : std::uint8_t{0};
  };
  const std::uint8_t lead = at(i);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return i + length <= text.size() ? length : 0;
}

// A text view: no NUL and no control byte (C0 but the newline, DEL, C1),
// valid UTF-8, and only ASCII where titles are escaped.
void CheckTextBytes(const std::string& text, bool ascii) {
  for (std::size_t i = 0; i < text.size();) {
    const std::uint8_t byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x80) {
      Check(byte == '\n' || (byte >= 0x20 && byte != 0x7F), "a control byte in the text");
      ++i;
      continue;
    }
    Check(!ascii, "a byte beyond ASCII in the text with titles escaped");
    const std::size_t length = Utf8Length(text, i);
    Check(length > 0, "a byte of no UTF-8 character in the text");
    Check(!(byte == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0),
          "a C1 control in the text");
    i += length;
  }
}

// What the text says of its files: how many, the images each read and
// shows, the present tracks of each image and, for disk 1, its whole cuts;
// and with the listing, the shared records it counts and lists.
struct TextCounts {
  std::int64_t files = 0;
  std::vector<std::int64_t> images_read;
  std::vector<std::int64_t> images;
  std::vector<std::int64_t> present;
  std::vector<std::int64_t> whole_cuts;
  std::int64_t shared_said = 0;
  std::int64_t shared_listed = 0;
};

bool StartsWith(const std::string& line, const char* start) {
  return line.compare(0, std::strlen(start), start) == 0;
}

// The number after the last occurrence of mark in line, or -1.
std::int64_t NumberAfter(const std::string& line, const char* mark) {
  const std::size_t at = line.rfind(mark);
  if (at == std::string::npos) return -1;
  return std::strtoll(line.c_str() + at + std::strlen(mark), nullptr, 10);
}

// The records a line of shared records lists: each a C/H/R/N, some of
// them " xN" of one.
std::int64_t RecordsOfLine(const std::string& line) {
  std::int64_t count = 0;
  std::size_t at = line.find(':');
  while (at != std::string::npos && at < line.size()) {
    const std::size_t next = line.find(' ', at + 1);
    const std::string word =
        line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (!word.empty() && word[0] == 'x') {
      count += std::strtoll(word.c_str() + 1, nullptr, 10) - 1;
    } else if (std::count(word.begin(), word.end(), '/') == 3) {
      count += 1;
    }
    at = next;
  }
  return count;
}

TextCounts CountText(const std::string& text) {
  TextCounts counts;
  bool in_shared = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (StartsWith(line, "file ")) {
      counts.files += 1;
      in_shared = false;
      // "file PATH: N bytes, K images", "1 byte" and "1 image" too.
      counts.images_read.push_back(NumberAfter(line, ", "));
      counts.images.push_back(0);
    } else if (StartsWith(line, "image ")) {
      Check(!counts.images.empty(), "an image before its file in the text");
      counts.images.back() += 1;
      counts.present.push_back(-1);
      counts.whole_cuts.push_back(-1);
    } else if (StartsWith(line, "shared records: ")) {
      in_shared = true;
      counts.shared_said += NumberAfter(line, "shared records: ");
    } else if (in_shared && StartsWith(line, "  offset ")) {
      counts.shared_listed += RecordsOfLine(line);
    } else if (StartsWith(line, "  tracks: ") && !counts.present.empty()) {
      counts.present.back() = NumberAfter(line, "  tracks: ");
    } else if (StartsWith(line, "  cuts: ") && !counts.whole_cuts.empty()) {
      counts.whole_cuts.back() = NumberAfter(line, "  cuts: ");
    }
  }
  return counts;
}

// A record as the document gives it: c, h, r, n, sector_count, data_size,
// data_in_file; and, among the shared records, its position first.
using RecordSeen = std::vector<std::int64_t>;

// What the checks read of a document: its revision, and of each file its
// images read, its error (and whether it is the file's last key), its
// shared records, and its images, each with its header, repeats, verdict,
// tracks and cuts; and whether every fact is a key and a text.
struct CutSeen {
  std::string name;
  std::string outcome;
  std::int64_t bytes_read = -1;
};

struct TrackSeen {
  std::string state;
  // -1 for null.
  std::int64_t first_record = -1;
  std::int64_t record_count = -1;
  bool records_shared = false;
  bool records_null = false;
  std::vector<RecordSeen> records;
};

struct ImageSeen {
  bool header_read = false;
  std::int64_t repeats = 0;
  // -1 for null.
  std::int64_t identification_byte = -1;
  std::int64_t disk = -1;
  std::int64_t present = 0;
  std::vector<TrackSeen> tracks;
  std::vector<CutSeen> cuts;
};

struct FileSeen {
  std::int64_t images_read = -1;
  bool error = false;
  std::string last_key;
  bool has_shared = false;
  std::vector<RecordSeen> shared;
  std::vector<ImageSeen> images;
};

struct DocumentSeen {
  std::int64_t version = -1;
  std::int64_t revision = -1;
  bool facts_hold = true;
  std::vector<FileSeen> files;
};

// The keys the checks look for, each by a number of its own; kArray stands
// for an array on the path, kOther for every other key.
// clang-format off
enum class Part : std::uint8_t {
  kOther, kArray, kVersion, kRevision, kFiles, kImagesRead, kError, kImages, kHeaderRead,
  kRepeats, kVerdict, kIdentificationByte, kDisk, kTracks, kState, kCuts, kName, kOutcome,
  kBytesRead, kFacts, kKey, kText, kRecords, kSharedRecords, kFirstRecord, kRecordCount,
  kRecordsShared,
};
// clang-format on

// Sizes compared first: most keys are none of these, and each compare of
// their bytes is traced by the fuzzer's interception of memcmp.
Part PartOf(const std::string& key) {
  struct Named {
    const char* key;
    std::size_t length;
    Part part;
  };
  // clang-format off
  static const Named kParts[] = {
      {"d88info_version", 15, Part::kVersion},  {"schema_revision", 15, Part::kRevision},
      {"files", 5, Part::kFiles},               {"images_read", 11, Part::kImagesRead},
      {"error", 5, Part::kError},               {"images", 6, Part::kImages},
      {"header_read", 11, Part::kHeaderRead},   {"repeats", 7, Part::kRepeats},
      {"verdict", 7, Part::kVerdict},           {"identification_byte", 19, Part::kIdentificationByte},
      {"disk", 4, Part::kDisk},                 {"tracks", 6, Part::kTracks},
      {"state", 5, Part::kState},               {"cuts", 4, Part::kCuts},
      {"name", 4, Part::kName},                 {"outcome", 7, Part::kOutcome},
      {"bytes_read", 10, Part::kBytesRead},     {"facts", 5, Part::kFacts},
      {"key", 3, Part::kKey},                   {"text", 4, Part::kText},
      {"records", 7, Part::kRecords},           {"shared_records", 14, Part::kSharedRecords},
      {"first_record", 12, Part::kFirstRecord}, {"record_count", 12, Part::kRecordCount},
      {"records_shared", 14, Part::kRecordsShared},
  };
  // clang-format on
  for (const Named& named : kParts) {
    if (key.size() == named.length && key.compare(named.key) == 0) return named.part;
  }
  return Part::kOther;
}

using P = Part;

// Reads a document event by event (nlohmann::json's SAX interface): it
// parses all of it, but builds no value the checks do not read. path
// holds the part of each key of an object open and kArray for each array.
class DocumentReader : public nlohmann::json_sax<Json> {
 public:
  explicit DocumentReader(DocumentSeen* seen) : seen_(seen) {}

  bool null() override { return Value(nullptr, nullptr, true); }
  bool boolean(bool value) override {
    if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kHeaderRead})) {
      Image().header_read = value;
    }
    if (InTrack(P::kRecordsShared)) Image().tracks.back().records_shared = value;
    return Value(nullptr, nullptr, false);
  }
  bool number_integer(number_integer_t value) override {
    const std::int64_t number = value;
    return Value(&number, nullptr, false);
  }
  bool number_unsigned(number_unsigned_t value) override {
    const std::int64_t number = static_cast<std::int64_t>(value);
    return Value(&number, nullptr, false);
  }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t& value) override { return Value(nullptr, &value, false); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (At({P::kFiles, P::kArray})) seen_->files.emplace_back();
    if (At({P::kFiles, P::kArray, P::kImages, P::kArray})) File().images.emplace_back();
    if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kCuts, P::kArray})) {
      Image().cuts.emplace_back();
    }
    if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kTracks, P::kArray})) {
      Image().tracks.emplace_back();
    }
    if (InTrack(P::kRecords, true)) Image().tracks.back().records.emplace_back();
    if (At({P::kFiles, P::kArray, P::kSharedRecords, P::kArray})) File().shared.emplace_back();
    if (InFacts()) fact_strings_ = 0;
    path_.push_back(P::kOther);
    return true;
  }
  bool key(string_t& key) override {
    path_.back() = PartOf(key);
    if (path_.size() == 3 && path_[0] == P::kFiles) File().last_key = key;
    if (InFacts(1) && path_.back() != P::kKey && path_.back() != P::kText) {
      seen_->facts_hold = false;
    }
    return true;
  }
  bool end_object() override {
    path_.pop_back();
    if (InFacts() && fact_strings_ != 2) seen_->facts_hold = false;
    return true;
  }
  bool start_array(std::size_t) override {
    if (At({P::kFiles, P::kArray, P::kSharedRecords})) File().has_shared = true;
    path_.push_back(P::kArray);
    return true;
  }
  bool end_array() override {
    path_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Whether the path is pattern, from the document's top down.
  bool At(std::initializer_list<Part> pattern) const {
    return path_.size() == pattern.size() &&
           std::equal(pattern.begin(), pattern.end(), path_.begin());
  }

  // Whether the path is the key part of a track, or (in_array) an element
  // of the array under it.
  bool InTrack(Part part, bool in_array = false) const {
    const std::size_t depth = in_array ? 8 : 7;
    return path_.size() == depth && path_[0] == P::kFiles && path_[2] == P::kImages &&
           path_[4] == P::kTracks && path_[5] == P::kArray && path_[6] == part &&
           (!in_array || path_[7] == P::kArray);
  }

  // Whether the path is in an array of facts, up (0) or one below it (1,
  // a member of a fact): a file's, or an image's.
  bool InFacts(std::size_t below = 0) const {
    if (path_.size() < 2 + below) return false;
    const std::size_t facts = path_.size() - 2 - below;
    return path_[facts] == P::kFacts && path_[facts + 1] == P::kArray &&
           (facts == 2 || (facts == 4 && path_[2] == P::kImages));
  }

  FileSeen& File() { return seen_->files.back(); }
  ImageSeen& Image() { return File().images.back(); }

  // A member of a record: of a track's, or of a shared one.
  void RecordValue(std::int64_t number) {
    if (path_.size() == 9 && path_[6] == P::kRecords && path_[7] == P::kArray) {
      Image().tracks.back().records.back().push_back(number);
    } else if (path_.size() == 5 && path_[2] == P::kSharedRecords && path_[3] == P::kArray) {
      File().shared.back().push_back(number);
    }
  }

  // One value: a number, a string, a null, or another (a boolean).
  bool Value(const std::int64_t* number, const std::string* text, bool null) {
    if (path_.empty()) return true;
    if (InFacts(1)) {
      if (text != nullptr) {
        ++fact_strings_;
      } else {
        seen_->facts_hold = false;
      }
    }
    if (number != nullptr && path_.size() >= 5) RecordValue(*number);
    switch (path_.back()) {
      case P::kVersion:
        if (At({P::kVersion}) && number != nullptr) seen_->version = *number;
        break;
      case P::kRevision:
        if (At({P::kRevision}) && number != nullptr) seen_->revision = *number;
        break;
      case P::kImagesRead:
        if (At({P::kFiles, P::kArray, P::kImagesRead}) && number != nullptr) {
          File().images_read = *number;
        }
        break;
      case P::kError:
        if (At({P::kFiles, P::kArray, P::kError})) File().error = !null;
        break;
      case P::kRepeats:
        if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kRepeats}) && number != nullptr) {
          Image().repeats = *number;
        }
        break;
      case P::kIdentificationByte:
        if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kVerdict,
                P::kIdentificationByte})) {
          Image().identification_byte = number != nullptr ? *number : -1;
        }
        break;
      case P::kDisk:
        if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kVerdict, P::kDisk})) {
          Image().disk = number != nullptr ? *number : -1;
        }
        break;
      case P::kState:
        if (InTrack(P::kState) && text != nullptr) {
          Image().tracks.back().state = *text;
          if (*text != "absent") Image().present += 1;
        }
        break;
      case P::kFirstRecord:
        if (InTrack(P::kFirstRecord)) {
          Image().tracks.back().first_record = number != nullptr ? *number : -1;
        }
        break;
      case P::kRecordCount:
        if (InTrack(P::kRecordCount) && number != nullptr) {
          Image().tracks.back().record_count = *number;
        }
        break;
      case P::kRecords:
        if (InTrack(P::kRecords) && null) Image().tracks.back().records_null = true;
        break;
      case P::kName:
      case P::kOutcome:
      case P::kBytesRead:
        if (At({P::kFiles, P::kArray, P::kImages, P::kArray, P::kCuts, P::kArray, path_.back()})) {
          CutSeen& cut = Image().cuts.back();
          if (path_.back() == P::kName && text != nullptr) cut.name = *text;
          if (path_.back() == P::kOutcome && text != nullptr) cut.outcome = *text;
          if (path_.back() == P::kBytesRead && number != nullptr) cut.bytes_read = *number;
        }
        break;
      default:
        break;
    }
    return true;
  }

  DocumentSeen* seen_;
  std::vector<Part> path_;
  std::int32_t fact_strings_ = 0;
};

// The document read back whole, with its revision and its facts checked,
// and the error of each file its last key.
DocumentSeen ReadDocument(const std::string& text, const char* what) {
  DocumentSeen seen;
  DocumentReader reader(&seen);
  Check(Json::sax_parse(text, &reader), what);
  Check(seen.version == kInfoJsonVersion, "another d88info_version");
  Check(seen.revision == kInfoJsonRevision, "another schema_revision");
  Check(seen.facts_hold, "a fact is not a key and a text");
  for (const FileSeen& file : seen.files) {
    Check(file.last_key == "error", "a file's error is not its last key");
  }
  return seen;
}

// The counts of the text, as a document says them.
TextCounts CountJson(const DocumentSeen& doc) {
  TextCounts counts;
  for (const FileSeen& file : doc.files) {
    counts.files += 1;
    counts.images_read.push_back(file.images_read);
    counts.images.push_back(static_cast<std::int64_t>(file.images.size()));
    counts.shared_said += static_cast<std::int64_t>(file.shared.size());
    for (const ImageSeen& image : file.images) {
      // An image whose header could not be read again shows nothing more.
      if (!image.header_read) {
        counts.present.push_back(-1);
        counts.whole_cuts.push_back(-1);
        continue;
      }
      counts.present.push_back(image.present);
      std::int64_t whole = 0;
      for (const CutSeen& cut : image.cuts) {
        if (cut.outcome == "whole") ++whole;
      }
      counts.whole_cuts.push_back(image.disk == 1 ? whole : -1);
    }
  }
  return counts;
}

void CheckSameCounts(const TextCounts& text, const TextCounts& json) {
  Check(text.files == json.files, "the text and the JSON show other numbers of files");
  Check(text.images_read == json.images_read, "the text and the JSON read other numbers of images");
  Check(text.images == json.images, "the text and the JSON show other numbers of images");
  Check(text.present == json.present, "the text and the JSON count other present tracks");
  Check(text.whole_cuts == json.whole_cuts, "the text and the JSON count other whole cuts");
}

// Whether every text the model keeps has a value for each placeholder of
// its words, in both languages.
void CheckSaid(const Said& said) {
  Check(UnfilledPlaceholders(said).empty(), "a text of the model with a placeholder unfilled");
}

void CheckEverySaid(const FileInfo& file) {
  CheckSaid(file.error);
  CheckSaid(file.not_d88_reason);
  for (const Fact& fact : file.facts) CheckSaid(fact.said);
  for (const ImageInfo& image : file.images) {
    for (const Fact& fact : image.facts) CheckSaid(fact.said);
    CheckSaid(image.verdict.reason);
    for (const TrackInfo& track : image.tracks) {
      CheckSaid(track.note);
      CheckSaid(track.walk->short_words);
    }
    for (const CutInfo& cut : image.cuts) {
      CheckSaid(cut.reason);
      if (cut.outcome != CutOutcome::kWhole) CheckSaid(CutReasonText(cut));
    }
  }
}

std::int64_t LinesOf(const std::string& text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The document with every member whose key ends in "_ja" taken out.
Json WithoutJapanese(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& element : value) out.push_back(WithoutJapanese(element));
    return out;
  }
  if (!value.is_object()) return value;
  Json out = Json::object();
  for (auto member = value.begin(); member != value.end(); ++member) {
    const std::string& key = member.key();
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "_ja") == 0) continue;
    out[key] = WithoutJapanese(member.value());
  }
  return out;
}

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

// The document with its records, its records taken out: what is left is
// the document without them, as the module gives it. A track's records
// hold no array, nor do the shared records.
std::string WithoutTheRecords(const std::string& with) {
  std::string rest;
  std::size_t at = 0;
  // Each looked for again only once passed.
  std::size_t track = with.find(",\"records\":");
  std::size_t shared = with.find(",\"shared_records\":[");
  for (;;) {
    if (track != std::string::npos && track < at) track = with.find(",\"records\":", at);
    if (shared != std::string::npos && shared < at) shared = with.find(",\"shared_records\":[", at);
    const std::size_t start = std::min(track, shared);
    if (start == std::string::npos) break;
    rest.append(with, at, start - at);
    const std::size_t value = with.find(':', start) + 1;
    if (with.compare(value, 4, "null") == 0) {
      at = value + 4;
    } else {
      const std::size_t end = with.find(']', value);
      Check(end != std::string::npos, "records that do not end");
      at = end + 1;
    }
  }
  rest.append(with, at, std::string::npos);
  return rest;
}

// The part read message of the cut named name, as d88cut writes it.
std::string PartReadMessage(const std::string& name) {
  char line[128];
  std::snprintf(line, sizeof line, kPartReadMessage, name.c_str());
  return line;
}

// What d88cut must show and write on the file gathered: the message of
// each image it reads (an image with repeats is read that many times),
// and for disk 1 the announcement of each whole cut, the message of each
// cut read in part and the length of each file written. Every cut's
// bytes_read must fit its outcome.
struct CutExpected {
  std::string out;
  std::string err;
  std::map<std::string, std::int64_t> files;
};

CutExpected ExpectedOfD88cut(const FileInfo& file) {
  CutExpected expected;
  for (const ImageInfo& image : file.images) {
    Check(image.header_read, "an image whose header cannot be read again");
    const std::int32_t byte = image.verdict.identification_byte;
    const std::int32_t disk = image.verdict.disk_of_set;
    Check(disk == DiskOfSet(byte), "the verdict's disk is not that of its identification byte");
    for (std::int64_t read = 0; read < image.repeats; ++read) {
      expected.out += DiskMessage(byte);
      if (disk != 1) continue;
      Check(image.cuts.size() == static_cast<std::size_t>(kDisk1CutCount),
            "disk 1 without every cut");
      for (const CutInfo& cut : image.cuts) {
        const std::string name = cut.run.name;
        const std::int64_t wanted = cut.run.skip + cut.run.length;
        const std::int64_t bytes = cut.read.bytes_read;
        switch (cut.outcome) {
          case CutOutcome::kWhole:
            Check(bytes == wanted, "a whole cut read other than its length");
            expected.out += "cutting ... " + name + "\n";
            expected.files[name] = cut.run.length;
            break;
          case CutOutcome::kPart:
            Check(bytes > 0 && bytes < wanted, "a cut read in part read nothing or all");
            expected.err += PartReadMessage(name);
            break;
          case CutOutcome::kUnreadable:
            Check(bytes == 0, "an unreadable cut read bytes");
            break;
          case CutOutcome::kReadFailed:
            // However little of it came, d88cut says it was read in part.
            Check(bytes < wanted, "a cut whose read failed read all");
            expected.err += PartReadMessage(name);
            break;
        }
      }
    }
  }
  return expected;
}

// The document's verdicts and cuts are the model's: those that d88cut is
// held to.
void CheckVerdictsAndCuts(const FileInfo& file, const FileSeen& seen) {
  Check(seen.images.size() == file.images.size(), "the document shows other images");
  for (std::size_t i = 0; i < file.images.size(); ++i) {
    const ImageInfo& image = file.images[i];
    const ImageSeen& shown = seen.images[i];
    Check(shown.repeats == image.repeats, "the document repeats an image otherwise");
    Check(shown.identification_byte == image.verdict.identification_byte &&
              shown.disk == (image.verdict.disk_of_set > 0 ? image.verdict.disk_of_set : -1),
          "the document's verdict is not the model's");
    Check(shown.cuts.size() == image.cuts.size(), "the document has other cuts");
    Check(shown.tracks.size() == (image.header_read ? image.tracks.size() : 0),
          "the document has other tracks");
    for (std::size_t k = 0; k < image.cuts.size(); ++k) {
      const CutInfo& cut = image.cuts[k];
      Check(shown.cuts[k].name == cut.run.name &&
                shown.cuts[k].outcome == WordsOf(cut.outcome).key &&
                shown.cuts[k].bytes_read == cut.read.bytes_read,
            "the document's cut is not the model's");
    }
  }
}

// d88cut on the input, in the scratch directory, against what the model
// says of it; where the model does not show every image, what it shows
// must come first.
void CheckAgainstD88cut(const FileInfo& file) {
  const fuzz_scratch::Outcome cut = fuzz_scratch::Run(g_base + "/cut", [] {
    const int status = fuzz_scratch::CallEntry(RunD88Cut, {"d88cut", g_input_path});
    g_disk.Close();
    return status;
  });
  Check(cut.status == 0, "d88cut failed");
  const CutExpected expected = ExpectedOfD88cut(file);
  const std::string out = AsText(cut.out);
  const std::string err = AsText(cut.err);
  if (file.error.empty()) {
    Check(out == expected.out, "d88cut's messages are not those of d88info's verdicts and cuts");
    Check(err == expected.err, "d88cut's part read messages are not those of d88info's cuts");
    Check(cut.files.size() == expected.files.size(), "d88cut wrote files d88info calls not whole");
  } else {
    Check(out.compare(0, expected.out.size(), expected.out) == 0,
          "d88cut's messages do not begin with those of the images d88info shows");
    Check(err.compare(0, expected.err.size(), expected.err) == 0,
          "d88cut's part read messages do not begin with those d88info shows");
  }
  for (const auto& wanted : expected.files) {
    const auto written = cut.files.find(wanted.first);
    Check(written != cut.files.end(), "d88cut did not write a file d88info calls whole");
    Check(static_cast<std::int64_t>(written->second.size()) == wanted.second,
          "d88cut wrote a file of another length");
  }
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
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
  fuzz_scratch::WriteFile(g_input_path, data, size);

  FileInfo file;
  const bool shown = GatherFileInfo(g_input_path.c_str(), &file);
  Check(file.opened && shown == file.error.empty(), "the file was not gathered");
  Check(g_walker.Open(g_input_path.c_str()), "the target's reader cannot open the input");

  // The text and the map, and what they count.
  const std::string plain = FileText(file, TextOptions{false, false, false});
  CheckTextBytes(plain, true);
  const std::string map = FileText(file, TextOptions{false, true, false});
  CheckTextBytes(map, true);
  const TextCounts counts = CountText(plain);
  Check(counts.files == 1, "the text of one file has not one");
  Check(CountText(map).images == counts.images, "the map shows other images");
  const std::string japanese = FileText(file, TextOptions{false, true, false, Language::kJapanese});
  CheckTextBytes(japanese, false);
  Check(LinesOf(japanese) == LinesOf(map), "the text in Japanese has other lines");
  CheckEverySaid(file);

  CheckAgainstD88cut(file);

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
  const std::string all = FileText(file, TextOptions{true, true, true});
  CheckTextBytes(all, false);
  const TextCounts listing = CountText(all);
  Check(listing.present == counts.present, "the listing counts other tracks");
  Check(listing.shared_said == CountSharedRecords(file) &&
            listing.shared_listed == CountSharedRecords(file),
        "the listing says or lists other shared records than the model counts");

  // The JSON with every record, read back; without them, as the module
  // gives it.
  const std::string with = FileJson(file, InfoJsonOptions{true});
  const DocumentSeen doc = ReadDocument(with, "the JSON does not parse");
  CheckSameCounts(counts, CountJson(doc));
  CheckVerdictsAndCuts(file, doc.files[0]);
  if (listed) CheckRecords(file, doc.files[0]);
  if (sampled) {
    const std::string without = FileJson(file, InfoJsonOptions{false});
    Check(without == WithoutTheRecords(with),
          "the document without the records is not the document with them taken out");
    const Json module = Json::parse(FileJson(file, InfoJsonOptions{false, true}), nullptr, false);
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
