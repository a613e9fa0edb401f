// Whole-file reading and crash-safe writing. Save files are rewritten whole;
// writing goes to a temporary file beside the target, is flushed to disk and
// then renamed over the old file, so a crash mid-save leaves either the old
// file or the new one, never a truncated one.
//
// Both print nothing: a failure comes back as one line naming the file and
// why, for the caller to pass on or log once. Needs only the standard library
// and POSIX file calls.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

// The whole file as text (any bytes), or why it cannot be read: "Cannot read
// <path>: No such file or directory". A folder is not a file and fails too.
Result<std::string> read_text_file(const std::filesystem::path& path);

// Called after the temporary file is complete and before it replaces the
// target; returning false abandons the write (tests use it to stand in for a
// crash at the worst moment).
using BeforeReplaceHook = std::function<bool(const std::filesystem::path& temporary)>;

// Writes text to path atomically, or says why not: "Cannot save <path>:
// Permission denied". On a failure the old file is untouched and no
// temporary file is left beside it.
Result<void> write_text_file_atomic(const std::filesystem::path& path, std::string_view text,
                                    const BeforeReplaceHook& before_replace = {});

}  // namespace engine
