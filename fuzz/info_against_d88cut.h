// fuzz_info's run of d88cut on the same bytes, held to what d88info's
// model and document say of them.
#ifndef D88CUT_FUZZ_INFO_AGAINST_D88CUT_H_
#define D88CUT_FUZZ_INFO_AGAINST_D88CUT_H_

#include <string>

#include "d88info/model.h"
#include "fuzz/info_document.h"

namespace info_fuzz {

// The document's verdicts and cuts are the model's: those that d88cut is
// held to.
void CheckVerdictsAndCuts(const FileInfo& file, const FileSeen& seen);

// d88cut on the input at input_path, in the scratch directory
// directory, against what the model says of it; where the model does not
// show every image, what it shows must come first.
void CheckAgainstD88cut(const FileInfo& file, const std::string& directory,
                        const std::string& input_path);

}  // namespace info_fuzz

#endif  // D88CUT_FUZZ_INFO_AGAINST_D88CUT_H_
