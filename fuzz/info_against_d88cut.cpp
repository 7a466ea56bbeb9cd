/*
 * Holds the model of one input to two other accounts of it: the JSON document, already parsed into
 * a FileSeen, and a real run of d88cut on the same bytes. The document is compared with the model
 * position by position. For the run, ExpectedOfD88cut derives from the model the text of both
 * streams and the files with their lengths, and fuzz_scratch::Run supplies what d88cut really
 * showed. The model is the common side of both comparisons, so together they tie the document to
 * the tool.
 */
#include "fuzz/info_against_d88cut.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "d88info/words.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/info_text_checks.h"

namespace info_fuzz {

namespace {

// The part read message of the cut named name, as d88cut writes it.
std::string PartReadMessage(const std::string& name) {
  // At most 127 characters fit, and snprintf cuts off the rest, so a longer message would no
  // longer equal d88cut's.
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
  // Keyed by name, so an image with repeats 3 adds its messages three times but leaves one entry
  // for each whole cut, as rewriting a file of the same name does.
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
        // The skipped bytes count as read but are not written: with skip 16 and length 100 a whole
        // cut has bytes_read 116 and a file of 100 bytes.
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
            // This outcome adds nothing to either stream and no file, so any message from d88cut
            // here makes the later comparison fail.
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

}  // namespace

void CheckVerdictsAndCuts(const FileInfo& file, const FileSeen& seen) {
  Check(seen.images.size() == file.images.size(), "the document shows other images");
  for (std::size_t i = 0; i < file.images.size(); ++i) {
    const ImageInfo& image = file.images[i];
    const ImageSeen& shown = seen.images[i];
    Check(shown.repeats == image.repeats, "the document repeats an image otherwise");
    // A model disk of 0 or less stands for no disk, which the document gives as null and the
    // reader keeps as -1.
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

void CheckAgainstD88cut(const FileInfo& file, const std::string& directory,
                        const std::string& input_path) {
  // Run enters directory before the call, so a relative input_path would be looked up there. It
  // also takes every file found there as d88cut's, so the directory must be empty beforehand.
  const fuzz_scratch::Outcome cut = fuzz_scratch::Run(directory, [&input_path] {
    const int status = fuzz_scratch::CallEntry(RunD88Cut, {"d88cut", input_path});
    // g_disk is global and outlasts the call, so it is closed here, before Run collects the files.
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
    // With an error in the model d88cut may say more than the model shows, so only the beginning
    // must agree. Output shorter than the expected text still fails, since compare then sees two
    // unequal lengths.
    Check(out.compare(0, expected.out.size(), expected.out) == 0,
          "d88cut's messages do not begin with those of the images d88info shows");
    Check(err.compare(0, expected.err.size(), expected.err) == 0,
          "d88cut's part read messages do not begin with those d88info shows");
  }
  // Together with the equal counts above, finding each name proves the two sets of files the same;
  // when the model has an error, further files are allowed.
  for (const auto& wanted : expected.files) {
    const auto written = cut.files.find(wanted.first);
    Check(written != cut.files.end(), "d88cut did not write a file d88info calls whole");
    Check(static_cast<std::int64_t>(written->second.size()) == wanted.second,
          "d88cut wrote a file of another length");
  }
}

}  // namespace info_fuzz
