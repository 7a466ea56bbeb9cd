/*
 * Parses d88info's JSON into the plain DocumentSeen structs and derives from them or from the JSON
 * the forms that other checks compare. During the parse DocumentReader keeps the path of open keys
 * and arrays; an opening object appends an empty element to the matching vector, and the values
 * that follow are written into the newest element. ReadDocument runs that parse and checks what
 * holds for the whole document, and CountJson then sums up its result. The two removers work apart
 * from this, WithoutJapanese on a parsed value and WithoutTheRecords on the raw text.
 */
#include "fuzz/info_document.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/json_view.h"
#include "fuzz/info_text_checks.h"

namespace info_fuzz {

namespace {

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
  // The length is written by hand and must equal that of key: with a wrong one the key would never
  // match and would be read as kOther.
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
  // The reader fills seen but does not own it, so seen must outlive the parse.
  explicit DocumentReader(DocumentSeen* seen) : seen_(seen) {}

  bool null() override { return Value(nullptr, nullptr, true); }
  // Value has no parameter for a boolean, so the two that are kept are stored here. Value is still
  // called, because a boolean inside a fact must clear facts_hold.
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
  // nlohmann::json reports integers without a minus sign here and negative ones through
  // number_integer; both go on as std::int64_t.
  bool number_unsigned(number_unsigned_t value) override {
    const std::int64_t number = static_cast<std::int64_t>(value);
    return Value(&number, nullptr, false);
  }
  // Returning false stops the parse, so a document holding a number such as 1.5 fails the first
  // Check of ReadDocument.
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t& value) override { return Value(nullptr, &value, false); }
  bool binary(binary_t&) override { return false; }
  // The path is tested before anything is pushed, so it names the place where the new object
  // stands: an image opens at files, array, images, array.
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
    // A placeholder that key() overwrites for each member, so the path keeps its depth from one
    // member to the next and no event is needed when a value ends.
    path_.push_back(P::kOther);
    return true;
  }
  bool key(string_t& key) override {
    path_.back() = PartOf(key);
    // Depth 3 is files, array, key: a member of the file object itself. Each key replaces the one
    // before, so the last one remains when the object closes.
    if (path_.size() == 3 && path_[0] == P::kFiles) File().last_key = key;
    if (InFacts(1) && path_.back() != P::kKey && path_.back() != P::kText) {
      seen_->facts_hold = false;
    }
    return true;
  }
  bool end_object() override {
    path_.pop_back();
    // Tested after the pop, when the path is again that of the array of facts. A fact that closes
    // with one string or three is refused.
    if (InFacts() && fact_strings_ != 2) seen_->facts_hold = false;
    return true;
  }
  bool start_array(std::size_t) override {
    // Set for an empty array too, which shared alone could not tell from a missing one.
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
    // The sizes are compared first, which also keeps std::equal from reading past the end of
    // path_.
    return path_.size() == pattern.size() &&
           std::equal(pattern.begin(), pattern.end(), path_.begin());
  }

  // Whether the path is the key part of a track, or (in_array) an element
  // of the array under it.
  bool InTrack(Part part, bool in_array = false) const {
    // A track's member lies at files, array, images, array, tracks, array, key, which is 7 parts;
    // an element of the array under that key adds an eighth.
    const std::size_t depth = in_array ? 8 : 7;
    return path_.size() == depth && path_[0] == P::kFiles && path_[2] == P::kImages &&
           path_[4] == P::kTracks && path_[5] == P::kArray && path_[6] == part &&
           (!in_array || path_[7] == P::kArray);
  }

  // Whether the path is in an array of facts, up (0) or one below it (1,
  // a member of a fact): a file's, or an image's.
  bool InFacts(std::size_t below = 0) const {
    // The sizes are unsigned, so without this return the subtraction below would wrap on a short
    // path.
    if (path_.size() < 2 + below) return false;
    // The index where kFacts must stand. For a file's facts the path is files, array, facts,
    // array, so 4 - 2 gives 2; for an image's it has 6 parts, giving 4.
    const std::size_t facts = path_.size() - 2 - below;
    return path_[facts] == P::kFacts && path_[facts + 1] == P::kArray &&
           (facts == 2 || (facts == 4 && path_[2] == P::kImages));
  }

  // The newest element is the one being read, since start_object appends it on opening. back()
  // needs a vector that is not empty, so the path has to be matched before either of these is
  // called.
  FileSeen& File() { return seen_->files.back(); }
  ImageSeen& Image() { return File().images.back(); }

  // A member of a record: of a track's, or of a shared one.
  void RecordValue(std::int64_t number) {
    // One part deeper than the record's own place: 8 + 1 for a track's record, 4 + 1 for a shared
    // one. Only the numbers are kept, in document order and without their keys, so the order of
    // members matters to whoever compares them.
    if (path_.size() == 9 && path_[6] == P::kRecords && path_[7] == P::kArray) {
      Image().tracks.back().records.back().push_back(number);
    } else if (path_.size() == 5 && path_[2] == P::kSharedRecords && path_[3] == P::kArray) {
      File().shared.back().push_back(number);
    }
  }

  // One value: a number, a string, a null, or another (a boolean).
  bool Value(const std::int64_t* number, const std::string* text, bool null) {
    // A document that is a bare value, such as 3, has no path, and back() below would be
    // undefined. It is let through here with version still -1, for ReadDocument to judge.
    if (path_.empty()) return true;
    if (InFacts(1)) {
      if (text != nullptr) {
        ++fact_strings_;
      } else {
        seen_->facts_hold = false;
      }
    }
    if (number != nullptr && path_.size() >= 5) RecordValue(*number);
    // The last part picks the case cheaply; the full path is then matched, since the same key may
    // occur elsewhere in the document with another meaning.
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
          // Counted while reading, so that CountJson need not go through the tracks again.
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
        // Keeps null apart from an empty array, as both leave records empty.
        if (InTrack(P::kRecords) && null) Image().tracks.back().records_null = true;
        break;
      case P::kName:
      case P::kOutcome:
      case P::kBytesRead:
        // The last part is already known to be one of the three, so it is put into the pattern
        // itself and one match serves them all.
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
  // Strings met so far in the fact now open; start_object sets it back to 0 for each fact.
  std::int32_t fact_strings_ = 0;
};

}  // namespace

DocumentSeen ReadDocument(const std::string& text, const char* what) {
  DocumentSeen seen;
  DocumentReader reader(&seen);
  // sax_parse is strict by default, so text after the document's end fails as well; what is the
  // message for any failure to parse.
  Check(Json::sax_parse(text, &reader), what);
  Check(seen.version == kInfoJsonVersion, "another d88info_version");
  Check(seen.revision == kInfoJsonRevision, "another schema_revision");
  Check(seen.facts_hold, "a fact is not a key and a text");
  for (const FileSeen& file : seen.files) {
    // A file object without any key has an empty last_key and fails here too.
    Check(file.last_key == "error", "a file's error is not its last key");
  }
  return seen;
}

// Every image adds one entry to present and one to whole_cuts, so the two lists stay in step
// across files; -1 marks a count that does not apply.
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
      // Only disk 1 has cuts to count: two whole cuts out of three give 2, while an image of
      // another disk gives -1 and not 0.
      counts.whole_cuts.push_back(image.disk == 1 ? whole : -1);
    }
  }
  return counts;
}

// Builds a copy by recursion through arrays and objects; any other value is returned as it is.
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
    // A matching member goes with everything below it. The key must be longer than the suffix, so
    // "title_ja" is dropped but a key that is just "_ja" stays.
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "_ja") == 0) continue;
    out[key] = WithoutJapanese(member.value());
  }
  return out;
}

// Works on the text and not on a parsed value, so every byte outside the records stays as written.
// For example {"a":1,"records":[{"c":0}],"b":2} becomes {"a":1,"b":2}: the comma before the key
// goes with the member.
std::string WithoutTheRecords(const std::string& with) {
  std::string rest;
  std::size_t at = 0;
  // Each looked for again only once passed.
  std::size_t track = with.find(",\"records\":");
  std::size_t shared = with.find(",\"shared_records\":[");
  for (;;) {
    // A position still ahead is kept and npos is final, so neither search goes over the same text
    // twice, however many tracks there are.
    if (track != std::string::npos && track < at) track = with.find(",\"records\":", at);
    if (shared != std::string::npos && shared < at) shared = with.find(",\"shared_records\":[", at);
    // npos is the largest std::size_t, so the minimum is npos only when both patterns have run
    // out.
    const std::size_t start = std::min(track, shared);
    if (start == std::string::npos) break;
    rest.append(with, at, start - at);
    const std::size_t value = with.find(':', start) + 1;
    if (with.compare(value, 4, "null") == 0) {
      at = value + 4;
    } else {
      // The first closing bracket ends the value only because records hold no array; a nested one
      // would cut the removal short.
      const std::size_t end = with.find(']', value);
      Check(end != std::string::npos, "records that do not end");
      at = end + 1;
    }
  }
  rest.append(with, at, std::string::npos);
  return rest;
}

}  // namespace info_fuzz
