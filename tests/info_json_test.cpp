// d88info's JSON view in process: a document without every record, as the
// browser page asks for one, and the records of one track on their own.
#include <gtest/gtest.h>

#include <string>

#include "builder/d88_builder.h"
#include "builder/sample_set.h"
#include "d88info/json_view.h"
#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "runner/process.h"

namespace {

std::string DocumentOf(const std::string& path, const InfoJsonOptions& options) {
  FileInfo file;
  EXPECT_TRUE(GatherFileInfo(path.c_str(), &file));
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  BeginInfoJson(&writer);
  AppendFileJson(&writer, file, options);
  EndInfoJson(&writer);
  return out;
}

TEST(InfoJsonView, WithoutRecordsEveryTrackKeepsItsCountAndText) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(SampleDisk(1)));
  const std::string whole = DocumentOf(path, InfoJsonOptions{});
  const std::string summary = DocumentOf(path, InfoJsonOptions{false});
  EXPECT_NE(whole.find("\"records\":[{\"c\":0,\"h\":0,\"r\":1"), std::string::npos);
  EXPECT_EQ(summary.find("\"records\":"), std::string::npos);
  EXPECT_NE(summary.find("\"record_count\":16,\"records_text\":\"R1-16 N1\""), std::string::npos);
  EXPECT_LT(summary.size() * 2, whole.size()) << "the records are most of the document";

  FileInfo file;
  ASSERT_TRUE(GatherFileInfo(path.c_str(), &file));
  std::string records;
  JsonWriter writer = MakeJsonWriter(&records);
  AppendTrackRecordsJson(&writer, file.images[0].tracks[9]);
  EXPECT_EQ(records.rfind("[{\"c\":4,\"h\":1,\"r\":1,\"n\":1,\"sector_count\":16", 0), 0u);
  EXPECT_NE(whole.find(records), std::string::npos) << "the same records as in the document";
}

}  // namespace
