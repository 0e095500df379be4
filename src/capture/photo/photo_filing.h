#pragma once
// Filing the photo as a JPEG of 300 dots per inch under the record's path, without ever leaving a
// half-written or lost photo behind.

#include <cstdint>
#include <string>

#include "capture/core/capture_state.h"
#include "platform/file_failure.h"

// A filed photo larger than this is not read back or shown: no photo of ours comes near it.
constexpr std::uint64_t filed_photo_size_limit = 64u << 20;

// The JPEG quality (0..100) for a compression value of the compression list: 8 the best quality
// and the largest file, then 4, 2 and 1 the strongest compression.
int jpeg_quality(int32_t compression_value);

// The photo as JPEG bytes at that compression value, marked 300 x 300 dots per inch; "" when it
// cannot be encoded (a null photo).
std::string encode_jpeg(const image_object& photo_image, int32_t compression_value);

// The record whose photo is stored: the three field boxes the path is formed from, as they stand.
struct photo_record {
    std::string display1, display2, display3;
};

enum class store_outcome {
    saved,     // the photo is in its file
    refused,   // a file exists at the path and overwriting was not allowed; nothing written
    no_photo,  // nothing has been grabbed yet; nothing written
    failed,    // the save failed; any old file is whole, `failure` says why
};

struct store_result {
    store_outcome outcome = store_outcome::failed;
    std::string path;         // the photo's path
    file_failure failure;     // why the save failed
    std::string filed_photo;  // after a save: the file's content, read back from disk
};

// Files the photo: creates the folder that holds it when missing (also when the store is then
// refused), refuses when anything exists at the path and overwrite is false, else writes the
// JPEG to a temporary file in the same folder and renames it to the path; without overwrite only
// while nothing is there, so that of two stores racing for one record one is refused.
store_result file_photo(const image_object& photo_image, const std::string& photo_folder,
                        const photo_record& record, bool overwrite, int32_t compression_value);
